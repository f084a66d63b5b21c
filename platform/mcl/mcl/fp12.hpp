#pragma once
// The degree-12 extension F_q12 = F_q6[w]/(w^2 - v), home of the Miller values and of the target group.

#include <type_traits>

#include "mcl/fp6.hpp"

namespace mcl {

// c0 + c1*w with w^2 = v, stored c0 then c1: twelve base-field elements, a plain 384-byte value. As a sum
// over the powers of w (w^6 = xi) the coordinates are w^0, w^2, w^4 in c0 and w^1, w^3, w^5 in c1.
// Arithmetic allocates nothing, every static operation accepts outputs that alias any input, and all
// members are safe to call concurrently. The Frobenius maps read the tables that mcl::bn::initPairing()
// computes and give meaningless values before it has run; everything else works without the set-up.
class Fp12T {
  public:
    Fp6T c0;
    Fp6T c1;

    // Zero: the zero of the field, not the identity of the target group.
    constexpr Fp12T() = default;
    constexpr Fp12T(const Fp6T& a, const Fp6T& b) : c0(a), c1(b) {}

    // The element one (c0 = one, c1 = 0), the identity of the target group.
    static const Fp12T& one() {
        static const Fp12T kOne(Fp6T::one(), Fp6T());
        return kOne;
    }

    static void add(Fp12T& z, const Fp12T& x, const Fp12T& y) {
        Fp6T::add(z.c0, x.c0, y.c0);
        Fp6T::add(z.c1, x.c1, y.c1);
    }
    static void sub(Fp12T& z, const Fp12T& x, const Fp12T& y) {
        Fp6T::sub(z.c0, x.c0, y.c0);
        Fp6T::sub(z.c1, x.c1, y.c1);
    }
    static void neg(Fp12T& z, const Fp12T& x) {
        Fp6T::neg(z.c0, x.c0);
        Fp6T::neg(z.c1, x.c1);
    }
    // Three F_q6 products (Karatsuba).
    static void mul(Fp12T& z, const Fp12T& x, const Fp12T& y);
    // Two F_q6 products.
    static void sqr(Fp12T& z, const Fp12T& x);
    // z = x^-1 = conj(x) / (c0^2 - v c1^2); the inverse of zero is zero.
    static void inv(Fp12T& z, const Fp12T& x);
    // z = c0 - c1*w, which is x^(q^6); for an element of norm one (every final-exponentiation result) it is
    // the inverse.
    static void conj(Fp12T& z, const Fp12T& x) {
        z.c0 = x.c0;
        Fp6T::neg(z.c1, x.c1);
    }
    // z = x^q, x^(q^2) and x^(q^3): a conjugation of the coordinates (odd powers only) and one constant
    // product per coordinate. Need the pairing set-up.
    static void Frobenius(Fp12T& z, const Fp12T& x);
    static void Frobenius2(Fp12T& z, const Fp12T& x);
    static void Frobenius3(Fp12T& z, const Fp12T& x);

    bool isZero() const { return c0.isZero() && c1.isZero(); }
    bool isOne() const { return c0.isOne() && c1.isZero(); }
    void clear() { *this = Fp12T(); }

    Fp12T operator+(const Fp12T& y) const {
        Fp12T z;
        add(z, *this, y);
        return z;
    }
    Fp12T operator-(const Fp12T& y) const {
        Fp12T z;
        sub(z, *this, y);
        return z;
    }
    Fp12T operator*(const Fp12T& y) const {
        Fp12T z;
        mul(z, *this, y);
        return z;
    }
    Fp12T operator-() const {
        Fp12T z;
        neg(z, *this);
        return z;
    }
    Fp12T& operator+=(const Fp12T& y) {
        add(*this, *this, y);
        return *this;
    }
    Fp12T& operator-=(const Fp12T& y) {
        sub(*this, *this, y);
        return *this;
    }
    Fp12T& operator*=(const Fp12T& y) {
        mul(*this, *this, y);
        return *this;
    }
    // Limb equality, which is equality of values because every limb block is fully reduced.
    bool operator==(const Fp12T& y) const { return c0 == y.c0 && c1 == y.c1; }
    bool operator!=(const Fp12T& y) const { return !(*this == y); }
};

static_assert(sizeof(Fp12T) == 384, "Fp12T is c0 then c1");
static_assert(std::is_trivially_copyable<Fp12T>::value, "Fp12T is copied as bytes");
static_assert(std::is_standard_layout<Fp12T>::value, "Fp12T is read as 48 limbs");

namespace bn {
using Fp12 = Fp12T;
}  // namespace bn

}  // namespace mcl
