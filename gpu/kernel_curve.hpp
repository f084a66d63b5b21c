#pragma once

// What a multi-scalar kernel needs of its group: reading and writing points of the structure-of-arrays
// records, copying one 64-bit limb of every coordinate (the gathers that spread one point over four
// threads), and adding a point into an accumulator in the calling order of the device arithmetic (zero
// operands first, then the z = one flags). KernelCurveG1 and KernelCurveG2 have the same members, so one
// kernel body serves both groups.
//
// Device code reads and writes an element of a coordinate array as four 64-bit little-endian words.
// Element indices are the caller's: nothing here checks them against the records' counts.

#include <cstdint>

#include "gpu/bigint256.hpp"
#include "gpu/bigint256_ect.hpp"
#include "gpu/bigint256_fp2.hpp"
#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cuda_portable.hpp"

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

namespace gpu {

__device__ __forceinline__ uint64_t* dev_words(const cgbn_mem_t<256>* array, int64_t i) {
    return reinterpret_cast<uint64_t*>(const_cast<uint32_t*>(array[i]._limbs));
}

// Element i of a coordinate array.
__device__ __forceinline__ BigInt256::Int256 dev_load(const Fp_model& f, int64_t i) {
    const uint64_t* w = dev_words(f.mont_repr_data, i);
    return BigInt256::Int256{{w[0], w[1], w[2], w[3]}};
}

__device__ __forceinline__ void dev_store(const Fp_model& f, int64_t i, const BigInt256::Int256& v) {
    uint64_t* w = dev_words(f.mont_repr_data, i);
    for (int l = 0; l < 4; ++l) {
        w[l] = v.limb[l];
    }
}

__device__ __forceinline__ BigInt256::Point dev_load(const Fp_model2& f, int64_t i) {
    return BigInt256::Point{dev_load(f.c0, i), dev_load(f.c1, i)};
}

__device__ __forceinline__ void dev_store(const Fp_model2& f, int64_t i, const BigInt256::Point& v) {
    dev_store(f.c0, i, v.c0);
    dev_store(f.c1, i, v.c1);
}

// Limb `limb` of element i of from into element j of to.
__device__ __forceinline__ void dev_copy_limb(const Fp_model& from, int64_t i, const Fp_model& to, int64_t j,
                                              int limb) {
    dev_words(to.mont_repr_data, j)[limb] = dev_words(from.mont_repr_data, i)[limb];
}

__device__ __forceinline__ void dev_copy_limb(const Fp_model2& from, int64_t i, const Fp_model2& to,
                                              int64_t j, int limb) {
    dev_copy_limb(from.c0, i, to.c0, j, limb);
    dev_copy_limb(from.c1, i, to.c1, j, limb);
}

// The members that act on x, then y, then z of a point alike in both groups.
template <class PointsT, class ValueT>
struct KernelPoints {
    typedef PointsT Points;
    typedef ValueT Value;

    __device__ static Value load(const Points& points, int64_t i) {
        return Value{dev_load(points.x, i), dev_load(points.y, i), dev_load(points.z, i)};
    }

    __device__ static void store(const Points& points, int64_t i, const Value& v) {
        dev_store(points.x, i, v.x);
        dev_store(points.y, i, v.y);
        dev_store(points.z, i, v.z);
    }

    __device__ static void copy_limb(const Points& from, int64_t i, const Points& to, int64_t j, int limb) {
        dev_copy_limb(from.x, i, to.x, j, limb);
        dev_copy_limb(from.y, i, to.y, j, limb);
        dev_copy_limb(from.z, i, to.z, j, limb);
    }
};

// G1: base-field coordinates, the addition of BigInt256::dev_addJacobi.
struct KernelCurveG1 : KernelPoints<mcl_bn128_g1, BigInt256::Ect> {
    const uint64_t* one;
    const uint64_t* p;
    BigInt256::Int256 a;
    int specialA;
    uint64_t rp;

    __device__ KernelCurveG1(const Fp_model& one_, const Fp_model& p_, const Fp_model& a_, int specialA_,
                             uint64_t rp_)
        : one(dev_words(one_.mont_repr_data, 0)),
          p(dev_words(p_.mont_repr_data, 0)),
          a(dev_load(a_, 0)),
          specialA(specialA_),
          rp(rp_) {}

    // acc = acc + q: a zero acc takes q as it is, a zero q leaves acc as it is.
    __device__ void add_into(Value& acc, const Value& q) const {
        if (BigInt256::dev_is_zero(acc)) {
            acc = q;
        } else if (!BigInt256::dev_is_zero(q)) {
            BigInt256::dev_addJacobi(acc, acc, q, BigInt256::dev_z_is_one(acc, one),
                                     BigInt256::dev_z_is_one(q, one), one, p, specialA, a, rp);
        }
    }
};

// G2: Fp2 coordinates (x.c0, x.c1, y.c0, ...), the addition of BigInt256::dev_addJacobi_g2.
struct KernelCurveG2 : KernelPoints<mcl_bn128_g2, BigInt256::Ect2> {
    const uint64_t* one;
    const uint64_t* p;
    BigInt256::Point a;
    int specialA;
    int mode;
    uint64_t rp;

    __device__ KernelCurveG2(const Fp_model& one_, const Fp_model& p_, const Fp_model2& a_, int specialA_,
                             int mode_, uint64_t rp_)
        : one(dev_words(one_.mont_repr_data, 0)),
          p(dev_words(p_.mont_repr_data, 0)),
          a(dev_load(a_, 0)),
          specialA(specialA_),
          mode(mode_),
          rp(rp_) {}

    __device__ void add_into(Value& acc, const Value& q) const {
        if (BigInt256::dev_is_zero(acc)) {
            acc = q;
        } else if (!BigInt256::dev_is_zero(q)) {
            BigInt256::dev_addJacobi_g2(acc, acc, q, BigInt256::dev_z_is_one(acc, one),
                                        BigInt256::dev_z_is_one(q, one), one, p, specialA, a, mode, rp);
        }
    }
};

// The global index of the calling thread, 64-bit: kernels that give several threads to one point pass 2^31
// threads from about 2^29 points on.
__device__ __forceinline__ int64_t dev_thread_index() {
    return int64_t(blockIdx.x) * blockDim.x + threadIdx.x;
}

// The number of threads of the grid, the step of a grid-stride loop.
__device__ __forceinline__ int64_t dev_grid_threads() {
    return int64_t(gridDim.x) * blockDim.x;
}

}  // namespace gpu

#endif
