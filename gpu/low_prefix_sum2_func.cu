#include "gpu/low_prefix_sum2_func.hpp"

#include "gpu/kernel_curve.hpp"
#include "gpu/point_prefix_sum.hpp"

namespace gpu {

__global__ void kernel_mcl_prefix_sum_pre_g2_new(mcl_bn128_g2 array, int n, int stride, Fp_model one,
                                                 Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                                 uint64_t rp) {
    point_prefix_sum::dev_up_sweep<point_prefix_sum::kBlock>(KernelCurveG2(one, p, a, specialA_, mode_, rp),
                                                             array, n, stride);
}

__global__ void kernel_mcl_prefix_sum_post_g2_new(mcl_bn128_g2 array, mcl_bn128_g2 block_sums, int n,
                                                  int stride, bool save_block_sum, Fp_model one, Fp_model p,
                                                  Fp_model2 a, int specialA_, int mode_, uint64_t rp) {
    point_prefix_sum::dev_down_sweep<point_prefix_sum::kBlock>(KernelCurveG2(one, p, a, specialA_, mode_, rp),
                                                               array, block_sums, n, stride, save_block_sum);
}

template <int Instances, int RealInstances, bool SaveBlockSum>
__global__ void kernel_mcl_prefix_sum_g2_new(mcl_bn128_g2 array, mcl_bn128_g2 block_sums, int n, Fp_model one,
                                             Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp) {
    point_prefix_sum::dev_top_scan<Instances, RealInstances, SaveBlockSum>(
        KernelCurveG2(one, p, a, specialA_, mode_, rp), array, block_sums, n);
}

template <int BlockInstances>
__global__ void kernel_mcl_add_block_sum_g2_new(mcl_bn128_g2 array, mcl_bn128_g2 block_sums, int n,
                                                Fp_model one, Fp_model p, Fp_model2 a, int specialA_,
                                                int mode_, uint64_t rp) {
    point_prefix_sum::dev_add_block_sum<BlockInstances>(KernelCurveG2(one, p, a, specialA_, mode_, rp), array,
                                                        block_sums, n);
}

template __global__ void
kernel_mcl_prefix_sum_g2_new<point_prefix_sum::kTopEntries, point_prefix_sum::kTopThreads, false>(
    mcl_bn128_g2, mcl_bn128_g2, int, Fp_model, Fp_model, Fp_model2, int, int, uint64_t);
template __global__ void kernel_mcl_add_block_sum_g2_new<point_prefix_sum::kBlock>(mcl_bn128_g2, mcl_bn128_g2,
                                                                                   int, Fp_model, Fp_model,
                                                                                   Fp_model2, int, int,
                                                                                   uint64_t);

void mcl_prefix_sum_g2(mcl_bn128_g2 data, mcl_bn128_g2 block_sums, mcl_bn128_g2 block_sums2, int n,
                       Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp,
                       CudaStream stream) {
    point_prefix_sum::launch_sequence(
        kernel_mcl_prefix_sum_pre_g2_new, kernel_mcl_prefix_sum_post_g2_new,
        kernel_mcl_prefix_sum_g2_new<point_prefix_sum::kTopEntries, point_prefix_sum::kTopThreads, false>,
        kernel_mcl_add_block_sum_g2_new<point_prefix_sum::kBlock>, data, block_sums, block_sums2, n, one, p,
        a, specialA_, mode_, rp, stream);
}

}  // namespace gpu
