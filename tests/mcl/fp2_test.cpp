/*
 * Tests Fp2T, the two-component extension of FpT. It checks the memory layout, each operation
 * against golden decimal texts in mcl_cases, the same operations with outputs aliasing inputs, the
 * field laws on seeded random elements, and square roots. Results are compared as getStr text,
 * which str rebuilds as c0, a space, then c1.
 */
#include "mcl/fp2.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "golden_cases.hpp"
#include "mcl_test_support.hpp"

namespace {

using mcl::Fp2T;
using mcl::FpT;
using mcl_test::fp2;

std::string str(const char* const (&text)[2]) {
    return std::string(text[0]) + " " + text[1];
}

TEST(Fp2, LayoutIsC0ThenC1) {
    const Fp2T x(FpT(1), FpT(2));
    // c0 fills the first 32 bytes and c1 follows at offset 32, with nothing in between.
    EXPECT_EQ(0, std::memcmp(&x, &x.c0, 32));
    EXPECT_EQ(reinterpret_cast<const char*>(&x.c1), reinterpret_cast<const char*>(&x) + 32);
    EXPECT_TRUE(Fp2T().isZero());
    EXPECT_TRUE(Fp2T::one().isOne());
    // one is (1, 0), and (1, 1) is not one.
    EXPECT_EQ(Fp2T::one(), Fp2T(FpT(1), FpT()));
    EXPECT_FALSE(Fp2T(FpT(1), FpT(1)).isOne());
    Fp2T y = x;
    y.clear();
    EXPECT_TRUE(y.isZero());
}

TEST(Fp2, OperationsMatchPythonIntegers) {
    for (const auto& c : mcl_cases::kFp2Cases) {
        SCOPED_TRACE(str(c.a));
        const Fp2T a = fp2(c.a);
        const Fp2T b = fp2(c.b);
        EXPECT_EQ((a + b).getStr(), str(c.sum));
        EXPECT_EQ((a - b).getStr(), str(c.difference));
        EXPECT_EQ((a * b).getStr(), str(c.product));
        EXPECT_EQ((-a).getStr(), str(c.negation));
        Fp2T z;
        Fp2T::sqr(z, a);
        EXPECT_EQ(z.getStr(), str(c.square));
        Fp2T::inv(z, a);
        EXPECT_EQ(z.getStr(), str(c.inverse));
        Fp2T::mul_xi(z, a);
        EXPECT_EQ(z.getStr(), str(c.times_xi));
        Fp2T::conj(z, a);
        EXPECT_EQ(z.getStr(), str(c.conjugate));
        // mulFp scales both components by the single Fp value b.c0.
        Fp2T::mulFp(z, a, b.c0);
        EXPECT_EQ(z.getStr(), str(c.times_fp));
    }
}

TEST(Fp2, OutputsMayAliasInputs) {
    for (const auto& c : mcl_cases::kFp2Cases) {
        SCOPED_TRACE(str(c.a));
        const Fp2T a = fp2(c.a);
        const Fp2T b = fp2(c.b);
        Fp2T z = a;
        Fp2T::mul(z, z, b);
        EXPECT_EQ(z.getStr(), str(c.product));
        z = b;
        Fp2T::mul(z, a, z);
        EXPECT_EQ(z.getStr(), str(c.product));
        z = a;
        Fp2T::mul(z, z, z);
        EXPECT_EQ(z.getStr(), str(c.square));
        z = a;
        Fp2T::sqr(z, z);
        EXPECT_EQ(z.getStr(), str(c.square));
        z = a;
        Fp2T::inv(z, z);
        EXPECT_EQ(z.getStr(), str(c.inverse));
        z = a;
        Fp2T::mul_xi(z, z);
        EXPECT_EQ(z.getStr(), str(c.times_xi));
        z = a;
        Fp2T::conj(z, z);
        EXPECT_EQ(z.getStr(), str(c.conjugate));
        z = a;
        // The scalar is z's own c1, so the call must read it before writing z; the result must
        // equal a times (a.c1, 0).
        Fp2T::mulFp(z, z, z.c1);
        EXPECT_EQ(z, a * Fp2T(a.c1, FpT()));
        z = a;
        z += b;
        z -= b;
        EXPECT_EQ(z, a);
        z *= b;
        EXPECT_EQ(z.getStr(), str(c.product));
    }
}

TEST(Fp2, FieldLawsOnRandomElements) {
    // A fixed seed makes any failing case repeat on the next run.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100; ++i) {
        const Fp2T a = mcl_test::randomFp2(rng);
        const Fp2T b = mcl_test::randomFp2(rng);
        const Fp2T c = mcl_test::randomFp2(rng);
        EXPECT_EQ((a * b) * c, a * (b * c));
        EXPECT_EQ(a * (b + c), a * b + a * c);
        Fp2T ia;
        Fp2T::inv(ia, a);
        EXPECT_TRUE((a * ia).isOne());
    }
}

TEST(Fp2, SquareRootsExactlyOfSquares) {
    for (const auto& c : mcl_cases::kFp2SquareCases) {
        SCOPED_TRACE(str(c.a));
        const Fp2T a = fp2(c.a);
        // squareRoot must leave y untouched when a has no root, and the sentinel would reveal any
        // write.
        const Fp2T sentinel(FpT(4), FpT(5));
        Fp2T y = sentinel;
        ASSERT_EQ(Fp2T::squareRoot(y, a), c.square);
        if (c.square) {
            EXPECT_EQ(y * y, a);
        } else {
            EXPECT_EQ(y, sentinel);
        }
    }
}

TEST(Fp2, SquareRootOfRandomSquares) {
    std::mt19937_64 rng(13);
    for (int i = 0; i < 20; ++i) {
        const Fp2T r = mcl_test::randomFp2(rng);
        Fp2T y = r * r;
        // The output aliases the input, and a root of either sign is accepted.
        ASSERT_TRUE(Fp2T::squareRoot(y, y));
        EXPECT_TRUE(y == r || y == -r);
    }
}

}  // namespace
