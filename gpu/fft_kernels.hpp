#pragma once

// The GPU stages of the staged FFT of the recursive evaluation domain: the gather of the leaves' inputs and
// the radix-2 and radix-4 butterflies of one plan level, run in place on the output array.
//
// Values are scalar-field elements in Montgomery form; modulus points to r (four canonical limbs) in device
// memory and inv is -r^-1 mod 2^64. The plan arrays (in_offsets, out_offsets, strides) are device arrays of
// one entry per butterfly block of the level; twiddles holds every level's table back to back.
//
// Every launcher queues its kernel on the default stream with blocks of 64 threads, checks the launch (a
// refused launch ends the process, gpu::launch_checked) and returns at once; the default stream orders the
// kernels with each other and with earlier copies. A count of zero queues
// nothing. The plan gives the blocks of one level disjoint elements, so one launch runs without conflicts;
// in and out of fft_copy must not overlap. The arguments max_value and strides of the butterflies are
// accepted for the callers' sake and not read.

#include <cstdint>

#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// For every block i < n: out[out_offsets[i] + j] = in[in_offsets[i] + j·strides[i]] for j < radix.
void fft_copy(Fp_model in, Fp_model out, const int* in_offsets, const int* out_offsets, const int* strides,
              int n, int radix);

// One thread per block i < n, L = stage_length, b = out_offsets[i]: for j < L the pair
// (out[b + j], out[b + L + j]) becomes (u + t, u - t) with u = out[b + j] and t = out[b + L + j] times
// twiddles[twiddle_offset + j] (no product for j = 0).
void butterfly_2(Fp_model out, Fp_model twiddles, int twiddle_offset, const int* strides,
                 uint32_t stage_length, const int* out_offsets, int n, const cgbn_mem_t<256>* max_value,
                 const cgbn_mem_t<256>* modulus, uint64_t inv);

// One thread per butterfly, stage_length·n of them: butterfly j of block k combines the four elements
// out[b + j + q·L], q < 4, b = out_offsets[k], with the twiddles twiddles[twiddle_offset + 3j .. 3j + 2]
// (read for j = 0 too) and the quarter turn twiddles[twiddle_offset + twiddles_len - 1].
void butterfly_4(Fp_model out, Fp_model twiddles, int twiddles_len, int twiddle_offset, const int* strides,
                 uint32_t stage_length, const int* out_offsets, int n, const cgbn_mem_t<256>* max_value,
                 const cgbn_mem_t<256>* modulus, uint64_t inv);

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// The kernels of the launchers above, with the launchers' arguments (butterfly_4's kernel receives the
// number of butterflies as n). BlockSize is the number of threads per block.
__global__ void kernel_fft_copy(Fp_model in, Fp_model out, const int* in_offsets, const int* out_offsets,
                                const int* strides, int n, int radix);

template <int BlockSize>
__global__ void kernel_butterfly_2_new(Fp_model out, Fp_model twiddles, int twiddle_offset,
                                       const int* strides, uint32_t stage_length, const int* out_offsets,
                                       int n, const cgbn_mem_t<256>* max_value,
                                       const cgbn_mem_t<256>* modulus, uint64_t inv);

template <int BlockSize>
__global__ void kernel_butterfly_4_new(Fp_model out, Fp_model twiddles, int twiddles_len, int twiddle_offset,
                                       const int* strides, uint32_t stage_length, const int* out_offsets,
                                       int n, const cgbn_mem_t<256>* max_value,
                                       const cgbn_mem_t<256>* modulus, uint64_t inv);

#endif

}  // namespace gpu
