#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace {

template <typename FieldT>
class FieldProperties : public ::testing::Test {};

typedef ::testing::Types<libff::mcl_bn128_Fr, libff::mcl_bn128_Fq> BothFields;
TYPED_TEST_SUITE(FieldProperties, BothFields);

TYPED_TEST(FieldProperties, SmallConstantsBehave) {
    typedef TypeParam F;
    EXPECT_TRUE(F(0).is_zero());
    EXPECT_EQ(F(0), F::zero());
    EXPECT_TRUE((F(-1) + F::one()).is_zero());
    EXPECT_EQ(F(2) * F(3), F(6));
    EXPECT_EQ(F(2) - F(5), F(-3));
    EXPECT_EQ(-F(7), F(-7));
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
        EXPECT_EQ(a + (-a), F::zero());
        EXPECT_EQ(a.squared(), a * a);
        if (!a.is_zero()) {
            EXPECT_EQ(a * a.inverse(), F::one());
            EXPECT_EQ(a.inverse().inverse(), a);
        }
        EXPECT_EQ(a.squared().sqrt().squared(), a.squared());
        EXPECT_EQ(F(a.as_bigint()), a);
    }
}

}  // namespace
