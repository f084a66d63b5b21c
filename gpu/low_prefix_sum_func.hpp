#pragma once

// The inclusive prefix sum of an array of G1 points on the device (the running sums of one window's
// reversed buckets), and its kernels.

#include <cstdint>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// Replaces data[0 .. n - 1] by its inclusive prefix sums (entry i becomes the group sum of entries 0 .. i),
// for 0 <= n <= 65,536. block_sums (at least 64·ceil(ceil(n / 64) / 64) points) and block_sums2 (at least
// ceil(n / 4096) points) are scratch; the three arrays must not overlap. The last 64-entry block of each
// lower level is read in full when its total is saved, so data must hold 64·ceil(n / 64) points. Curve
// arguments as in low_func.hpp. 27 checked launches in a fixed order on stream, those of zero blocks not
// made; returns without waiting.
void mcl_prefix_sum(mcl_bn128_g1 data, mcl_bn128_g1 block_sums, mcl_bn128_g1 block_sums2, int n, Fp_model one,
                    Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp, CudaStream stream);

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// One up-sweep step of stride `stride` over every 64-entry block of array[0 .. n - 1]; ceil(n / 64) blocks of
// 32 / stride threads.
template <int ReduceDepthPerBlock>
__global__ void kernel_mcl_prefix_sum_pre_new(mcl_bn128_g1 array, int n, int stride, Fp_model one, Fp_model p,
                                              Fp_model a, int specialA_, int mode_, uint64_t rp);

// One down-sweep step; with save_block_sum, block β's total goes to block_sums[β].
template <int ReduceDepthPerBlock>
__global__ void kernel_mcl_prefix_sum_post_new(mcl_bn128_g1 array, mcl_bn128_g1 block_sums, int n, int stride,
                                               bool save_block_sum, Fp_model one, Fp_model p, Fp_model a,
                                               int specialA_, int mode_, uint64_t rp);

// The scan of the first Instances entries of array (below n) by one thread in the steps of RealInstances
// parallel threads; one block of one thread. With SaveBlockSum the total goes to block_sums[0].
template <int Instances, int RealInstances, bool SaveBlockSum>
__global__ void kernel_mcl_prefix_sum_new(mcl_bn128_g1 array, mcl_bn128_g1 block_sums, int n, Fp_model one,
                                          Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp);

// Entry BlockInstances·(β + 1) + t of array, below n, receives block_sums[β]; BlockInstances threads a block.
template <int BlockInstances>
__global__ void kernel_mcl_add_block_sum_new(mcl_bn128_g1 array, mcl_bn128_g1 block_sums, int n, Fp_model one,
                                             Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp);

#endif

}  // namespace gpu
