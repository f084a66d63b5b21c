/*
 * Compares field arithmetic of both fields with golden results held as decimal text, including
 * operations whose result aliases an operand. It also covers reduction of arbitrary bigints,
 * construction from long, word-sized powers, square roots and non-residues, and the raw stream and
 * print output. Elements are built with element() and read back with decimal().
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "tests/fields/field_test_support.hpp"

namespace {

using field_test::decimal;
using field_test::element;

template <typename FieldT>
class FieldGolden : public ::testing::Test {};

TYPED_TEST_SUITE(FieldGolden, field_test::BothFields);

// Each byte becomes two lowercase hex digits, high nibble first, so raw stream bytes can be
// compared with a table string.
std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

TYPED_TEST(FieldGolden, ArithmeticMatchesPythonIntegers) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::binary()) {
        SCOPED_TRACE(std::string("a = ") + c.a + ", b = " + c.b);
        const F a = element<F>(c.a);
        const F b = element<F>(c.b);
        // Round-tripping a first shows that parsing and printing agree before any operation is
        // judged.
        EXPECT_EQ(decimal(a), c.a);
        EXPECT_EQ(decimal(a + b), c.sum);
        EXPECT_EQ(decimal(a - b), c.difference);
        EXPECT_EQ(decimal(-a), c.negation);
        EXPECT_EQ(decimal(a * b), c.product);
        EXPECT_EQ(decimal(a.squared()), c.square);
        EXPECT_EQ(decimal(a ^ b.as_bigint()), c.power);
        // The square root is taken of a square and compared with the table's root, since sqrt
        // picks one of the two roots.
        EXPECT_EQ(decimal(a.squared().sqrt()), c.root);
        // A table entry with no inverse, such as zero, skips both inverse checks.
        if (c.inverse != nullptr) {
            EXPECT_EQ(decimal(a.inverse()), c.inverse);
            F in_place = a;
            // invert changes the element in place and returns it, so both the return value and the
            // object are checked.
            EXPECT_EQ(decimal(in_place.invert()), c.inverse);
            EXPECT_EQ(decimal(in_place), c.inverse);
        }
        std::ostringstream raw;
        raw << a;
        EXPECT_EQ(hex_of(raw.str()), c.raw);
        EXPECT_EQ(a.as_ulong(), a.as_bigint().data[0]);
    }
}

TYPED_TEST(FieldGolden, CompoundOperatorsAcceptTheirOwnObject) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::binary()) {
        const F a = element<F>(c.a);
        F x = a;
        // Each compound operator takes its own object as the right operand, which must work even
        // though the operand changes while the result is written.
        x += x;
        EXPECT_EQ(x, a + a);
        x = a;
        x *= x;
        EXPECT_EQ(decimal(x), c.square);
        x = a;
        x -= x;
        EXPECT_TRUE(x.is_zero());
    }
}

TYPED_TEST(FieldGolden, ConstructionFromAnyBigintReduces) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::conversions()) {
        SCOPED_TRACE(c.value);
        const F x{libff::bigint<4>(c.value)};
        EXPECT_EQ(decimal(x), c.reduced);
        // The stored Montgomery form must end up strictly below p, not just congruent to the right
        // value.
        EXPECT_LT(mpn_cmp(x.mont_repr.data, field_test::cases<F>::modulus().data, 4), 0);
    }
}

TYPED_TEST(FieldGolden, ConstructionFromLong) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::longs()) {
        SCOPED_TRACE(c.x);
        // The is_unsigned flag decides how c.x is read, so the same long can give different
        // elements.
        EXPECT_EQ(decimal(F(c.x, c.is_unsigned)), c.value);
    }
}

TYPED_TEST(FieldGolden, PowersWithMachineWordExponents) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::powers()) {
        SCOPED_TRACE(std::string(c.base) + " ^ " + std::to_string(c.exponent));
        const F base = element<F>(c.base);
        EXPECT_EQ(decimal(base ^ c.exponent), c.result);
        // A word exponent and a one-limb bigint exponent through libff::power must agree.
        EXPECT_EQ(decimal(libff::power(base, libff::bigint<1>(c.exponent))), c.result);
    }
}

TYPED_TEST(FieldGolden, SquareRootsAndNonResidues) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::sqrts()) {
        SCOPED_TRACE(c.input);
        const F x = element<F>(c.input);
        // A missing root marks a non-residue, for which sqrt throws.
        if (c.root == nullptr) {
            EXPECT_THROW(x.sqrt(), std::invalid_argument);
        } else {
            EXPECT_EQ(decimal(x.sqrt()), c.root);
        }
    }
}

TYPED_TEST(FieldGolden, PrintWritesTheCanonicalDecimal) {
    typedef TypeParam F;
    const auto& c = field_test::cases<F>::binary().back();
    ::testing::internal::CaptureStdout();
    element<F>(c.a).print();
    F::zero().print();
    // print writes the canonical decimal and a newline; zero prints as 0.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c.a) + "\n0\n");
}

}  // namespace
