#pragma once

// Quadratic-extension arithmetic of the G2 kernels: values c0 + c1·u with u^2 = -1 over the base field of
// bigint256_fp.hpp (same p, rp and reduction rules). Results are returned by value (any operand may receive
// the result).

#include <cstdint>

#include "gpu/bigint256.hpp"
#include "gpu/bigint256_fp.hpp"
#include "gpu/cuda_portable.hpp"

namespace BigInt256 {

// An Fp2 value held by a thread; also the layout of one G2 coordinate (c0 then c1).
struct Point {
    Int256 c0;
    Int256 c1;
};

static_assert(sizeof(Point) == 64, "a G2 coordinate is two base-field numbers");

__device__ __forceinline__ Point dev_fp2_add(const Point& a, const Point& b, const uint64_t* p) {
    return Point{dev_fp_add(a.c0, b.c0, p), dev_fp_add(a.c1, b.c1, p)};
}

__device__ __forceinline__ Point dev_fp2_sub(const Point& a, const Point& b, const uint64_t* p) {
    return Point{dev_fp_sub(a.c0, b.c0, p), dev_fp_sub(a.c1, b.c1, p)};
}

// (c0 + c1·u)^2 = (c0 + c1)(c0 - c1) + 2·c0·c1·u: two products instead of three.
__device__ __forceinline__ Point dev_fp2_sqr(const Point& a, const uint64_t* p, uint64_t rp) {
    const Int256 twice_c1 = dev_fp_add(a.c1, a.c1, p);
    const Int256 sum = dev_fp_add(a.c0, a.c1, p);
    const Int256 difference = dev_fp_sub(a.c0, a.c1, p);
    return Point{dev_mont_mul(sum, difference, p, rp), dev_mont_mul(a.c0, twice_c1, p, rp)};
}

// a·b by Karatsuba on double-width products, one Montgomery reduction per coefficient:
// c0 = a0·b0 - a1·b1 (plus q·2^256 when negative), c1 = (a0 + a1)(b0 + b1) - a0·b0 - a1·b1. The unreduced
// sums fit four limbs because q < 2^255.
__device__ __forceinline__ Point dev_fp2_mul(const Point& a, const Point& b, const uint64_t* p, uint64_t rp) {
    uint64_t s[4], t[4];
    add4(s, a.c0.limb, a.c1.limb);
    add4(t, b.c0.limb, b.c1.limb);
    uint64_t d0[8], d1[8], d2[8];
    mul4x4(d0, a.c0.limb, b.c0.limb);
    mul4x4(d1, a.c1.limb, b.c1.limb);
    mul4x4(d2, s, t);

    uint64_t w0[8], w1[8], borrow = 0, borrow2 = 0;
    for (int i = 0; i < 8; ++i) {
        w0[i] = sub_borrow(d0[i], d1[i], borrow, &borrow);
        w1[i] = sub_borrow(d2[i], d1[i], borrow2, &borrow2);
    }
    if (borrow != 0) {
        uint64_t carry = 0;
        for (int i = 0; i < 4; ++i) {
            w0[i + 4] = add_carry(w0[i + 4], p[i], carry, &carry);
        }
    }
    borrow = 0;
    for (int i = 0; i < 8; ++i) {
        w1[i] = sub_borrow(w1[i], d0[i], borrow, &borrow);
    }
    Point r;
    reduce8(r.c0.limb, w0, p, rp);
    reduce8(r.c1.limb, w1, p, rp);
    return r;
}

}  // namespace BigInt256
