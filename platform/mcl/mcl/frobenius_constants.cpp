#include "mcl/frobenius_constants.hpp"

#include <cstdint>

namespace mcl {
namespace local {
namespace {

FrobeniusConstants g_constants;

// x^e for a 256-bit exponent e, least significant limb first (square and multiply, top bit first).
Fp2T pow(const Fp2T& x, const uint64_t e[4]) {
    Fp2T result = Fp2T::one();
    for (int i = 255; i >= 0; --i) {
        Fp2T::sqr(result, result);
        if ((e[i / 64] >> (i % 64)) & 1) {
            Fp2T::mul(result, result, x);
        }
    }
    return result;
}

// (q - 1) / 6; q = 1 mod 6 for every BN prime, so the division is exact.
void modulusMinusOneOverSix(uint64_t out[4]) {
    const uint64_t* p = FpT::params().p;
    unsigned __int128 rem = 0;
    for (int i = 3; i >= 0; --i) {
        const unsigned __int128 cur = (rem << 64) | (i == 0 ? p[0] - 1 : p[i]);
        out[i] = static_cast<uint64_t>(cur / 6);
        rem = cur % 6;
    }
}

}  // namespace

const FrobeniusConstants& frobeniusConstants() {
    return g_constants;
}

bool initFrobeniusConstants() {
    uint64_t e[4];
    modulusMinusOneOverSix(e);
    Fp2T xi;
    Fp2T::mul_xi(xi, Fp2T::one());
    const Fp2T g = pow(xi, e);
    FrobeniusConstants c;
    Fp2T power = Fp2T::one();
    for (int k = 0; k < 6; ++k) {
        c.gamma[0][k] = power;
        Fp2T conjugate;
        Fp2T::conj(conjugate, power);
        // g^(k q^2) = g^k on F_q2, so the q^2 constant is g^(k (q + 1)) and the q^3 one g^(k (q^2 + q + 1)).
        Fp2T::mul(c.gamma[1][k], power, conjugate);
        Fp2T::mul(c.gamma[2][k], c.gamma[1][k], power);
        Fp2T::mul(power, power, g);
    }
    // gamma[1][3] = xi^((q^2 - 1) / 2) and gamma[1][2] = xi^((q^2 - 1) / 3) are one exactly when xi is a
    // square, respectively a cube, in F_q2.
    if (c.gamma[1][3].isOne() || c.gamma[1][2].isOne()) {
        return false;
    }
    g_constants = c;
    return true;
}

}  // namespace local
}  // namespace mcl
