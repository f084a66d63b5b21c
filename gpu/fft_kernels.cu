#include "gpu/fft_kernels.hpp"

#include "gpu/bigint256_fr.hpp"
#include "gpu/device_element.hpp"
#include "gpu/qap_grid.hpp"

namespace gpu {

using BigInt256::Int256;

__global__ void kernel_fft_copy(Fp_model in, Fp_model out, const int* in_offsets, const int* out_offsets,
                                const int* strides, int n, int radix) {
    const int64_t i = int64_t(blockIdx.x) * blockDim.x + threadIdx.x;
    if (i >= n) {
        return;
    }
    const int64_t from = in_offsets[i];
    const int64_t to = out_offsets[i];
    const int64_t stride = strides[i];
    for (int j = 0; j < radix; ++j) {
        out.mont_repr_data[to + j] = in.mont_repr_data[from + j * stride];
    }
}

template <int BlockSize>
__global__ void kernel_butterfly_2_new(Fp_model out, Fp_model twiddles, int twiddle_offset, const int*,
                                       uint32_t stage_length, const int* out_offsets, int n,
                                       const cgbn_mem_t<256>*, const cgbn_mem_t<256>* modulus, uint64_t inv) {
    const int64_t i = int64_t(blockIdx.x) * BlockSize + threadIdx.x;
    if (i >= n) {
        return;
    }
    const Int256 r = load_element(modulus);
    const int64_t L = stage_length;
    cgbn_mem_t<256>* const lo = out.mont_repr_data + out_offsets[i];
    cgbn_mem_t<256>* const hi = lo + L;
    const cgbn_mem_t<256>* const w = twiddles.mont_repr_data + twiddle_offset;

    const Int256 u0 = load_element(lo);
    const Int256 v0 = load_element(hi);
    store_element(hi, BigInt256::dev_fr_sub(u0, v0, r.limb));
    store_element(lo, BigInt256::dev_fr_add(u0, v0, r.limb));
    for (int64_t j = 1; j < L; ++j) {
        const Int256 t = BigInt256::dev_mul_reduce(load_element(w + j), load_element(hi + j), r.limb, inv);
        const Int256 u = load_element(lo + j);
        store_element(hi + j, BigInt256::dev_fr_sub(u, t, r.limb));
        store_element(lo + j, BigInt256::dev_fr_add(u, t, r.limb));
    }
}

template <int BlockSize>
__global__ void kernel_butterfly_4_new(Fp_model out, Fp_model twiddles, int twiddles_len, int twiddle_offset,
                                       const int*, uint32_t stage_length, const int* out_offsets, int n,
                                       const cgbn_mem_t<256>*, const cgbn_mem_t<256>* modulus, uint64_t inv) {
    const int64_t i = int64_t(blockIdx.x) * BlockSize + threadIdx.x;
    if (i >= n) {
        return;
    }
    const Int256 r = load_element(modulus);
    const uint32_t block = uint32_t(i) / stage_length;
    const int64_t j = int64_t(i) - int64_t(block) * stage_length;
    const int64_t L = stage_length;
    cgbn_mem_t<256>* const x = out.mont_repr_data + out_offsets[block] + j;
    const cgbn_mem_t<256>* const w = twiddles.mont_repr_data + twiddle_offset;
    const Int256 quarter = load_element(w + twiddles_len - 1);

    const Int256 x0 = load_element(x);
    const Int256 t1 = BigInt256::dev_mul_reduce(load_element(w + 3 * j), load_element(x + L), r.limb, inv);
    const Int256 t2 =
        BigInt256::dev_mul_reduce(load_element(w + 3 * j + 1), load_element(x + 2 * L), r.limb, inv);
    const Int256 t3 =
        BigInt256::dev_mul_reduce(load_element(w + 3 * j + 2), load_element(x + 3 * L), r.limb, inv);
    const Int256 a = BigInt256::dev_fr_add(x0, t2, r.limb);
    const Int256 b = BigInt256::dev_fr_add(t1, t3, r.limb);
    const Int256 c = BigInt256::dev_fr_sub(x0, t2, r.limb);
    const Int256 e = BigInt256::dev_mul_reduce(quarter, BigInt256::dev_fr_sub(t1, t3, r.limb), r.limb, inv);
    store_element(x, BigInt256::dev_fr_add(a, b, r.limb));
    store_element(x + L, BigInt256::dev_fr_sub(c, e, r.limb));
    store_element(x + 2 * L, BigInt256::dev_fr_sub(a, b, r.limb));
    store_element(x + 3 * L, BigInt256::dev_fr_add(c, e, r.limb));
}

template __global__ void kernel_butterfly_2_new<kQapBlockSize>(Fp_model, Fp_model, int, const int*, uint32_t,
                                                               const int*, int, const cgbn_mem_t<256>*,
                                                               const cgbn_mem_t<256>*, uint64_t);
template __global__ void kernel_butterfly_4_new<kQapBlockSize>(Fp_model, Fp_model, int, int, const int*,
                                                               uint32_t, const int*, int,
                                                               const cgbn_mem_t<256>*, const cgbn_mem_t<256>*,
                                                               uint64_t);

void fft_copy(Fp_model in, Fp_model out, const int* in_offsets, const int* out_offsets, const int* strides,
              int n, int radix) {
    GPU_QAP_LAUNCH(n, kernel_fft_copy, in, out, in_offsets, out_offsets, strides, n, radix);
}

void butterfly_2(Fp_model out, Fp_model twiddles, int twiddle_offset, const int* strides,
                 uint32_t stage_length, const int* out_offsets, int n, const cgbn_mem_t<256>* max_value,
                 const cgbn_mem_t<256>* modulus, uint64_t inv) {
    GPU_QAP_LAUNCH(n, kernel_butterfly_2_new<kQapBlockSize>, out, twiddles, twiddle_offset, strides,
                   stage_length, out_offsets, n, max_value, modulus, inv);
}

void butterfly_4(Fp_model out, Fp_model twiddles, int twiddles_len, int twiddle_offset, const int* strides,
                 uint32_t stage_length, const int* out_offsets, int n, const cgbn_mem_t<256>* max_value,
                 const cgbn_mem_t<256>* modulus, uint64_t inv) {
    const int butterflies = int(stage_length) * n;
    GPU_QAP_LAUNCH(butterflies, kernel_butterfly_4_new<kQapBlockSize>, out, twiddles, twiddles_len,
                   twiddle_offset, strides, stage_length, out_offsets, butterflies, max_value, modulus, inv);
}

}  // namespace gpu
