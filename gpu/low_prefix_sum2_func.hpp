#pragma once

// The inclusive prefix sum of an array of G2 points on the device, and its kernels: the G1 operation of
// low_prefix_sum_func.hpp with G2 points and the Fp2 coefficient a. The kernels add through
// BigInt256::dev_addJacobi_g2.

#include <cstdint>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// As gpu::mcl_prefix_sum of G1 points (same sizes, limits and launch sequence).
void mcl_prefix_sum_g2(mcl_bn128_g2 data, mcl_bn128_g2 block_sums, mcl_bn128_g2 block_sums2, int n,
                       Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp,
                       CudaStream stream);

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// The steps of the G1 kernels of low_prefix_sum_func.hpp on 64-entry blocks.
__global__ void kernel_mcl_prefix_sum_pre_g2_new(mcl_bn128_g2 array, int n, int stride, Fp_model one,
                                                 Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                                 uint64_t rp);
__global__ void kernel_mcl_prefix_sum_post_g2_new(mcl_bn128_g2 array, mcl_bn128_g2 block_sums, int n,
                                                  int stride, bool save_block_sum, Fp_model one, Fp_model p,
                                                  Fp_model2 a, int specialA_, int mode_, uint64_t rp);
template <int Instances, int RealInstances, bool SaveBlockSum>
__global__ void kernel_mcl_prefix_sum_g2_new(mcl_bn128_g2 array, mcl_bn128_g2 block_sums, int n, Fp_model one,
                                             Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp);
template <int BlockInstances>
__global__ void kernel_mcl_add_block_sum_g2_new(mcl_bn128_g2 array, mcl_bn128_g2 block_sums, int n,
                                                Fp_model one, Fp_model p, Fp_model2 a, int specialA_,
                                                int mode_, uint64_t rp);

#endif

}  // namespace gpu
