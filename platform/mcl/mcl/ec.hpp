#pragma once
// Points of a short Weierstrass curve y^2 = x^3 + a*x + b over F_q (G1) or F_q2 (G2), in Jacobian
// coordinates: (x, y, z) with z != 0 is the affine point (x/z^2, y/z^3); every point with z = 0 is the
// point at infinity (the zero point), whatever x and y hold.

#include <cstdio>
#include <type_traits>

#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"

namespace mcl {

namespace ec {
// Coordinate systems; Jacobian is the only one this layer runs.
enum Mode : int { Jacobi = 0 };
// How the curve coefficient a enters the doubling and the curve check.
enum ModeCoeffA : int { Zero = 0, GenericA = 1 };
}  // namespace ec

// A curve point over the field F (FpT or Fp2T): the coordinates x, y, z and nothing else, a plain value
// that GPU buffers and key files copy limb for limb. The curve is given by the class-wide a_ and b_, set
// once by init() before any point is used and only read afterwards; then every member is a pure function
// of its operands, allocates nothing and may run on many threads at once. Outputs may alias inputs.
template <class F>
class EcT {
  public:
    F x;
    F y;
    F z;

    // Coordinate system in use (ec::Jacobi).
    static inline int mode_ = ec::Jacobi;
    static inline F a_;
    static inline F b_;
    // ec::Zero when a_ is zero (the doubling then skips the a*z^4 term), else ec::GenericA.
    static inline int specialA_ = ec::Zero;
    // Stays false: this layer checks the curve equation only and offers no subgroup-order check.
    static inline bool verifyOrder_ = false;
    // When set, add and dbl write their result coordinates to standard output with F::print.
    static inline bool need_print = false;

    // The all-zero point (a zero point).
    EcT() = default;

    // Sets the curve y^2 = x^3 + a*x + b for every point of this type.
    static void init(const F& a, const F& b) {
        a_ = a;
        b_ = b;
        specialA_ = a.isZero() ? ec::Zero : ec::GenericA;
    }

    // R = P + Q, complete: a zero operand gives the other operand exactly as stored; P and Q the same
    // object doubles; equal points double; opposite points give the all-zero point. Never normalises.
    static void add(EcT& R, const EcT& P, const EcT& Q) {
        if (P.isZero()) {
            R = Q;
            return;
        }
        if (Q.isZero()) {
            R = P;
            return;
        }
        if (&P == &Q) {
            dbl(R, P);
            return;
        }
        addJacobi(R, P, Q);
        trace(R);
    }

    // R = 2P; the zero point gives the all-zero point.
    static void dbl(EcT& R, const EcT& P) {
        if (P.isZero()) {
            R.clear();
            return;
        }
        dblNoVerifyInfJacobi(R, P);
        trace(R);
    }

    // R = -P = (x, -y, z); the zero point gives the all-zero point.
    static void neg(EcT& R, const EcT& P) {
        if (P.isZero()) {
            R.clear();
            return;
        }
        R.x = P.x;
        F::neg(R.y, P.y);
        R.z = P.z;
    }

    // Brings a point to z = one with one inversion: x <- x/z^2, y <- y/z^3. A point with z = 0 or z = one
    // is left unchanged.
    void normalize() {
        if (isZero() || z.isOne()) {
            return;
        }
        F w, w2;
        F::inv(w, z);
        F::sqr(w2, w);
        F::mul(x, x, w2);
        F::mul(w2, w2, w);
        F::mul(y, y, w2);
        z = F::one();
    }
    void normalizeJacobi() { normalize(); }

    // The curve equation: true for every zero point; for z = one, y^2 = x^3 + a*x + b; otherwise the
    // Jacobian form. No subgroup check.
    bool isValid() const {
        if (isZero()) {
            return true;
        }
        if (z.isOne()) {
            F lhs, rhs, t;
            F::sqr(lhs, y);
            F::sqr(rhs, x);
            F::mul(rhs, rhs, x);
            if (specialA_ != ec::Zero) {
                F::mul(t, a_, x);
                F::add(rhs, rhs, t);
            }
            F::add(rhs, rhs, b_);
            return lhs == rhs;
        }
        return isValidJacobi();
    }
    // y^2 = x^3 + a*x*z^4 + b*z^6, taken as it stands (a zero point passes only if y^2 = x^3).
    bool isValidJacobi() const {
        F lhs, rhs, z2, z4, t;
        F::sqr(lhs, y);
        F::sqr(rhs, x);
        F::mul(rhs, rhs, x);
        F::sqr(z2, z);
        F::sqr(z4, z2);
        if (specialA_ != ec::Zero) {
            F::mul(t, a_, x);
            F::mul(t, t, z4);
            F::add(rhs, rhs, t);
        }
        F::mul(t, z4, z2);
        F::mul(t, t, b_);
        F::add(rhs, rhs, t);
        return lhs == rhs;
    }

    bool isZero() const { return z.isZero(); }
    void clear() {
        x.clear();
        y.clear();
        z.clear();
    }

    // Equality of group elements: P - Q is the zero point. Any two zero points are equal, and so are two
    // Jacobian forms of one point.
    bool operator==(const EcT& Q) const {
        EcT d;
        neg(d, Q);
        add(d, *this, d);
        return d.isZero();
    }
    bool operator!=(const EcT& Q) const { return !(*this == Q); }

    // The addition with trace lines on standard output, for diagnosing G2 sums: after each of its five
    // final steps a label "1:" to "5:" and the running y (F::print). When the affine x agree it writes
    // "r is zero" and doubles with dblNoVerifyInfJacobi_debug if the affine y agree too, else sets the
    // all-zero point, then writes "H is zero". Neither operand may be a zero point.
    static void addJacobi_debug(EcT& R, const EcT& P, const EcT& Q) { addJacobiImpl<true>(R, P, Q); }
    // The doubling with labelled dumps of its intermediate values; P must not be a zero point.
    static void dblNoVerifyInfJacobi_debug(EcT& R, const EcT& P) { dblImpl<true>(R, P); }

  private:
    static void addJacobi(EcT& R, const EcT& P, const EcT& Q) { addJacobiImpl<false>(R, P, Q); }
    static void dblNoVerifyInfJacobi(EcT& R, const EcT& P) { dblImpl<false>(R, P); }

    static void trace(const EcT& R) {
        if (need_print) {
            R.x.print();
            R.y.print();
            R.z.print();
        }
    }

    template <bool kDebug>
    static void show(const char* label, const F& value) {
        if (kDebug) {
            std::printf("%s\n", label);
            value.print();
        }
    }

    // Jacobian addition of two non-zero points; z = one on either side saves its products.
    template <bool kDebug>
    static void addJacobiImpl(EcT& R, const EcT& P, const EcT& Q) {
        const bool isPzOne = P.z.isOne();
        const bool isQzOne = Q.z.isOne();
        F U1, S1, U2, S2, t;
        if (isQzOne) {
            U1 = P.x;
            S1 = P.y;
        } else {
            F::sqr(t, Q.z);
            F::mul(U1, P.x, t);
            F::mul(t, t, Q.z);
            F::mul(S1, P.y, t);
        }
        if (isPzOne) {
            U2 = Q.x;
            S2 = Q.y;
        } else {
            F::sqr(t, P.z);
            F::mul(U2, Q.x, t);
            F::mul(t, t, P.z);
            F::mul(S2, Q.y, t);
        }
        F H, r;
        F::sub(H, U2, U1);
        F::sub(r, S2, S1);
        if (H.isZero()) {
            if (r.isZero()) {
                if (kDebug) {
                    std::printf("r is zero\n");
                    dblImpl<true>(R, P);
                } else {
                    dblImpl<false>(R, P);
                }
            } else {
                R.clear();
            }
            if (kDebug) {
                std::printf("H is zero\n");
            }
            return;
        }
        EcT out;
        if (isPzOne) {
            out.z = isQzOne ? H : Q.z * H;
        } else {
            out.z = isQzOne ? P.z * H : P.z * Q.z * H;
        }
        F H2, H3;
        F::sqr(H2, H);
        F::mul(H3, H2, H);
        F::mul(out.y, U1, H2);
        show<kDebug>("1:", out.y);
        F::sqr(out.x, r);
        F::sub(out.x, out.x, H3);
        F::sub(out.x, out.x, out.y);
        F::sub(out.x, out.x, out.y);
        show<kDebug>("2:", out.y);
        F::sub(out.y, out.y, out.x);
        show<kDebug>("3:", out.y);
        F::mul(out.y, out.y, r);
        show<kDebug>("4:", out.y);
        F::mul(t, S1, H3);
        F::sub(out.y, out.y, t);
        show<kDebug>("5:", out.y);
        R = out;
    }

    // Jacobian doubling of a non-zero point: S = 4*x*y^2, m = 3*x^2 + a*z^4, x' = m^2 - 2S,
    // y' = m*(S - x') - 8*y^4, z' = 2*y*z.
    template <bool kDebug>
    static void dblImpl(EcT& R, const EcT& P) {
        const bool isPzOne = P.z.isOne();
        F y2, S, m, t;
        F::sqr(y2, P.y);
        F::mul(S, P.x, y2);
        F::add(S, S, S);
        F::add(S, S, S);
        show<kDebug>("S = P.x*y2", S);
        if (kDebug) {
            std::printf("isPzOne=%d\n", isPzOne ? 1 : 0);
            P.z.print();
        }
        F::sqr(m, P.x);
        F::add(t, m, m);
        F::add(m, m, t);
        if (specialA_ != ec::Zero) {
            if (isPzOne) {
                F::add(m, m, a_);
            } else {
                F::sqr(t, P.z);
                F::sqr(t, t);
                F::mul(t, t, a_);
                F::add(m, m, t);
            }
        }
        EcT out;
        if (isPzOne) {
            F::add(out.z, P.y, P.y);
        } else {
            F::mul(out.z, P.y, P.z);
            F::add(out.z, out.z, out.z);
        }
        F::sqr(y2, y2);
        show<kDebug>("y2 = y2^2", y2);
        F::sqr(out.x, m);
        F::sub(out.x, out.x, S);
        F::sub(out.x, out.x, S);
        F::sub(out.y, S, out.x);
        show<kDebug>("R.y = S-R.x", out.y);
        F::mul(out.y, out.y, m);
        show<kDebug>("R.y*m", out.y);
        F::add(y2, y2, y2);
        F::add(y2, y2, y2);
        F::add(y2, y2, y2);
        F::sub(out.y, out.y, y2);
        R = out;
    }
};

namespace bn {
using G1 = EcT<Fp>;
using G2 = EcT<Fp2>;
}  // namespace bn

static_assert(sizeof(EcT<FpT>) == 96, "G1 is x, y, z");
static_assert(sizeof(EcT<Fp2T>) == 192, "G2 is x.c0, x.c1, y.c0, y.c1, z.c0, z.c1");
static_assert(std::is_trivially_copyable<EcT<FpT>>::value, "G1 points are copied as bytes");
static_assert(std::is_trivially_copyable<EcT<Fp2T>>::value, "G2 points are copied as bytes");
static_assert(std::is_standard_layout<EcT<FpT>>::value, "G1 coordinates are read in order");
static_assert(std::is_standard_layout<EcT<Fp2T>>::value, "G2 coordinates are read in order");

}  // namespace mcl
