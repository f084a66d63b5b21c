#pragma once

// The inclusive prefix sum of an array of points in three levels of 64-point blocks, shared by the G1 unit
// (low_prefix_sum_func) and the G2 unit (low_prefix_sum2_func): the device bodies of its four kernels and
// the fixed sequence of 27 launches.
//
// Each 64-point block is scanned with the Brent-Kung pattern, one launch per step (an up-sweep of six strides
// that leaves the block total in its last entry, a down-sweep of six that completes the scan), so that no
// kernel needs a barrier: within one launch every thread writes its own entry and reads none that another
// thread of the launch writes. The block totals are scanned the same way one level up, the at most 16
// second-level totals by a single thread that runs the same up- and down-sweep steps in the same order, and
// the scanned totals are added back level by level.

#include "gpu/cuda_portable.hpp"
#include "gpu/gpu_support.hpp"
#include "gpu/kernel_curve.hpp"

namespace gpu {

namespace point_prefix_sum {

// Entries per block of the two lower levels, and entries of the top level.
constexpr int kBlock = 64;
constexpr int kTopEntries = 16;
constexpr int kTopThreads = 8;

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// Up-sweep step of stride s: thread t of block β adds entry idx - s into idx = Depth·β + 2s(t + 1) - 1, for
// s(t + 1) <= Depth / 2 and idx < n.
template <int Depth, class Curve>
__device__ __forceinline__ void dev_up_sweep(const Curve& curve, const typename Curve::Points& data, int n,
                                             int stride) {
    const int t = int(threadIdx.x);
    if ((t + 1) * stride > Depth / 2) {
        return;
    }
    const int64_t idx = int64_t(Depth) * blockIdx.x + 2 * (t + 1) * stride - 1;
    if (idx < n) {
        typename Curve::Value sum = Curve::load(data, idx);
        curve.add_into(sum, Curve::load(data, idx - stride));
        Curve::store(data, idx, sum);
    }
}

// Down-sweep step of stride s: with e = (2t + 2)s - 1, thread t adds entry Depth·β + e into Depth·β + e + s,
// for e + s <= Depth - 1 and that entry below n. With save_block_sum, thread 0 then copies the block's last
// entry, which no down-sweep step changes, to block_sums[β].
template <int Depth, class Curve>
__device__ __forceinline__ void dev_down_sweep(const Curve& curve, const typename Curve::Points& data,
                                               const typename Curve::Points& block_sums, int n, int stride,
                                               bool save_block_sum) {
    const int t = int(threadIdx.x);
    const int64_t base = int64_t(Depth) * blockIdx.x;
    const int e = (2 * t + 2) * stride - 1;
    if (e + stride <= Depth - 1 && base + e + stride < n) {
        typename Curve::Value sum = Curve::load(data, base + e + stride);
        curve.add_into(sum, Curve::load(data, base + e));
        Curve::store(data, base + e + stride, sum);
    }
    if (save_block_sum && t == 0) {
        Curve::store(block_sums, blockIdx.x, Curve::load(data, base + Depth - 1));
    }
}

// The top level: one thread runs, for every step, the work of the RealInstances threads of a block scan of
// Instances entries, in the step order of the lower levels, so the sums are those of the parallel pattern.
template <int Instances, int RealInstances, bool SaveBlockSum, class Curve>
__device__ __forceinline__ void dev_top_scan(const Curve& curve, const typename Curve::Points& data,
                                             const typename Curve::Points& block_sums, int n) {
    if (threadIdx.x != 0) {
        return;
    }
    const int64_t base = int64_t(Instances) * blockIdx.x;
    const auto add = [&](int64_t into, int64_t from) {
        typename Curve::Value sum = Curve::load(data, into);
        curve.add_into(sum, Curve::load(data, from));
        Curve::store(data, into, sum);
    };
    for (int s = 1; s <= RealInstances; s *= 2) {
        for (int t = 0; s * (t + 1) <= RealInstances; ++t) {
            const int64_t idx = base + 2 * s * (t + 1) - 1;
            if (idx < n) {
                add(idx, idx - s);
            }
        }
    }
    for (int s = RealInstances; s >= 1; s /= 2) {
        for (int t = 0; t < RealInstances; ++t) {
            const int e = (2 * t + 2) * s - 1;
            if (e + s <= Instances - 1 && base + e + s < n) {
                add(base + e + s, base + e);
            }
        }
    }
    if (SaveBlockSum) {
        Curve::store(block_sums, blockIdx.x, Curve::load(data, base + Instances - 1));
    }
}

// Thread t of block β: entry BlockInstances·(β + 1) + t, when below n, receives block_sums[β].
template <int BlockInstances, class Curve>
__device__ __forceinline__ void dev_add_block_sum(const Curve& curve, const typename Curve::Points& data,
                                                  const typename Curve::Points& block_sums, int n) {
    const int64_t idx = int64_t(BlockInstances) * (int64_t(blockIdx.x) + 1) + threadIdx.x;
    if (idx < n) {
        typename Curve::Value sum = Curve::load(data, idx);
        curve.add_into(sum, Curve::load(block_sums, blockIdx.x));
        Curve::store(data, idx, sum);
    }
}

// The launch sequence over data[0 .. n - 1], n <= 64 · 64 · 16, with the kernels of one group; launches of
// zero blocks are not made. block_sums holds 64·ceil(ceil(n / 64) / 64) points and block_sums2 ceil(n /
// 4096).
template <class Points, class A, class Pre, class Post, class Top, class Add>
void launch_sequence(Pre pre, Post post, Top top, Add add, Points data, Points block_sums, Points block_sums2,
                     int n, Fp_model one, Fp_model p, A a, int specialA_, int mode_, uint64_t rp,
                     CudaStream stream) {
    const int m1 = (n + kBlock - 1) / kBlock;
    const int m2 = (m1 + kBlock - 1) / kBlock;
    const auto scan_blocks = [&](Points array, Points totals, int count, int blocks) {
        if (blocks <= 0) {
            return;
        }
        for (int s = 1; s <= kBlock / 2; s *= 2) {
            GPU_LAUNCH(pre, blocks, kBlock / 2 / s, stream, array, count, s, one, p, a, specialA_, mode_, rp);
        }
        for (int s = kBlock / 2; s >= 1; s /= 2) {
            GPU_LAUNCH(post, blocks, kBlock / 2 / s, stream, array, totals, count, s, s == 1, one, p, a,
                       specialA_, mode_, rp);
        }
    };
    const auto add_totals = [&](Points array, Points totals, int count, int blocks) {
        if (blocks > 0) {
            GPU_LAUNCH(add, blocks, kBlock, stream, array, totals, count, one, p, a, specialA_, mode_, rp);
        }
    };
    scan_blocks(data, block_sums, n, m1);
    scan_blocks(block_sums, block_sums2, m1, m2);
    if (m2 > 0) {
        GPU_LAUNCH(top, 1, 1, stream, block_sums2, block_sums, m2, one, p, a, specialA_, mode_, rp);
    }
    add_totals(block_sums, block_sums2, m1, m2 - 1);
    add_totals(data, block_sums, n, m1 - 1);
}

#endif

}  // namespace point_prefix_sum

}  // namespace gpu
