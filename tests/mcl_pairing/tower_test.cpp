// The degree-6 and degree-12 fields against an independent computation in F_q[W]/(W^12 - 18W^6 + 82)
// (tools/gen_mcl_tower_cases.py), plus the aliasing and zero rules of their contracts.

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace mcl_pairing_test {
namespace {

#include "tower_cases.inc"

TEST(Fp6Tower, MatchesIndependentArithmetic) {
    // For each case in tower_cases.inc, mul, sqr and inv must match the stored results; z is
    // reused for every operation.
    for (const Fp6Case& c : kFp6Cases) {
        const Fp6 a = fp6FromCoords(c.a);
        const Fp6 b = fp6FromCoords(c.b);
        Fp6 z;
        Fp6::mul(z, a, b);
        EXPECT_EQ(z, fp6FromCoords(c.product));
        Fp6::sqr(z, a);
        EXPECT_EQ(z, fp6FromCoords(c.square));
        Fp6::inv(z, a);
        EXPECT_EQ(z, fp6FromCoords(c.inverse));
    }
}

// Each operation runs with the output being the first operand, then the second, and mul(x, x, x)
// must equal the square.
TEST(Fp6Tower, OutputsMayAliasInputs) {
    const Fp6 a = fp6FromCoords(kFp6Cases[0].a);
    const Fp6 b = fp6FromCoords(kFp6Cases[0].b);
    Fp6 x = a;
    Fp6::mul(x, x, b);
    EXPECT_EQ(x, fp6FromCoords(kFp6Cases[0].product));
    x = b;
    Fp6::mul(x, a, x);
    EXPECT_EQ(x, fp6FromCoords(kFp6Cases[0].product));
    x = a;
    Fp6::sqr(x, x);
    EXPECT_EQ(x, fp6FromCoords(kFp6Cases[0].square));
    x = a;
    Fp6::inv(x, x);
    EXPECT_EQ(x, fp6FromCoords(kFp6Cases[0].inverse));
    x = a;
    Fp6::mul(x, x, x);
    EXPECT_EQ(x, fp6FromCoords(kFp6Cases[0].square));
}

// mul_v must equal a product with v = (0, 1, 0), and mulFp2 must equal a product with the Fp6 that
// has the given Fp2 in c0 and zeros elsewhere.
TEST(Fp6Tower, MulByVIsProductWithV) {
    const Fp6 a = fp6FromCoords(kFp6Cases[1].a);
    const Fp6 v(Fp2(), Fp2::one(), Fp2());
    Fp6 z;
    Fp6::mul_v(z, a);
    EXPECT_EQ(z, a * v);
    Fp6::mulFp2(z, a, a.c1);
    EXPECT_EQ(z, a * Fp6(a.c1, Fp2(), Fp2()));
}

// Inverting zero does not throw; it writes zero over the one that z held.
TEST(Fp6Tower, InverseOfZeroIsZero) {
    Fp6 z = Fp6::one();
    Fp6::inv(z, Fp6());
    EXPECT_TRUE(z.isZero());
}

TEST(Fp12Tower, MatchesIndependentArithmetic) {
    for (const Fp12Case& c : kFp12Cases) {
        const Fp12 a = fp12FromCoords(c.a);
        const Fp12 b = fp12FromCoords(c.b);
        Fp12 z;
        Fp12::mul(z, a, b);
        EXPECT_EQ(z, fp12FromCoords(c.product));
        Fp12::sqr(z, a);
        EXPECT_EQ(z, fp12FromCoords(c.square));
        Fp12::inv(z, a);
        EXPECT_EQ(z, fp12FromCoords(c.inverse));
        Fp12::Frobenius(z, a);
        EXPECT_EQ(z, fp12FromCoords(c.frob1));
        Fp12::Frobenius2(z, a);
        EXPECT_EQ(z, fp12FromCoords(c.frob2));
        Fp12::Frobenius3(z, a);
        EXPECT_EQ(z, fp12FromCoords(c.frob3));
        // conj is compared with the case column named frob6.
        Fp12::conj(z, a);
        EXPECT_EQ(z, fp12FromCoords(c.frob6));
    }
}

// The same aliasing checks as for Fp6, extended to the three Frobenius maps.
TEST(Fp12Tower, OutputsMayAliasInputs) {
    const Fp12Case& c = kFp12Cases[0];
    const Fp12 a = fp12FromCoords(c.a);
    const Fp12 b = fp12FromCoords(c.b);
    Fp12 x = a;
    Fp12::mul(x, x, b);
    EXPECT_EQ(x, fp12FromCoords(c.product));
    x = b;
    Fp12::mul(x, a, x);
    EXPECT_EQ(x, fp12FromCoords(c.product));
    x = a;
    Fp12::sqr(x, x);
    EXPECT_EQ(x, fp12FromCoords(c.square));
    x = a;
    Fp12::inv(x, x);
    EXPECT_EQ(x, fp12FromCoords(c.inverse));
    x = a;
    Fp12::Frobenius(x, x);
    EXPECT_EQ(x, fp12FromCoords(c.frob1));
    x = a;
    Fp12::Frobenius2(x, x);
    EXPECT_EQ(x, fp12FromCoords(c.frob2));
    x = a;
    Fp12::Frobenius3(x, x);
    EXPECT_EQ(x, fp12FromCoords(c.frob3));
}

TEST(Fp12Tower, OneAndZero) {
    const Fp12 a = fp12FromCoords(kFp12Cases[2].a);
    EXPECT_EQ(a * Fp12::one(), a);
    EXPECT_TRUE(Fp12::one().isOne());
    // A default-constructed Fp12 is zero, not one, and inverting zero gives zero, as in Fp6.
    EXPECT_FALSE(Fp12().isOne());
    EXPECT_NE(Fp12(), Fp12::one());
    Fp12 z = Fp12::one();
    Fp12::inv(z, Fp12());
    EXPECT_TRUE(z.isZero());
    EXPECT_TRUE((a - a).isZero());
    EXPECT_EQ(a + (-a), Fp12());
}

TEST(Fp12Tower, FinalExponentiationMatchesPlainPower) {
    for (const Fp12Case& c : kFp12Cases) {
        Fp12 y;
        // The final exponentiation of each case's a must match the final_exp column of the
        // generated cases.
        mcl::bn::finalExp(y, fp12FromCoords(c.a));
        EXPECT_EQ(y, fp12FromCoords(c.final_exp));
    }
}

}  // namespace
}  // namespace mcl_pairing_test
