#pragma once

// Jacobian point addition and doubling of G1 (base-field coordinates) and G2 (Fp2 coordinates) as the
// multi-scalar kernels run them, on the host points' Montgomery representation. No curve constant is built
// in: one (R mod q), p, rp, the coefficient a and its kind specialA_ come from the caller.
//
// A zero point is one whose z is zero; a zero result is written as x = y = z = 0. The addition expects
// non-zero operands: a kernel adding Q into P first takes Q when P is zero and keeps P when Q is zero, then
// computes isPzOne and isQzOne with dev_z_is_one and adds. Equal operands (also with different z) give the
// double, opposite ones the zero point. The output may be the same object as an operand.

#include <cstdint>

#include "gpu/bigint256.hpp"
#include "gpu/bigint256_fp.hpp"
#include "gpu/bigint256_fp2.hpp"
#include "gpu/cuda_portable.hpp"

namespace BigInt256 {

// A G1 point held by a thread.
struct Ect {
    Int256 x;
    Int256 y;
    Int256 z;
};

// A G2 point held by a thread: x.c0, x.c1, y.c0, y.c1, z.c0, z.c1.
struct Ect2 {
    Point x;
    Point y;
    Point z;
};

static_assert(sizeof(Ect) == 96 && sizeof(Ect2) == 192, "points have the host points' layout");

// The kinds of the coefficient a (specialA_): the doubling takes a shortcut for the first two.
constexpr int kSpecialAZero = 0;
constexpr int kSpecialAMinus3 = 1;

__device__ __forceinline__ bool dev_is_zero(const Ect& P) {
    return is_zero4(P.z.limb);
}

__device__ __forceinline__ bool dev_is_zero(const Ect2& P) {
    return is_zero4(P.z.c0.limb) && is_zero4(P.z.c1.limb);
}

// z equals the Montgomery one limb for limb (for G2: z.c0 is one and z.c1 zero).
__device__ __forceinline__ bool dev_z_is_one(const Ect& P, const uint64_t* one) {
    return equal4(P.z.limb, one);
}

__device__ __forceinline__ bool dev_z_is_one(const Ect2& P, const uint64_t* one) {
    return equal4(P.z.c0.limb, one) && is_zero4(P.z.c1.limb);
}

namespace detail {

// The field of the G1 coordinates.
struct FpOps {
    typedef Int256 Value;
    const uint64_t* p;
    uint64_t rp;

    __device__ __forceinline__ Value add(const Value& a, const Value& b) const { return dev_fp_add(a, b, p); }
    __device__ __forceinline__ Value sub(const Value& a, const Value& b) const { return dev_fp_sub(a, b, p); }
    __device__ __forceinline__ Value mul(const Value& a, const Value& b) const {
        return dev_mont_mul(a, b, p, rp);
    }
    __device__ __forceinline__ Value sqr(const Value& a) const { return dev_mont_mul(a, a, p, rp); }
    __device__ __forceinline__ static bool is_zero(const Value& a) { return is_zero4(a.limb); }
    __device__ __forceinline__ static Value from_one(const uint64_t* one) {
        return Value{{one[0], one[1], one[2], one[3]}};
    }
};

// The field of the G2 coordinates.
struct Fp2Ops {
    typedef Point Value;
    const uint64_t* p;
    uint64_t rp;

    __device__ __forceinline__ Value add(const Value& a, const Value& b) const {
        return dev_fp2_add(a, b, p);
    }
    __device__ __forceinline__ Value sub(const Value& a, const Value& b) const {
        return dev_fp2_sub(a, b, p);
    }
    __device__ __forceinline__ Value mul(const Value& a, const Value& b) const {
        return dev_fp2_mul(a, b, p, rp);
    }
    __device__ __forceinline__ Value sqr(const Value& a) const { return dev_fp2_sqr(a, p, rp); }
    __device__ __forceinline__ static bool is_zero(const Value& a) {
        return is_zero4(a.c0.limb) && is_zero4(a.c1.limb);
    }
    __device__ __forceinline__ static Value from_one(const uint64_t* one) {
        return Value{Int256{{one[0], one[1], one[2], one[3]}}, Int256{{0, 0, 0, 0}}};
    }
};

// R = 2P for a non-zero P: M = 3x^2 + a·z^4, S = 4xy^2, x' = M^2 - 2S, y' = M(S - x') - 8y^4, z' = 2yz,
// with the a-term shortcuts of specialA and the z = one shortcuts of isPzOne.
template <class Ops, class P>
__device__ __forceinline__ void dbl_jacobi(const Ops& f, P& R, const P& Pt, bool isPzOne, const uint64_t* one,
                                           int specialA, const typename Ops::Value& a) {
    typename Ops::Value x2 = f.sqr(Pt.x);
    typename Ops::Value y2 = f.sqr(Pt.y);
    typename Ops::Value xy = f.mul(Pt.x, y2);
    xy = f.add(xy, xy);
    xy = f.add(xy, xy);
    y2 = f.sqr(y2);
    if (specialA == kSpecialAZero) {
        x2 = f.add(x2, f.add(x2, x2));
    } else if (specialA == kSpecialAMinus3) {
        x2 = isPzOne ? f.sub(x2, Ops::from_one(one)) : f.sub(x2, f.sqr(f.sqr(Pt.z)));
        x2 = f.add(x2, f.add(x2, x2));
    } else {
        typename Ops::Value t = isPzOne ? a : f.mul(f.sqr(f.sqr(Pt.z)), a);
        t = f.add(t, x2);
        x2 = f.add(x2, x2);
        x2 = f.add(x2, t);
    }
    P out;
    out.x = f.sub(f.sub(f.sqr(x2), xy), xy);
    out.z = isPzOne ? Pt.y : f.mul(Pt.y, Pt.z);
    out.z = f.add(out.z, out.z);
    y2 = f.add(y2, y2);
    y2 = f.add(y2, y2);
    y2 = f.add(y2, y2);
    out.y = f.sub(f.mul(f.sub(xy, out.x), x2), y2);
    R = out;
}

// R = P + Q for non-zero P and Q (the steps of the header comment).
template <class Ops, class P>
__device__ __forceinline__ void add_jacobi(const Ops& f, P& R, const P& Pt, const P& Q, bool isPzOne,
                                           bool isQzOne, const uint64_t* one, int specialA,
                                           const typename Ops::Value& a) {
    typename Ops::Value r, U1, H, S1;
    if (!isPzOne) {
        r = f.sqr(Pt.z);
    }
    if (isQzOne) {
        U1 = Pt.x;
        H = isPzOne ? Q.x : f.mul(Q.x, r);
        H = f.sub(H, U1);
        S1 = Pt.y;
    } else {
        S1 = f.sqr(Q.z);
        U1 = f.mul(Pt.x, S1);
        H = isPzOne ? Q.x : f.mul(Q.x, r);
        H = f.sub(H, U1);
        S1 = f.mul(S1, Q.z);
        S1 = f.mul(S1, Pt.y);
    }
    if (isPzOne) {
        r = Q.y;
    } else {
        r = f.mul(r, Pt.z);
        r = f.mul(r, Q.y);
    }
    r = f.sub(r, S1);
    if (Ops::is_zero(H)) {
        if (Ops::is_zero(r)) {
            dbl_jacobi(f, R, Pt, isPzOne, one, specialA, a);
        } else {
            R = P{};
        }
        return;
    }
    P out;
    if (isPzOne && isQzOne) {
        out.z = H;
    } else if (isPzOne) {
        out.z = f.mul(Q.z, H);
    } else if (isQzOne) {
        out.z = f.mul(Pt.z, H);
    } else {
        out.z = f.mul(f.mul(Pt.z, Q.z), H);
    }
    typename Ops::Value H3 = f.sqr(H);
    out.y = f.sqr(r);
    U1 = f.mul(U1, H3);
    H3 = f.mul(H3, H);
    out.y = f.sub(out.y, U1);
    out.y = f.sub(out.y, U1);
    out.x = f.sub(out.y, H3);
    U1 = f.sub(U1, out.x);
    U1 = f.mul(U1, r);
    H3 = f.mul(H3, S1);
    out.y = f.sub(U1, H3);
    R = out;
}

}  // namespace detail

// R = P + Q in G1 for non-zero P and Q; isPzOne and isQzOne must be dev_z_is_one of P and Q.
__device__ __forceinline__ void dev_addJacobi(Ect& R, const Ect& P, const Ect& Q, bool isPzOne, bool isQzOne,
                                              const uint64_t* one, const uint64_t* p, int specialA_,
                                              const Int256& a, uint64_t rp) {
    detail::add_jacobi(detail::FpOps{p, rp}, R, P, Q, isPzOne, isQzOne, one, specialA_, a);
}

// R = 2P in G1 for a non-zero P; isPzOne must be dev_z_is_one of P.
__device__ __forceinline__ void dev_dblJacobi(Ect& R, const Ect& P, bool isPzOne, const uint64_t* one,
                                              const uint64_t* p, int specialA_, const Int256& a,
                                              uint64_t rp) {
    detail::dbl_jacobi(detail::FpOps{p, rp}, R, P, isPzOne, one, specialA_, a);
}

// R = P + Q in G2 for non-zero P and Q, as dev_addJacobi. A call of its own rather than inlined, to keep the
// G2 prefix-sum kernel small; the point mode (mode_) is accepted for the kernels' uniform argument list and
// not read.
__device__ GPU_NOINLINE inline void dev_addJacobi_g2(Ect2& R, const Ect2& P, const Ect2& Q, bool isPzOne,
                                                     bool isQzOne, const uint64_t* one, const uint64_t* p,
                                                     int specialA_, const Point& a, int, uint64_t rp) {
    detail::add_jacobi(detail::Fp2Ops{p, rp}, R, P, Q, isPzOne, isQzOne, one, specialA_, a);
}

// R = 2P in G2 for a non-zero P; isPzOne must be dev_z_is_one of P.
__device__ __forceinline__ void dev_dblJacobi_g2(Ect2& R, const Ect2& P, bool isPzOne, const uint64_t* one,
                                                 const uint64_t* p, int specialA_, const Point& a,
                                                 uint64_t rp) {
    detail::dbl_jacobi(detail::Fp2Ops{p, rp}, R, P, isPzOne, one, specialA_, a);
}

}  // namespace BigInt256
