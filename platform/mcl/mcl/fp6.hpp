#pragma once
// The sextic extension F_q6 = F_q2[v]/(v^3 - xi), xi = 9 + u: the middle floor of the degree-12 tower and
// the type of one pairing line coefficient.

#include <type_traits>

#include "mcl/fp2.hpp"

namespace mcl {

// c0 + c1*v + c2*v^2 with v^3 = xi, stored c0, c1, c2: a plain 192-byte value. Arithmetic allocates
// nothing, every static operation accepts outputs that alias any input, and all members are safe to call
// concurrently. Nothing here needs the pairing set-up.
class Fp6T {
  public:
    Fp2T c0;
    Fp2T c1;
    Fp2T c2;

    // Zero.
    constexpr Fp6T() = default;
    constexpr Fp6T(const Fp2T& a, const Fp2T& b, const Fp2T& c) : c0(a), c1(b), c2(c) {}

    // The element one (c0 = one, c1 = c2 = 0).
    static const Fp6T& one() {
        static const Fp6T kOne(Fp2T::one(), Fp2T(), Fp2T());
        return kOne;
    }

    static void add(Fp6T& z, const Fp6T& x, const Fp6T& y) {
        Fp2T::add(z.c0, x.c0, y.c0);
        Fp2T::add(z.c1, x.c1, y.c1);
        Fp2T::add(z.c2, x.c2, y.c2);
    }
    static void sub(Fp6T& z, const Fp6T& x, const Fp6T& y) {
        Fp2T::sub(z.c0, x.c0, y.c0);
        Fp2T::sub(z.c1, x.c1, y.c1);
        Fp2T::sub(z.c2, x.c2, y.c2);
    }
    static void neg(Fp6T& z, const Fp6T& x) {
        Fp2T::neg(z.c0, x.c0);
        Fp2T::neg(z.c1, x.c1);
        Fp2T::neg(z.c2, x.c2);
    }
    // Six F_q2 products (Karatsuba on three terms).
    static void mul(Fp6T& z, const Fp6T& x, const Fp6T& y) {
        Fp2T t0, t1, t2, s, u, r0, r1, r2;
        Fp2T::mul(t0, x.c0, y.c0);
        Fp2T::mul(t1, x.c1, y.c1);
        Fp2T::mul(t2, x.c2, y.c2);
        // r0 = t0 + xi * ((x1 + x2)(y1 + y2) - t1 - t2)
        Fp2T::add(s, x.c1, x.c2);
        Fp2T::add(u, y.c1, y.c2);
        Fp2T::mul(s, s, u);
        Fp2T::sub(s, s, t1);
        Fp2T::sub(s, s, t2);
        Fp2T::mul_xi(s, s);
        Fp2T::add(r0, s, t0);
        // r1 = (x0 + x1)(y0 + y1) - t0 - t1 + xi * t2
        Fp2T::add(s, x.c0, x.c1);
        Fp2T::add(u, y.c0, y.c1);
        Fp2T::mul(s, s, u);
        Fp2T::sub(s, s, t0);
        Fp2T::sub(s, s, t1);
        Fp2T::mul_xi(u, t2);
        Fp2T::add(r1, s, u);
        // r2 = (x0 + x2)(y0 + y2) - t0 - t2 + t1
        Fp2T::add(s, x.c0, x.c2);
        Fp2T::add(u, y.c0, y.c2);
        Fp2T::mul(s, s, u);
        Fp2T::sub(s, s, t0);
        Fp2T::sub(s, s, t2);
        Fp2T::add(r2, s, t1);
        z.c0 = r0;
        z.c1 = r1;
        z.c2 = r2;
    }
    // Two F_q2 products and three squares (Chung-Hasan SQR2).
    static void sqr(Fp6T& z, const Fp6T& x) {
        Fp2T s0, s1, s2, s3, s4;
        Fp2T::sqr(s0, x.c0);
        Fp2T::mul(s1, x.c0, x.c1);
        Fp2T::add(s1, s1, s1);
        Fp2T::sub(s2, x.c0, x.c1);
        Fp2T::add(s2, s2, x.c2);
        Fp2T::sqr(s2, s2);
        Fp2T::mul(s3, x.c1, x.c2);
        Fp2T::add(s3, s3, s3);
        Fp2T::sqr(s4, x.c2);
        // c0 = s0 + xi*s3, c1 = s1 + xi*s4, c2 = s1 + s2 + s3 - s0 - s4
        Fp2T r0, r1, r2;
        Fp2T::mul_xi(r0, s3);
        Fp2T::add(r0, r0, s0);
        Fp2T::mul_xi(r1, s4);
        Fp2T::add(r1, r1, s1);
        Fp2T::add(r2, s1, s2);
        Fp2T::add(r2, r2, s3);
        Fp2T::sub(r2, r2, s0);
        Fp2T::sub(r2, r2, s4);
        z.c0 = r0;
        z.c1 = r1;
        z.c2 = r2;
    }
    // z = x * v = xi*c2 + c0*v + c1*v^2.
    static void mul_v(Fp6T& z, const Fp6T& x) {
        Fp2T t;
        Fp2T::mul_xi(t, x.c2);
        z.c2 = x.c1;
        z.c1 = x.c0;
        z.c0 = t;
    }
    // z = x * y for y in F_q2.
    static void mulFp2(Fp6T& z, const Fp6T& x, const Fp2T& y) {
        Fp2T::mul(z.c0, x.c0, y);
        Fp2T::mul(z.c1, x.c1, y);
        Fp2T::mul(z.c2, x.c2, y);
    }
    // z = x^-1 through the norm to F_q2 (one F_q2 inversion); the inverse of zero is zero.
    static void inv(Fp6T& z, const Fp6T& x) {
        // With A = c0^2 - xi c1 c2, B = xi c2^2 - c0 c1, C = c1^2 - c0 c2, the product x * (A + Bv + Cv^2)
        // is the F_q2 element F = c0 A + xi (c2 B + c1 C).
        Fp2T a, b, c, t, f;
        Fp2T::sqr(a, x.c0);
        Fp2T::mul(t, x.c1, x.c2);
        Fp2T::mul_xi(t, t);
        Fp2T::sub(a, a, t);
        Fp2T::sqr(b, x.c2);
        Fp2T::mul_xi(b, b);
        Fp2T::mul(t, x.c0, x.c1);
        Fp2T::sub(b, b, t);
        Fp2T::sqr(c, x.c1);
        Fp2T::mul(t, x.c0, x.c2);
        Fp2T::sub(c, c, t);
        Fp2T::mul(f, x.c2, b);
        Fp2T::mul(t, x.c1, c);
        Fp2T::add(f, f, t);
        Fp2T::mul_xi(f, f);
        Fp2T::mul(t, x.c0, a);
        Fp2T::add(f, f, t);
        Fp2T::inv(f, f);
        Fp2T::mul(z.c0, a, f);
        Fp2T::mul(z.c1, b, f);
        Fp2T::mul(z.c2, c, f);
    }

    bool isZero() const { return c0.isZero() && c1.isZero() && c2.isZero(); }
    bool isOne() const { return c0.isOne() && c1.isZero() && c2.isZero(); }
    void clear() { *this = Fp6T(); }

    Fp6T operator+(const Fp6T& y) const {
        Fp6T z;
        add(z, *this, y);
        return z;
    }
    Fp6T operator-(const Fp6T& y) const {
        Fp6T z;
        sub(z, *this, y);
        return z;
    }
    Fp6T operator*(const Fp6T& y) const {
        Fp6T z;
        mul(z, *this, y);
        return z;
    }
    Fp6T operator-() const {
        Fp6T z;
        neg(z, *this);
        return z;
    }
    Fp6T& operator+=(const Fp6T& y) {
        add(*this, *this, y);
        return *this;
    }
    Fp6T& operator-=(const Fp6T& y) {
        sub(*this, *this, y);
        return *this;
    }
    Fp6T& operator*=(const Fp6T& y) {
        mul(*this, *this, y);
        return *this;
    }
    // Limb equality, which is equality of values because every limb block is fully reduced.
    bool operator==(const Fp6T& y) const { return c0 == y.c0 && c1 == y.c1 && c2 == y.c2; }
    bool operator!=(const Fp6T& y) const { return !(*this == y); }
};

static_assert(sizeof(Fp6T) == 192, "Fp6T is c0, c1, c2");
static_assert(std::is_trivially_copyable<Fp6T>::value, "Fp6T is copied as bytes");
static_assert(std::is_standard_layout<Fp6T>::value, "Fp6T is read as 24 limbs");

namespace bn {
using Fp6 = Fp6T;
}  // namespace bn

}  // namespace mcl
