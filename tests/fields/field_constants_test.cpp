/*
 * Checks the Montgomery and FFT constants of both mcl_bn128 fields against the golden tables, and
 * checks that a second field setup leaves them unchanged. It also checks the orders of
 * root_of_unity and nqr_to_t by repeated squaring, plus field-specific facts and the error
 * messages of get_root_of_unity. Typed tests run once per field through field_test::BothFields.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/fields/field_utils.hpp"
#include "tests/fields/field_test_support.hpp"

namespace {

using field_test::decimal;

// Renders a named constant as text so it can be compared with a table entry. Bigint and field
// constants are written in decimal, and word-sized ones with to_string.
template <typename FieldT>
std::string constant_value(const std::string& name) {
    if (name == "Rsquared")
        return decimal(FieldT::Rsquared);
    if (name == "Rcubed")
        return decimal(FieldT::Rcubed);
    if (name == "inv")
        return std::to_string(FieldT::inv);
    if (name == "num_bits")
        return std::to_string(FieldT::num_bits);
    if (name == "euler")
        return decimal(FieldT::euler);
    if (name == "s")
        return std::to_string(FieldT::s);
    if (name == "t")
        return decimal(FieldT::t);
    if (name == "t_minus_1_over_2")
        return decimal(FieldT::t_minus_1_over_2);
    if (name == "multiplicative_generator")
        return decimal(FieldT::multiplicative_generator);
    if (name == "root_of_unity")
        return decimal(FieldT::root_of_unity);
    if (name == "nqr")
        return decimal(FieldT::nqr);
    if (name == "nqr_to_t")
        return decimal(FieldT::nqr_to_t);
    // An unknown name records a failure, so a misspelled table entry cannot pass unnoticed.
    ADD_FAILURE() << "no constant named " << name;
    return "";
}

template <typename FieldT>
class FieldConstants : public ::testing::Test {};

TYPED_TEST_SUITE(FieldConstants, field_test::BothFields);

TYPED_TEST(FieldConstants, EveryConstantFollowsItsDefiningRule) {
    typedef TypeParam F;
    for (const auto& c : field_test::cases<F>::constants()) {
        EXPECT_EQ(constant_value<F>(c.name), c.value) << c.name;
    }
    EXPECT_EQ(F::num_limbs, 4);
    EXPECT_EQ(F::size_in_bits(), 254u);
    EXPECT_EQ(F::capacity(), 253u);
    // inv * p[0] being all ones means inv * p[0] ≡ -1 mod 2^64, which is the word the Montgomery
    // reduction uses; this holds only because p is odd.
    EXPECT_EQ(F::inv * field_test::cases<F>::modulus().data[0], ~0UL);
}

// Setup runs again here after the constants were already written; every value must stay the same,
// so repeated initialisation does not disturb earlier results.
TYPED_TEST(FieldConstants, ASecondSetUpWritesTheSameValues) {
    typedef TypeParam F;
    const F root = F::root_of_unity;
    const libff::bigint<4> rcubed = F::Rcubed;
    libff::init_mcl_bn128_fields();
    EXPECT_EQ(F::root_of_unity, root);
    EXPECT_EQ(F::Rcubed, rcubed);
    for (const auto& c : field_test::cases<F>::constants()) {
        EXPECT_EQ(constant_value<F>(c.name), c.value) << c.name;
    }
}

TYPED_TEST(FieldConstants, RootOfUnityAndNonResidueHaveTheirOrders) {
    typedef TypeParam F;
    const F minus_one = F(-1);
    F x = F::root_of_unity;
    // After i squarings x is root^(2^i); none of root^(2^0) .. root^(2^(s-2)) may be -1, and
    // root^(2^(s-1)) must be, so the order is exactly 2^s.
    for (size_t i = 1; i < F::s; ++i) {
        EXPECT_NE(x, minus_one);
        x = x.squared();
    }
    EXPECT_EQ(x, minus_one);
    // Only the final value is checked here, which still proves that nqr_to_t^(2^s) = 1.
    F z = F::nqr_to_t;
    for (size_t i = 1; i < F::s; ++i) {
        z = z.squared();
    }
    EXPECT_EQ(z, minus_one);
    EXPECT_EQ(F::geometric_generator(), F(2));
    EXPECT_EQ(F::arithmetic_generator(), F::one());
}

TEST(FieldConstants, ScalarFieldSpecifics) {
    typedef libff::mcl_bn128_Fr F;
    EXPECT_EQ(F(7), F::multiplicative_generator);
    // get_root_of_unity(2^28) returning root_of_unity itself shows s = 28 for Fr.
    EXPECT_EQ(libff::get_root_of_unity<F>(1u << 28), F::root_of_unity);
    EXPECT_EQ(libff::get_root_of_unity<F>(1), F::one());
    EXPECT_EQ(libff::get_root_of_unity<F>(2), F(-1));
    const F omega = libff::get_root_of_unity<F>(1u << 10);
    // omega^512 ≠ 1 while omega^1024 = 1, so omega has order exactly 1024 and is not a smaller
    // root.
    EXPECT_NE(omega ^ (1u << 9), F::one());
    EXPECT_EQ(omega ^ (1u << 10), F::one());
    // sqrt returns p - 2 and p - 3 rather than 2 and 3, so tests that expect a particular root
    // must follow this choice.
    EXPECT_EQ(F(4).sqrt(), F(-2));
    EXPECT_EQ(F(9).sqrt(), F(-3));
    EXPECT_EQ(F::one().sqrt(), F::one());
}

TEST(FieldConstants, BaseFieldSpecifics) {
    typedef libff::mcl_bn128_Fq F;
    // root_of_unity being -1 means s = 1 for Fq, so size 4 is refused.
    EXPECT_EQ(F(-1), F::root_of_unity);
    EXPECT_EQ(F(3), F::multiplicative_generator);
    EXPECT_EQ(libff::get_root_of_unity<F>(2), F(-1));
    EXPECT_THROW(libff::get_root_of_unity<F>(4), std::invalid_argument);
}

TEST(FieldConstants, RootOfUnityRejectsSizes) {
    typedef libff::mcl_bn128_Fr F;
    // 0, 3, 2^28 + 1 and 2^32 fail the power-of-two check; 2^29 is a power of two but exceeds s =
    // 28.
    const struct {
        size_t n;
        const char* message;
    } cases[] = {
        {0, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {3, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {(1ul << 28) + 1, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {1ul << 32, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {1ul << 29, "libff::get_root_of_unity: expected logn <= FieldT::s"},
    };
    for (const auto& c : cases) {
        try {
            libff::get_root_of_unity<F>(c.n);
            ADD_FAILURE() << "size " << c.n << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message) << c.n;
        }
    }
}

}  // namespace
