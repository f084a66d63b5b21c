#pragma once

// The window digit of the bucket method: the c bits of a canonical exponent that start at bit k·c.

#include <cstdint>

#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

namespace gpu {

// floor(e / 2^(k·c)) mod 2^c for the exponent e held as four 64-bit limbs L0..L3, least significant first;
// bits above bit 255 count as zero. 1 <= c <= 63, k >= 0. A window that straddles two limbs below bit 192
// takes its high bits from the next limb; in L3 the digit is whatever top bits remain.
__device__ __forceinline__ uint32_t dev_window_digit(const cgbn_mem_t<256>& e, int c, int k) {
    const uint64_t* L = reinterpret_cast<const uint64_t*>(e._limbs);
    const int o = k * c;
    const int q = o / 64;
    const int s = o % 64;
    if (q > 3) {
        return 0;
    }
    const uint64_t m = (uint64_t(1) << c) - 1;
    uint64_t d = (L[q] & (m << s)) >> s;
    if (s + c > 63 && o < 192) {
        d |= (L[q + 1] & (m >> (64 - s))) << (64 - s);
    }
    return uint32_t(d);
}

// The work of one thread of the counting kernels: over the exponents i < data_length of a grid-stride loop,
// an atomic add of 1 to bucket_counters[d] for a nonzero digit d; with a density array, exponents whose
// density byte is 0 are skipped.
__device__ __forceinline__ void dev_count_window_digits(const char* density,
                                                        const cgbn_mem_t<256>* bn_exponents, int c, int k,
                                                        int data_length, int* bucket_counters) {
    const int64_t stride = int64_t(gridDim.x) * blockDim.x;
    for (int64_t i = int64_t(blockIdx.x) * blockDim.x + threadIdx.x; i < data_length; i += stride) {
        if (density != nullptr && density[i] == 0) {
            continue;
        }
        const uint32_t d = dev_window_digit(bn_exponents[i], c, k);
        if (d != 0) {
            atomicAdd(&bucket_counters[d], 1);
        }
    }
}

}  // namespace gpu

#endif
