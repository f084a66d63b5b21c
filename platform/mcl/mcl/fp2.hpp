#pragma once
// The quadratic extension F_q2 = F_q[u]/(u^2 + 1), over which G2 and the degree-12 tower are built.

#include <iosfwd>
#include <string>
#include <type_traits>

#include "mcl/fp.hpp"

namespace mcl {

// c0 + c1*u with u^2 = -1, c0 stored first: a plain 64-byte value. Arithmetic allocates nothing, every
// static operation accepts outputs that alias any input, and all members are safe to call concurrently.
class Fp2T {
  public:
    FpT c0;
    FpT c1;

    // Zero.
    constexpr Fp2T() = default;
    constexpr Fp2T(const FpT& a, const FpT& b) : c0(a), c1(b) {}

    // The element one (c0 = one, c1 = 0).
    static const Fp2T& one();

    static void add(Fp2T& z, const Fp2T& x, const Fp2T& y) {
        FpT::add(z.c0, x.c0, y.c0);
        FpT::add(z.c1, x.c1, y.c1);
    }
    static void sub(Fp2T& z, const Fp2T& x, const Fp2T& y) {
        FpT::sub(z.c0, x.c0, y.c0);
        FpT::sub(z.c1, x.c1, y.c1);
    }
    static void neg(Fp2T& z, const Fp2T& x) {
        FpT::neg(z.c0, x.c0);
        FpT::neg(z.c1, x.c1);
    }
    // Three base-field products (Karatsuba).
    static void mul(Fp2T& z, const Fp2T& x, const Fp2T& y) {
        FpT t0, t1, s0, s1;
        FpT::mul(t0, x.c0, y.c0);
        FpT::mul(t1, x.c1, y.c1);
        FpT::add(s0, x.c0, x.c1);
        FpT::add(s1, y.c0, y.c1);
        FpT::mul(s0, s0, s1);
        FpT::sub(s0, s0, t0);
        FpT::sub(z.c1, s0, t1);
        FpT::sub(z.c0, t0, t1);
    }
    // (c0 + c1)(c0 - c1) + 2*c0*c1*u: two base-field products.
    static void sqr(Fp2T& z, const Fp2T& x) {
        FpT s, t, m;
        FpT::add(s, x.c0, x.c1);
        FpT::sub(t, x.c0, x.c1);
        FpT::mul(m, x.c0, x.c1);
        FpT::mul(z.c0, s, t);
        FpT::add(z.c1, m, m);
    }
    // z = x * y for y in the base field.
    static void mulFp(Fp2T& z, const Fp2T& x, const FpT& y) {
        FpT::mul(z.c0, x.c0, y);
        FpT::mul(z.c1, x.c1, y);
    }
    // z = x * (9 + u).
    static void mul_xi(Fp2T& z, const Fp2T& x);
    // z = c0 - c1*u, which is also x^q.
    static void conj(Fp2T& z, const Fp2T& x) {
        z.c0 = x.c0;
        FpT::neg(z.c1, x.c1);
    }
    // z = x^-1 = conj(x) / (c0^2 + c1^2); the inverse of zero is zero.
    static void inv(Fp2T& z, const Fp2T& x);
    // y = a square root of x and true, or false with y unchanged when x is not a square (zero is one).
    // Takes a few base-field exponentiations; the running time depends on x.
    static bool squareRoot(Fp2T& y, const Fp2T& x);

    bool isZero() const { return c0.isZero() && c1.isZero(); }
    bool isOne() const { return c0.isOne() && c1.isZero(); }
    void clear() { *this = Fp2T(); }

    // c0.getStr(mode), a space, c1.getStr(mode); a mode the base-field writer refuses throws
    // cybozu::Exception "Fp2T:save".
    std::string getStr(int mode = IoDec) const;
    // Debug dump on standard output: the limbs of c0 as "%lu " each and a newline, then those of c1.
    void print() const;

    Fp2T operator+(const Fp2T& y) const {
        Fp2T z;
        add(z, *this, y);
        return z;
    }
    Fp2T operator-(const Fp2T& y) const {
        Fp2T z;
        sub(z, *this, y);
        return z;
    }
    Fp2T operator*(const Fp2T& y) const {
        Fp2T z;
        mul(z, *this, y);
        return z;
    }
    Fp2T operator-() const {
        Fp2T z;
        neg(z, *this);
        return z;
    }
    Fp2T& operator+=(const Fp2T& y) {
        add(*this, *this, y);
        return *this;
    }
    Fp2T& operator-=(const Fp2T& y) {
        sub(*this, *this, y);
        return *this;
    }
    Fp2T& operator*=(const Fp2T& y) {
        mul(*this, *this, y);
        return *this;
    }
    bool operator==(const Fp2T& y) const { return c0 == y.c0 && c1 == y.c1; }
    bool operator!=(const Fp2T& y) const { return !(*this == y); }
};

// Writes c0, a space and c1 in the base the stream's flags ask for (as the base-field writer).
std::ostream& operator<<(std::ostream& os, const Fp2T& x);

static_assert(sizeof(Fp2T) == 64, "Fp2T is c0 then c1");
static_assert(std::is_trivially_copyable<Fp2T>::value, "Fp2T is copied as bytes");
static_assert(std::is_standard_layout<Fp2T>::value, "Fp2T is read as eight limbs");

namespace bn {
using Fp2 = Fp2T;
}  // namespace bn

}  // namespace mcl
