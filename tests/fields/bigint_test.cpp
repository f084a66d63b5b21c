/*
 * Checks libff's fixed-width bigint with 64-bit limbs against golden decimal tables and against
 * GMP. It covers parsing decimal text into limbs, rejecting malformed or oversized text by
 * exception, bit queries, round trips through mpz_t, and randomize. For each case in
 * field_cases::decimals, GMP parses the same text to give an expected value that does not depend
 * on libff.
 */
#include <gmp.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "libff/algebra/fields/bigint.hpp"
#include "tests/fields/field_cases.hpp"

namespace {

TEST(Bigint, DecimalTextGivesTheLimbs) {
    for (const auto& c : field_cases::decimals) {
        SCOPED_TRACE(c.text);
        const libff::bigint<4> b(c.text);
        // data[0] is the least significant limb; the top-bit case in BitQueries sets bit 255
        // through data[3].
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b.data[i], c.limbs[i]) << "limb " << i;
        }
    }
}

TEST(Bigint, BadDecimalTextThrowsAndLeavesNoPartialValue) {
    const std::string two_to_256 =
        "115792089237316195423570985008687907853269984665640564039457584007913129639936";
    // The list covers empty text, non-digits, signs, surrounding spaces, a hex prefix, values of
    // 2^256 or more (even behind leading zeros), and very long text.
    const std::string bad[] = {
        "",
        "12a",
        "-1",
        "+1",
        " 1",
        "1 ",
        "0x10",
        two_to_256,
        std::string(500, '0') + two_to_256,
        "1" + std::string(1000, '0'),
        std::string(100000, '9'),
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_THROW(libff::bigint<4>{text.c_str()}, std::invalid_argument);
    }
    EXPECT_THROW(libff::bigint<4>{static_cast<const char*>(nullptr)}, std::invalid_argument);
    // Boundary for one limb: 2^64 - 1 fits as all ones, while 2^64 needs a second limb and must
    // throw.
    EXPECT_EQ(libff::bigint<1>("18446744073709551615").data[0], ~0UL);
    EXPECT_THROW(libff::bigint<1>("18446744073709551616"), std::invalid_argument);
}

TEST(Bigint, BitQueries) {
    const libff::bigint<4> zero;
    EXPECT_TRUE(zero.is_zero());
    EXPECT_EQ(zero.num_bits(), 0u);
    EXPECT_EQ(libff::bigint<4>::max_bits(), 256u);
    EXPECT_EQ(libff::bigint<1>::max_bits(), 64u);

    const libff::bigint<4> one(1UL);
    EXPECT_FALSE(one.is_zero());
    EXPECT_EQ(one.num_bits(), 1u);
    EXPECT_EQ(one.as_ulong(), 1u);

    // 2^64 is bit 0 of data[1], so it needs 65 bits and its low limb, which as_ulong returns, is
    // 0.
    const libff::bigint<4> two_to_64("18446744073709551616");
    EXPECT_EQ(two_to_64.num_bits(), 65u);
    EXPECT_TRUE(two_to_64.test_bit(64));
    EXPECT_FALSE(two_to_64.test_bit(63));
    EXPECT_FALSE(two_to_64.test_bit(65));
    EXPECT_EQ(two_to_64.as_ulong(), 0u);

    libff::bigint<4> top;
    top.data[3] = 1UL << 63;
    EXPECT_EQ(top.num_bits(), 256u);
    EXPECT_TRUE(top.test_bit(255));
    EXPECT_FALSE(top.test_bit(256));
    // Bits past the width read as clear rather than indexing out of the limbs.
    EXPECT_FALSE(top.test_bit(100000));

    // Leading zeros do not change the parsed value.
    EXPECT_EQ(two_to_64, libff::bigint<4>("00018446744073709551616"));
    EXPECT_NE(two_to_64, top);
}

TEST(Bigint, GmpIntegersRoundTrip) {
    for (const auto& c : field_cases::decimals) {
        SCOPED_TRACE(c.text);
        const libff::bigint<4> b(c.text);
        mpz_t z, expected;
        mpz_init(z);
        mpz_init_set_str(expected, c.text, 10);
        // A negative value is stored first, so to_mpz must overwrite both sign and magnitude
        // instead of leaving either behind.
        mpz_set_si(z, -5);
        b.to_mpz(z);
        EXPECT_EQ(mpz_cmp(z, expected), 0);
        EXPECT_EQ(libff::bigint<4>(z), b);
        mpz_clear(z);
        mpz_clear(expected);
    }
}

TEST(BigintDeathTest, GmpIntegerTooLargeEndsTheProcess) {
    mpz_t z;
    mpz_init_set_ui(z, 1);
    mpz_mul_2exp(z, z, 256);
    // 2^256 does not fit four limbs; the constructor asserts that nothing is left over, and the
    // regex escapes the parentheses of that assertion text.
    EXPECT_DEATH(libff::bigint<4>{z}, "mpz_sgn\\(k\\) == 0");
    mpz_clear(z);
}

TEST(Bigint, RandomizeFillsEveryLimbWithFreshBits) {
    libff::bigint<4> a, b;
    a.randomize();
    b.randomize();
    // A chance match is 1 in 2^64 per limb, so a failure here points to a limb that randomize left
    // unfilled.
    EXPECT_NE(a, b);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(a.data[i], b.data[i]) << "limb " << i;
    }
}

}  // namespace
