#pragma once

// The pointwise kernels of the QAP witness map: scaling a vector by one constant, the table of coset powers
// and the coset shift, and the evaluation of H = (A·B - C)·Z^-1 on the coset.
//
// Values are scalar-field elements in Montgomery form; a single constant is element 0 of its array. modulus
// points to r (four canonical limbs) in device memory and inv is -r^-1 mod 2^64. Every launcher queues its
// kernel on the default stream with blocks of 64 threads, checks the launch (a refused launch ends the
// process, gpu::launch_checked) and returns at once; a count of zero queues nothing. Each thread owns its
// element i, so no two threads write the same element; max_value and the offset of multiply are accepted for
// the callers' sake and not read.

#include <cstdint>

#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// datas[i] = datas[i]·sconst[0] for i < n.
void alt_bn128_g1_elementwise_mul_scalar(Fp_model datas, Fp_model sconst, uint32_t n,
                                         const cgbn_mem_t<256>* modulus, uint64_t inv);

// xor_results[e] = g[0]^e for e = offset .. offset + n - 2 (nothing for n <= 1), by square-and-multiply from
// one[0] over the bits gmp_num_bits - 1 .. 0 of e (higher bits ignored, so e = 0 gives one[0]).
void calc_xor(Fp_model xor_results, int n, int offset, Fp_model g, Fp_model one,
              const cgbn_mem_t<256>* modulus, uint64_t inv, int gmp_num_bits);

// inputs[0] = inputs[0]·c[0]; inputs[i] = inputs[i]·(c[0]·xor_results[i]) for 1 <= i < n. The table is
// indexed by i, whatever offset is, and its entry 0 is never read.
void multiply(Fp_model inputs, Fp_model xor_results, int n, int offset, Fp_model c,
              const cgbn_mem_t<256>* modulus, uint64_t inv);

// out[i] = (A[i]·B[i] - C[i])·Z_inverse_at_coset[0] for i < n. out may be one of A, B, C.
void calc_H(Fp_model A, Fp_model B, Fp_model C, Fp_model out, Fp_model Z_inverse_at_coset, int n,
            const cgbn_mem_t<256>* max_value, const cgbn_mem_t<256>* modulus, uint64_t inv);

// The fused form of calc_xor and multiply: inputs[0] = inputs[0]·c[0], inputs[i] = inputs[i]·(c[0]·g[0]^i)
// for 1 <= i < n, each thread computing its own power over gmp_num_bits bits of i.
void multiply_by_coset_and_constant(Fp_model inputs, int n, Fp_model g, Fp_model c, Fp_model one,
                                    const cgbn_mem_t<256>* modulus, uint64_t inv, int gmp_num_bits);

// Selects CUDA device 0 and frees a null device pointer, so that the runtime has set up its context before
// the first timed work. Launches nothing. The device selection is not checked (a machine without a device
// fails later, at its first checked call); the free is.
void warm_up();

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// The kernels of the launchers above, with the launchers' arguments. BlockSize is the number of threads per
// block.
__global__ void kernel_elementwise_mul_scalar(Fp_model datas, Fp_model sconst, uint32_t n,
                                              const cgbn_mem_t<256>* modulus, uint64_t inv);

template <int BlockSize>
__global__ void kernel_calc_xor_new(Fp_model xor_results, int n, int offset, Fp_model g, Fp_model one,
                                    const cgbn_mem_t<256>* modulus, uint64_t inv, int gmp_num_bits);

template <int BlockSize>
__global__ void kernel_multiply_new(Fp_model inputs, Fp_model xor_results, int n, int offset, Fp_model c,
                                    const cgbn_mem_t<256>* modulus, uint64_t inv);

template <int BlockSize>
__global__ void kernel_calc_H_new(Fp_model A, Fp_model B, Fp_model C, Fp_model out,
                                  Fp_model Z_inverse_at_coset, int n, const cgbn_mem_t<256>* max_value,
                                  const cgbn_mem_t<256>* modulus, uint64_t inv);

template <int BlockSize>
__global__ void kernel_multiply_by_coset_and_constant_new(Fp_model inputs, int n, Fp_model g, Fp_model c,
                                                          Fp_model one, const cgbn_mem_t<256>* modulus,
                                                          uint64_t inv, int gmp_num_bits);

// For i < n: seconds[i] = firsts[i] + (seconds[i] - firsts[i] + 1) / 2, the difference taken as a signed
// 32-bit value and the division truncating toward zero. No launcher queues it.
__global__ void kernel_update_seconds(const uint32_t* firsts, uint32_t* seconds, int n);

// Does nothing. No launcher queues it.
__global__ void kernel_warmup();

#endif

}  // namespace gpu
