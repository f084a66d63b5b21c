#include "mcl/fp12.hpp"

#include "mcl/frobenius_constants.hpp"

namespace mcl {
namespace {

// Raises every coordinate to q^j (conjugation for odd j) and multiplies the coordinate of w^k by
// gamma[j - 1][k]; c0 holds w^0, w^2, w^4 and c1 holds w^1, w^3, w^5.
void frobeniusPower(Fp12T& z, const Fp12T& x, int j) {
    const Fp2T* gamma = local::frobeniusConstants().gamma[j - 1];
    Fp2T* const out[6] = {&z.c0.c0, &z.c1.c0, &z.c0.c1, &z.c1.c1, &z.c0.c2, &z.c1.c2};
    const Fp2T* const in[6] = {&x.c0.c0, &x.c1.c0, &x.c0.c1, &x.c1.c1, &x.c0.c2, &x.c1.c2};
    const bool odd = (j & 1) != 0;
    for (int k = 0; k < 6; ++k) {
        Fp2T t = *in[k];
        if (odd) {
            Fp2T::conj(t, t);
        }
        if (k == 0) {
            *out[k] = t;
        } else {
            Fp2T::mul(*out[k], t, gamma[k]);
        }
    }
}

}  // namespace

void Fp12T::mul(Fp12T& z, const Fp12T& x, const Fp12T& y) {
    Fp6T t0, t1, s, u;
    Fp6T::mul(t0, x.c0, y.c0);
    Fp6T::mul(t1, x.c1, y.c1);
    Fp6T::add(s, x.c0, x.c1);
    Fp6T::add(u, y.c0, y.c1);
    Fp6T::mul(s, s, u);
    Fp6T::sub(s, s, t0);
    Fp6T::sub(z.c1, s, t1);
    Fp6T::mul_v(t1, t1);
    Fp6T::add(z.c0, t0, t1);
}

void Fp12T::sqr(Fp12T& z, const Fp12T& x) {
    // (a + bw)^2 = a^2 + v b^2 + 2ab w, and a^2 + v b^2 = (a + b)(a + v b) - ab - v ab.
    Fp6T ab, s, t;
    Fp6T::mul(ab, x.c0, x.c1);
    Fp6T::add(s, x.c0, x.c1);
    Fp6T::mul_v(t, x.c1);
    Fp6T::add(t, t, x.c0);
    Fp6T::mul(s, s, t);
    Fp6T::sub(s, s, ab);
    Fp6T::mul_v(t, ab);
    Fp6T::sub(z.c0, s, t);
    Fp6T::add(z.c1, ab, ab);
}

void Fp12T::inv(Fp12T& z, const Fp12T& x) {
    Fp6T a2, b2;
    Fp6T::sqr(a2, x.c0);
    Fp6T::sqr(b2, x.c1);
    Fp6T::mul_v(b2, b2);
    Fp6T::sub(a2, a2, b2);
    Fp6T::inv(a2, a2);
    Fp6T::mul(z.c0, x.c0, a2);
    Fp6T::mul(z.c1, x.c1, a2);
    Fp6T::neg(z.c1, z.c1);
}

void Fp12T::Frobenius(Fp12T& z, const Fp12T& x) {
    frobeniusPower(z, x, 1);
}
void Fp12T::Frobenius2(Fp12T& z, const Fp12T& x) {
    frobeniusPower(z, x, 2);
}
void Fp12T::Frobenius3(Fp12T& z, const Fp12T& x) {
    frobeniusPower(z, x, 3);
}

}  // namespace mcl
