#include "mcl/fp2.hpp"

#include <cstdio>
#include <ostream>

namespace mcl {

const Fp2T& Fp2T::one() {
    static const Fp2T kOne(FpT::one(), FpT());
    return kOne;
}

void Fp2T::mul_xi(Fp2T& z, const Fp2T& x) {
    // (9 + u)(c0 + c1*u) = (9*c0 - c1) + (9*c1 + c0)*u; 9*c by doublings keeps it free of products.
    FpT n0, n1;
    FpT::add(n0, x.c0, x.c0);
    FpT::add(n0, n0, n0);
    FpT::add(n0, n0, n0);
    FpT::add(n0, n0, x.c0);
    FpT::add(n1, x.c1, x.c1);
    FpT::add(n1, n1, n1);
    FpT::add(n1, n1, n1);
    FpT::add(n1, n1, x.c1);
    FpT::sub(n0, n0, x.c1);
    FpT::add(z.c1, n1, x.c0);
    z.c0 = n0;
}

void Fp2T::inv(Fp2T& z, const Fp2T& x) {
    FpT norm, t;
    FpT::sqr(norm, x.c0);
    FpT::sqr(t, x.c1);
    FpT::add(norm, norm, t);
    FpT::inv(norm, norm);
    FpT::mul(z.c0, x.c0, norm);
    FpT::mul(t, x.c1, norm);
    FpT::neg(z.c1, t);
}

bool Fp2T::squareRoot(Fp2T& y, const Fp2T& x) {
    if (x.c1.isZero()) {
        // Every base-field element is a square here: either a itself, or -a, whose root r gives (r*u)^2 = a.
        FpT r;
        if (FpT::squareRoot(r, x.c0)) {
            y = Fp2T(r, FpT());
            return true;
        }
        const bool negatedIsSquare = FpT::squareRoot(r, -x.c0);
        if (!negatedIsSquare) {
            return false;
        }
        y = Fp2T(FpT(), r);
        return true;
    }
    // (a0 + a1*u)^2 = x needs a0^2 - a1^2 = c0 and 2*a0*a1 = c1, so a0^2 = (c0 +- sqrt(c0^2 + c1^2)) / 2.
    FpT norm, t;
    FpT::sqr(norm, x.c0);
    FpT::sqr(t, x.c1);
    FpT::add(norm, norm, t);
    FpT normRoot;
    if (!FpT::squareRoot(normRoot, norm)) {
        return false;
    }
    FpT half;
    FpT::inv(half, FpT(2));
    FpT a0;
    FpT::add(t, x.c0, normRoot);
    FpT::mul(t, t, half);
    if (!FpT::squareRoot(a0, t)) {
        FpT::sub(t, x.c0, normRoot);
        FpT::mul(t, t, half);
        if (!FpT::squareRoot(a0, t)) {
            return false;
        }
    }
    FpT a1;
    FpT::add(a1, a0, a0);
    FpT::inv(a1, a1);
    FpT::mul(a1, a1, x.c1);
    const Fp2T root(a0, a1);
    Fp2T check;
    sqr(check, root);
    if (check != x) {
        return false;
    }
    y = root;
    return true;
}

std::string Fp2T::getStr(int mode) const {
    try {
        return c0.getStr(mode) + " " + c1.getStr(mode);
    } catch (const cybozu::Exception&) {
        throw cybozu::Exception("Fp2T:save");
    }
}

void Fp2T::print() const {
    c0.print();
    c1.print();
}

std::ostream& operator<<(std::ostream& os, const Fp2T& x) {
    return os << x.getStr(streamIoMode(os));
}

}  // namespace mcl
