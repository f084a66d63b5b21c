/*
 * Tests FpT: the Montgomery parameters, the exact in-memory bytes of small values, conversion from
 * int64_t, each operation against golden decimal texts, aliased outputs, the field laws on seeded
 * random elements, the canonical-limb range check and square roots. FpT::params() exposes p, rp,
 * one and R2, and the first test checks them against each other.
 */
#include "mcl/fp.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "golden_cases.hpp"
#include "mcl_test_support.hpp"

namespace {

using mcl::FpT;
using mcl_test::fp;

// setStr rejects this text, and FpT(-1) prints this number minus one, so this is the modulus
// written in decimal.
constexpr const char* kQ = "21888242871839275222246405745257275088696311157297823662689037894645226208583";

TEST(Fp, ParamsAreConsistentMontgomeryConstants) {
    const mcl::FpParams& params = FpT::params();
    EXPECT_EQ(params.rp * params.p[0], std::numeric_limits<uint64_t>::max());  // rp * p = -1 mod 2^64
    // params.one must equal the stored limbs of FpT::one().
    EXPECT_EQ(0, std::memcmp(params.one, FpT::one().d, sizeof(params.one)));
    EXPECT_TRUE(FpT::one().isOne());
    EXPECT_EQ(FpT::one().getStr(), "1");
    // R2 read as a Montgomery element is R mod q, whose canonical limbs are the Montgomery limbs of one.
    FpT r2;
    std::memcpy(r2.d, params.R2, sizeof(r2.d));
    uint64_t canonical[4];
    r2.getCanonical(canonical);
    EXPECT_EQ(0, std::memcmp(canonical, params.one, sizeof(canonical)));
    FpT q;
    EXPECT_THROW(q.setStr(kQ), cybozu::Exception);
    // The modulus itself is out of range, since only values strictly below it are canonical.
    EXPECT_FALSE(FpT::isBelowModulus(params.p));
}

TEST(Fp, OneAndTwoHaveTheBytesThatKeyFilesCarry) {
    const unsigned char kOne[32] = {0x9d, 0x0d, 0x8f, 0xc5, 0x8d, 0x43, 0x5d, 0xd3, 0x3d, 0x0b, 0xc7,
                                    0xf5, 0x28, 0xeb, 0x78, 0x0a, 0x2c, 0x46, 0x79, 0x78, 0x6f, 0xa3,
                                    0x6e, 0x66, 0x2f, 0xdf, 0x07, 0x9a, 0xc1, 0x77, 0x0a, 0x0e};
    const unsigned char kTwo[32] = {0x3a, 0x1b, 0x1e, 0x8b, 0x1b, 0x87, 0xba, 0xa6, 0x7b, 0x16, 0x8e,
                                    0xeb, 0x51, 0xd6, 0xf1, 0x14, 0x58, 0x8c, 0xf2, 0xf0, 0xde, 0x46,
                                    0xdd, 0xcc, 0x5e, 0xbe, 0x0f, 0x34, 0x83, 0xef, 0x14, 0x1c};
    const FpT one(1);
    const FpT two(2);
    // Compares the raw 32 bytes, so the test fixes the stored representation and not just the
    // value.
    EXPECT_EQ(0, std::memcmp(&one, kOne, 32));
    EXPECT_EQ(0, std::memcmp(&two, kTwo, 32));
    EXPECT_EQ(0, std::memcmp(&FpT::one(), kOne, 32));
}

TEST(Fp, DefaultIsZeroAndClearZeroes) {
    FpT x;
    EXPECT_TRUE(x.isZero());
    EXPECT_FALSE(x.isOne());
    x = FpT(5);
    EXPECT_FALSE(x.isZero());
    x.clear();
    EXPECT_TRUE(x.isZero());
    EXPECT_EQ(x, FpT(0));
}

TEST(Fp, SmallIntegersIncludingNegativeExtremes) {
    // -1 maps to the modulus minus one.
    EXPECT_EQ(FpT(-1).getStr(),
              "21888242871839275222246405745257275088696311157297823662689037894645226208582");
    EXPECT_EQ(FpT(std::numeric_limits<int64_t>::max()).getStr(), "9223372036854775807");
    EXPECT_EQ(FpT(std::numeric_limits<int64_t>::min()),
              -fp("9223372036854775808"));  // |INT64_MIN| does not fit in int64_t
    // A negative integer and its positive counterpart sum to zero.
    EXPECT_EQ(FpT(-5) + FpT(5), FpT());
}

TEST(Fp, OperationsMatchPythonIntegers) {
    for (const auto& c : mcl_cases::kFpCases) {
        SCOPED_TRACE(c.a);
        const FpT a = fp(c.a);
        const FpT b = fp(c.b);
        // c.montgomery holds the expected internal limbs of a, which checks the conversion done by
        // setStr.
        EXPECT_EQ(0, std::memcmp(a.d, c.montgomery, sizeof(a.d)));
        EXPECT_EQ((a + b).getStr(), c.sum);
        EXPECT_EQ((a - b).getStr(), c.difference);
        EXPECT_EQ((a * b).getStr(), c.product);
        EXPECT_EQ((-a).getStr(), c.negation);
        FpT z;
        FpT::sqr(z, a);
        EXPECT_EQ(z.getStr(), c.square);
        FpT::inv(z, a);
        EXPECT_EQ(z.getStr(), c.inverse);
        uint64_t canonical[4];
        a.getCanonical(canonical);
        EXPECT_TRUE(FpT::isBelowModulus(canonical));
        // getCanonical and fromCanonical must round-trip, and the canonical limbs must always be
        // in range.
        EXPECT_EQ(FpT::fromCanonical(canonical), a);
    }
}

TEST(Fp, OutputsMayAliasInputs) {
    for (const auto& c : mcl_cases::kFpCases) {
        SCOPED_TRACE(c.a);
        const FpT a = fp(c.a);
        const FpT b = fp(c.b);
        FpT z = a;
        FpT::add(z, z, b);
        EXPECT_EQ(z.getStr(), c.sum);
        z = b;
        FpT::sub(z, a, z);
        EXPECT_EQ(z.getStr(), c.difference);
        z = a;
        // Both inputs and the output are one object, so the result is the square.
        FpT::mul(z, z, z);
        EXPECT_EQ(z.getStr(), c.square);
        z = a;
        FpT::neg(z, z);
        EXPECT_EQ(z.getStr(), c.negation);
        z = a;
        FpT::inv(z, z);
        EXPECT_EQ(z.getStr(), c.inverse);
        z = a;
        z *= b;
        EXPECT_EQ(z.getStr(), c.product);
        z = a;
        z += b;
        z -= b;
        EXPECT_EQ(z, a);
    }
}

TEST(Fp, FieldLawsOnRandomElements) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 300; ++i) {
        const FpT a = mcl_test::randomFp(rng);
        const FpT b = mcl_test::randomFp(rng);
        const FpT c = mcl_test::randomFp(rng);
        EXPECT_EQ((a * b) * c, a * (b * c));
        EXPECT_EQ(a * (b + c), a * b + a * c);
        EXPECT_EQ(a - b, a + (-b));
        FpT ia;
        FpT::inv(ia, a);
        // Zero is allowed through because its inverse is zero rather than an error.
        EXPECT_TRUE(a.isZero() || (a * ia).isOne());
    }
}

TEST(Fp, InverseOfZeroIsZero) {
    FpT z(3);
    // z starts at 3, so a zero result shows that inv actually wrote it.
    FpT::inv(z, FpT());
    EXPECT_TRUE(z.isZero());
}

TEST(Fp, CanonicalLimbsBelowTheModulusOnly) {
    const mcl::FpParams& params = FpT::params();
    // Lowering p's low limb by one gives the largest canonical value, which is -1.
    uint64_t belowQ[4] = {params.p[0] - 1, params.p[1], params.p[2], params.p[3]};
    EXPECT_TRUE(FpT::isBelowModulus(belowQ));
    EXPECT_EQ(FpT::fromCanonical(belowQ), FpT(-1));
    const uint64_t allOnes[4] = {~0ULL, ~0ULL, ~0ULL, ~0ULL};
    EXPECT_FALSE(FpT::isBelowModulus(allOnes));
    // The top limb alone exceeds p's top limb, so the value is above the modulus whatever the
    // lower limbs hold.
    const uint64_t aboveQ[4] = {0, 0, 0, params.p[3] + 1};
    EXPECT_FALSE(FpT::isBelowModulus(aboveQ));
}

TEST(Fp, SquareRootsExactlyOfSquares) {
    for (const auto& c : mcl_cases::kFpSquareCases) {
        SCOPED_TRACE(c.a);
        const FpT a = fp(c.a);
        // The sentinel 12345 reveals whether squareRoot wrote y when a has no root.
        const FpT sentinel(12345);
        FpT y = sentinel;
        ASSERT_EQ(FpT::squareRoot(y, a), c.square);
        if (c.square) {
            EXPECT_EQ(y * y, a);
        } else {
            EXPECT_EQ(y, sentinel);
        }
        // When the output aliases the input, only the return value is checked.
        FpT aliased = a;
        EXPECT_EQ(FpT::squareRoot(aliased, aliased), c.square);
    }
}

}  // namespace
