/*
 * Checks algebraic laws of both fields on small constants and random elements, and inverts
 * Montgomery forms of every limb shape. It also checks that random elements are below p and
 * distinct, checks the plain 32-byte layout, and checks that inverting zero stops the process.
 */
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "tests/fields/field_test_support.hpp"

namespace {

template <typename FieldT>
class FieldProperties : public ::testing::Test {};

TYPED_TEST_SUITE(FieldProperties, field_test::BothFields);

TYPED_TEST(FieldProperties, SmallConstants) {
    typedef TypeParam F;
    EXPECT_TRUE(F(0).is_zero());
    EXPECT_EQ(F(0), F::zero());
    EXPECT_TRUE((F(-1) + F::one()).is_zero());
    EXPECT_EQ(F(2) * F(3), F(6));
    EXPECT_EQ(F(2) - F(5), F(-3));
    EXPECT_EQ(-F(7), F(-7));
    EXPECT_TRUE((-F::zero()).is_zero());
    EXPECT_EQ(F::one().inverse(), F::one());
    // x^0 is 1 for every x, zero included.
    EXPECT_EQ(F::random_element() ^ 0UL, F::one());
    EXPECT_EQ(F::zero() ^ 0UL, F::one());
    EXPECT_TRUE((F::zero() ^ 3UL).is_zero());
    EXPECT_TRUE(F::zero().sqrt().is_zero());
}

TYPED_TEST(FieldProperties, RandomElementsObeyTheFieldLaws) {
    typedef TypeParam F;
    for (int round = 0; round < 50; ++round) {
        const F a = F::random_element();
        const F b = F::random_element();
        const F c = F::random_element();
        EXPECT_EQ((a * b) * c, a * (b * c));
        EXPECT_EQ(a * (b + c), a * b + a * c);
        EXPECT_EQ(a + b - b, a);
        EXPECT_EQ(a - b, -(b - a));
        EXPECT_EQ(a + (-a), F::zero());
        if (!a.is_zero()) {
            EXPECT_EQ(a * a.inverse(), F::one());
            EXPECT_EQ(a.inverse().inverse(), a);
        }
        // sqrt may return either root, so its result is squared again before comparing.
        EXPECT_EQ(a.squared().sqrt().squared(), a.squared());
        EXPECT_EQ(F(a.as_bigint()), a);
        EXPECT_EQ((a ^ 5UL), a * a * a * a * a);
    }
}

// The extended gcd sees the Montgomery form itself: forms with zero top limbs, and forms next to p.
TYPED_TEST(FieldProperties, InverseOfEveryShapeOfMontgomeryForm) {
    // Values are written straight into mont_repr, skipping the constructor, so the inverse sees
    // these exact forms.
    typedef TypeParam F;
    const libff::bigint<4>& p = field_test::cases<F>::modulus();
    std::vector<F> elements;
    for (mp_limb_t low : {1UL, 2UL, 7UL, ~0UL}) {
        for (int top = 0; top < 4; ++top) {
            F x;
            x.mont_repr.data[top] = low;
            // Forms not below p, such as an all-ones top limb of a 254-bit modulus, are dropped.
            if (mpn_cmp(x.mont_repr.data, p.data, 4) < 0) {
                elements.push_back(x);
            }
        }
    }
    F below_p;
    below_p.mont_repr = p;
    // p is odd, so decrementing the low limb gives p - 1 with no borrow.
    below_p.mont_repr.data[0] -= 1;
    elements.push_back(below_p);
    for (const F& x : elements) {
        EXPECT_EQ(x * x.inverse(), F::one());
        EXPECT_LT(mpn_cmp(x.inverse().mont_repr.data, p.data, 4), 0);
    }
}

TYPED_TEST(FieldProperties, RandomElementsAreBelowTheModulusAndDiffer) {
    typedef TypeParam F;
    std::set<std::vector<mp_limb_t>> seen;
    for (int i = 0; i < 200; ++i) {
        const F x = F::random_element();
        EXPECT_LT(mpn_cmp(x.mont_repr.data, field_test::cases<F>::modulus().data, 4), 0);
        seen.insert(std::vector<mp_limb_t>(x.mont_repr.data, x.mont_repr.data + 4));
    }
    // 200 distinct forms out of 200 draws; a repeat would point to a weak or reused random source.
    EXPECT_EQ(seen.size(), 200u);
}

// Also checks that a value-initialised element is zero, which all-zero bytes must give.
TYPED_TEST(FieldProperties, ElementsArePlainThirtyTwoByteValues) {
    typedef TypeParam F;
    static_assert(std::is_trivially_copyable<F>::value, "copied as bytes into files and GPU buffers");
    static_assert(sizeof(F) == 32, "four limbs");
    const F zero_initialised{};
    EXPECT_TRUE(zero_initialised.is_zero());
}

TEST(FieldPropertiesDeathTest, InvertingZeroEndsTheProcess) {
    EXPECT_DEATH(libff::mcl_bn128_Fr::zero().inverse(), "!this->is_zero\\(\\)");
    EXPECT_DEATH(libff::mcl_bn128_Fq::zero().inverse(), "!this->is_zero\\(\\)");
}

}  // namespace
