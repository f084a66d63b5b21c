/*
 * Typed tests of the mcl_bn128 G1 and G2 point types, with group_traits supplying what differs
 * between them: the coordinate field, the text constructor arguments and the golden multiples from
 * curve_cases. Two notions of equality are used. operator== compares points as group elements,
 * while same_bits compares raw object bytes and so also pins the stored Jacobian form. rescaled
 * gives the same point in another Jacobian form, which the tests use to check equality, doubling,
 * normalisation and the curve check across forms. Further tests cover the zero point, negation,
 * the addition variants, batch normalisation, subgroup order, text parsing errors, the debug
 * addition trace and square roots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cybozu/exception.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "tests/curves/curve_cases.hpp"

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;
using mcl::bn::Fp;
using mcl::bn::Fp2;

// The base-field modulus as text. As a coordinate it is out of range and must be rejected.
const char* const kModulusQ = "21888242871839275222246405745257275088696311157297823662689037894645226208583";

libff::bigint<4> scalar(const char* decimal) {
    return libff::bigint<4>(decimal);
}

// What differs between the two groups: coordinate type, text constructor, golden table.
template <typename GroupT>
struct group_traits;

template <>
struct group_traits<mcl_bn128_G1> {
    using coordinate = Fp;
    // Any nonzero k gives a nonzero scale, which rescaled needs.
    static coordinate nonzero_scale(int k) { return Fp(k); }
    static std::vector<std::pair<std::string, mcl_bn128_G1>> golden_multiples() {
        std::vector<std::pair<std::string, mcl_bn128_G1>> cases;
        for (const auto& c : curve_cases::g1_multiples) {
            cases.emplace_back(c.k, mcl_bn128_G1(c.x, c.y, "1"));
        }
        return cases;
    }
    // A coordinate text placed at one position of the constructor, the others valid.
    static mcl_bn128_G1 construct_with(const std::string& text, int position) {
        // Starts from the G1 generator texts (1, 2, 1), so only the replaced position can be bad.
        std::string texts[3] = {"1", "2", "1"};
        texts[position] = text;
        return mcl_bn128_G1(texts[0], texts[1], texts[2]);
    }
    static constexpr int text_count = 3;
};

template <>
struct group_traits<mcl_bn128_G2> {
    using coordinate = Fp2;
    // c0 = k and c1 = k + 1 cannot both be zero, so the scale is never the zero element.
    static coordinate nonzero_scale(int k) { return Fp2(Fp(k), Fp(k + 1)); }
    static std::vector<std::pair<std::string, mcl_bn128_G2>> golden_multiples() {
        std::vector<std::pair<std::string, mcl_bn128_G2>> cases;
        for (const auto& c : curve_cases::g2_multiples) {
            cases.emplace_back(c.k, mcl_bn128_G2(c.x_c0, c.x_c1, c.y_c0, c.y_c1, "1", "0"));
        }
        return cases;
    }
    static mcl_bn128_G2 construct_with(const std::string& text, int position) {
        // The six texts are x and y as (c0, c1) pairs, then z as (1, 0). The test only looks at
        // whether parsing throws.
        std::string texts[6] = {"1", "2", "3", "4", "1", "0"};
        texts[position] = text;
        return mcl_bn128_G2(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
    }
    static constexpr int text_count = 6;
};

template <typename GroupT>
bool same_bits(const GroupT& a, const GroupT& b) {
    // Compares the bytes of the whole object, so two equal points held in different Jacobian forms
    // compare unequal here.
    return std::memcmp(&a, &b, sizeof(GroupT)) == 0;
}

// A Jacobian form of p other than the stored one: (x*l^2, y*l^3, z*l).
template <typename GroupT>
GroupT rescaled(const GroupT& p, int k) {
    using F = typename group_traits<GroupT>::coordinate;
    // The affine values are x/z² and y/z³, so scaling x, y and z by l², l³ and l leaves the point
    // unchanged.
    const F l = group_traits<GroupT>::nonzero_scale(k);
    F l2, l3;
    F::sqr(l2, l);
    F::mul(l3, l2, l);
    GroupT q = p;
    F::mul(q.pt.x, q.pt.x, l2);
    F::mul(q.pt.y, q.pt.y, l3);
    F::mul(q.pt.z, q.pt.z, l);
    return q;
}

template <typename GroupT>
class GroupTest : public ::testing::Test {};

using GroupTypes = ::testing::Types<mcl_bn128_G1, mcl_bn128_G2>;
TYPED_TEST_SUITE(GroupTest, GroupTypes);

TYPED_TEST(GroupTest, ScalarMultiplesMatchIndependentAffineValues) {
    // Each golden entry pairs a decimal scalar k with the affine point k·g, built with z = one.
    for (const auto& [k, expected] : group_traits<TypeParam>::golden_multiples()) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(expected.is_well_formed());
        TypeParam computed = libff::scalar_mul(TypeParam::one(), scalar(k.c_str()));
        EXPECT_EQ(computed, expected);
        // After normalising, the bytes must match the golden point, not merely compare equal to
        // it.
        computed.to_affine_coordinates();
        EXPECT_TRUE(same_bits(computed, expected)) << "normalised form is the affine point with z = one";
    }
}

TYPED_TEST(GroupTest, GeneratorHasOrderR) {
    const TypeParam g = TypeParam::one();
    EXPECT_FALSE(g.is_zero());
    // r·g is zero, 0·g is zero, and 1·g returns g byte for byte.
    EXPECT_TRUE(libff::scalar_mul(g, libff::mcl_bn128_modulus_r).is_zero());
    EXPECT_TRUE(libff::scalar_mul(g, libff::bigint<4>(0UL)).is_zero());
    EXPECT_TRUE(same_bits(libff::scalar_mul(g, libff::bigint<4>(1UL)), g));
}

TYPED_TEST(GroupTest, ZeroPointsAndNegation) {
    // Default construction gives all-zero bytes, which still counts as the zero point.
    const TypeParam all_zero;
    const TypeParam zero = TypeParam::zero();
    EXPECT_TRUE(all_zero.is_zero());
    EXPECT_TRUE(zero.is_zero());
    EXPECT_EQ(all_zero, zero);
    EXPECT_FALSE(same_bits(all_zero, zero)) << "zero() has y = one";

    // Negating zero() yields the all-zero form, which still compares equal to zero().
    EXPECT_TRUE(same_bits(-zero, all_zero));
    EXPECT_EQ(-zero, zero);

    const TypeParam p = TypeParam::random_element();
    const TypeParam sum = p + (-p);
    EXPECT_TRUE(sum.is_zero());
    EXPECT_TRUE((p - p).is_zero());
    // Adding zero on either side returns p in exactly the same form.
    EXPECT_TRUE(same_bits(p + zero, p));
    EXPECT_TRUE(same_bits(zero + p, p));
    EXPECT_TRUE(same_bits(all_zero.dbl(), all_zero));
    // Doubling either zero form returns the all-zero form.
    EXPECT_TRUE(same_bits(zero.dbl(), all_zero));
}

TYPED_TEST(GroupTest, AdditionNamesAgreeAndDoubleTheSameObject) {
    const TypeParam p = TypeParam::random_element();
    const TypeParam q = TypeParam::random_element();
    const TypeParam sum = p + q;
    // add, mixed_add and gpu_add each give the same bytes as operator+. Adding p to itself must
    // give the same bytes as dbl.
    EXPECT_TRUE(same_bits(p.add(q), sum));
    EXPECT_TRUE(same_bits(p.mixed_add(q), sum));
    EXPECT_TRUE(same_bits(p.gpu_add(q), sum));
    EXPECT_TRUE(same_bits(p.add(p), p.dbl()));
    // Equal points held in different Jacobian forms double too.
    EXPECT_EQ(p + rescaled(p, 5), p.dbl());
    EXPECT_EQ(p + q, q + p);
    EXPECT_EQ((p + q) + p, p + (q + p));
    // (p + q) − q returns p only up to Jacobian form, so the check uses == rather than same_bits.
    EXPECT_EQ((p + q) - q, p);
    EXPECT_NE(p, q);
}

TYPED_TEST(GroupTest, EqualityIgnoresJacobianScaling) {
    TypeParam p = TypeParam::random_element();
    // is_special is true for a normalised point. The checks that follow rely on p starting out
    // unnormalised.
    ASSERT_FALSE(p.is_special()) << "a random multiple is not normalised";
    for (int k : {2, 3, 1000}) {
        EXPECT_EQ(rescaled(p, k), p);
        // Rescaling must not make p compare equal to a different point such as 2p.
        EXPECT_NE(rescaled(p, k), p.dbl());
    }
    const TypeParam before = p;
    p.to_affine_coordinates();
    EXPECT_TRUE(p.is_special());
    EXPECT_EQ(p, before);

    TypeParam affine = p;
    affine.to_affine_coordinates();
    EXPECT_TRUE(same_bits(affine, p)) << "z = one is left unchanged";
    TypeParam zero = TypeParam::zero();
    zero.to_special();
    EXPECT_TRUE(same_bits(zero, TypeParam::zero())) << "a zero point is left unchanged";
}

TYPED_TEST(GroupTest, BatchNormalisationEqualsOneByOne) {
    std::vector<TypeParam> points;
    for (int i = 0; i < 7; ++i) {
        points.push_back(TypeParam::random_element());
    }
    points.push_back(TypeParam::one());
    // The generator is already affine and its rescaled copy is not, so the batch sees both cases.
    points.push_back(rescaled(TypeParam::one(), 9));
    std::vector<TypeParam> batch = points;
    // Normalises all the points together. Each result must equal, byte for byte, that point
    // normalised on its own.
    TypeParam::batch_to_special_all_non_zeros(batch);
    for (size_t i = 0; i < points.size(); ++i) {
        TypeParam single = points[i];
        single.to_affine_coordinates();
        EXPECT_TRUE(same_bits(batch[i], single)) << i;
    }
    std::vector<TypeParam> empty;
    // An empty vector is accepted and stays empty.
    TypeParam::batch_to_special_all_non_zeros(empty);
    EXPECT_TRUE(empty.empty());
}

TYPED_TEST(GroupTest, BatchNormalisationRefusesZeroPoints) {
    std::vector<TypeParam> points = {TypeParam::one(), TypeParam::zero()};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A zero point in the batch trips the library assertion. Its text is matched as a regex, hence
    // the escaped parentheses.
    EXPECT_DEATH(TypeParam::batch_to_special_all_non_zeros(points), "!el.isZero\\(\\)");
}

TYPED_TEST(GroupTest, RandomElementsAreInTheSubgroup) {
    const TypeParam p = TypeParam::random_element();
    const TypeParam q = TypeParam::random_element();
    EXPECT_TRUE(p.is_well_formed());
    EXPECT_FALSE(p.is_zero());
    EXPECT_NE(p, q);
    // random_element lands in the order-r subgroup, so r·p is zero.
    EXPECT_TRUE(libff::scalar_mul(p, libff::mcl_bn128_modulus_r).is_zero());
}

TYPED_TEST(GroupTest, WellFormedIsTheCurveEquation) {
    EXPECT_TRUE(TypeParam::one().is_well_formed());
    EXPECT_TRUE(rescaled(TypeParam::one(), 4).is_well_formed());
    // The all-zero default point passes the check too.
    EXPECT_TRUE(TypeParam().is_well_formed());

    TypeParam off_curve = TypeParam::one();
    // Setting y equal to x breaks the curve equation, and the point stays off the curve in any
    // Jacobian form.
    off_curve.pt.y = off_curve.pt.x;
    EXPECT_FALSE(off_curve.is_well_formed());
    EXPECT_FALSE(rescaled(off_curve, 4).is_well_formed());

    TypeParam zero_with_garbage = off_curve;
    // Clearing z marks the point as zero, and a zero point passes whatever x and y hold.
    zero_with_garbage.pt.z.clear();
    EXPECT_TRUE(zero_with_garbage.is_well_formed());
}

TYPED_TEST(GroupTest, TextConstructorRejectsBadCoordinates) {
    // The bad texts are the modulus itself, trailing letters, an invalid hex digit, the empty
    // string and two numbers separated by a space.
    const std::string bad_texts[] = {kModulusQ, "12a", "0x1g", "", "1 2"};
    for (int position = 0; position < group_traits<TypeParam>::text_count; ++position) {
        for (const std::string& text : bad_texts) {
            SCOPED_TRACE(position);
            SCOPED_TRACE(text);
            try {
                group_traits<TypeParam>::construct_with(text, position);
                ADD_FAILURE() << "no exception";
            } catch (const cybozu::Exception& e) {
                // Every failure reports the same mcl load error, whatever the position or the
                // text.
                EXPECT_STREQ(e.what(), "fp:load:0");
            }
        }
    }
    // The largest coordinate, in every notation of the automatic mode, is accepted.
    EXPECT_NO_THROW(group_traits<TypeParam>::construct_with(
        "21888242871839275222246405745257275088696311157297823662689037894645226208582", 0));
    // Hex with a 0x prefix and a leading minus sign are accepted too. The text −1 becomes q − 1,
    // as the G1 test below shows.
    EXPECT_NO_THROW(group_traits<TypeParam>::construct_with("0x1f", 0));
    EXPECT_NO_THROW(group_traits<TypeParam>::construct_with("-1", 0));
}

TEST(G1Test, TextConstructorReadsTheGenerator) {
    const mcl_bn128_G1 g("1", "2", "1");
    EXPECT_EQ(g, mcl_bn128_G1::G1_one());
    EXPECT_TRUE(same_bits(g, mcl_bn128_G1::one()));
    // The 0x and 0b prefixes select hex and binary, so 0x1 and 0b10 give the generator's
    // coordinates.
    EXPECT_TRUE(same_bits(mcl_bn128_G1("0x1", "0b10", "1"), g));
    // Stored as read: no normalisation of a Jacobian form.
    const mcl_bn128_G1 jacobian("4", "16", "2");
    // Worked example: (4, 16, 2) is (1·2², 2·2³, 2), the generator (1, 2) scaled by 2. So it
    // equals g while keeping z = 2.
    EXPECT_EQ(jacobian, g);
    EXPECT_EQ(jacobian.pt.z, Fp(2));
    // The text −1 is stored with the same bytes as q − 1.
    EXPECT_TRUE(same_bits(
        mcl_bn128_G1("-1", "2", "1"),
        mcl_bn128_G1("21888242871839275222246405745257275088696311157297823662689037894645226208582", "2",
                     "1")));
}

TEST(G2Test, TextConstructorReadsTheGenerator) {
    const mcl_bn128_G2 g("10857046999023057135944570762232829481370756359578518086990519993285655852781",
                         "11559732032986387107991004021392285783925812861821192530917403151452391805634",
                         "8495653923123431417604973247489272438418190587263600148770280649306958101930",
                         "4082367875863433681332203403145435568316851327593401208105741076214120093531", "1",
                         "0");
    // The last two texts give z = (1, 0), which is one, so the bytes equal the stored generator.
    EXPECT_TRUE(same_bits(g, mcl_bn128_G2::G2_one()));
    EXPECT_EQ(g, mcl_bn128_G2::one());
    EXPECT_EQ(g.pt.x.c1.getStr(),
              "11559732032986387107991004021392285783925812861821192530917403151452391805634");
}

TEST(G2Test, TwistPointsOutsideTheSubgroupAreWellFormed) {
    const auto& t = curve_cases::twist_point_outside_subgroup;
    // This point is on the twist curve but not in the subgroup. The well-formed check tests only
    // the curve equation, and r·p is not zero.
    const mcl_bn128_G2 p(t[0], t[1], t[2], t[3], "1", "0");
    EXPECT_TRUE(p.is_well_formed());
    EXPECT_FALSE(libff::scalar_mul(p, libff::mcl_bn128_modulus_r).is_zero());
}

TEST(G2Test, DebugAdditionComputesTheSameSum) {
    const mcl_bn128_G2 p = mcl_bn128_G2::random_element();
    const mcl_bn128_G2 q = mcl_bn128_G2::random_element();
    ::testing::internal::CaptureStdout();
    // add_debug prints its steps as it computes. The three calls cover distinct points, doubling
    // and adding zero.
    const mcl_bn128_G2 sum = p.add_debug(q);
    const mcl_bn128_G2 doubled = p.add_debug(p);
    const mcl_bn128_G2 with_zero = p.add_debug(mcl_bn128_G2::zero());
    const std::string trace = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(same_bits(sum, p + q));
    EXPECT_TRUE(same_bits(doubled, p.dbl()));
    EXPECT_TRUE(same_bits(with_zero, p));
    // The trace must start with the first call's opening lines and must contain the step 5 marker
    // and a doubling call.
    EXPECT_EQ(trace.find("0 0\ncall addJacobi\n1:\n"), 0u) << trace;
    EXPECT_NE(trace.find("5:\n"), std::string::npos);
    EXPECT_NE(trace.find("call dblNoVerifyInf\n"), std::string::npos);
}

TEST(GroupSqrtTest, RootsSquareBack) {
    const Fp a(12345);
    Fp square;
    Fp::sqr(square, a);
    // sqrt returns one of the two roots of the square, so the test squares the result back rather
    // than comparing it with a.
    const Fp root = mcl_bn128_G1::sqrt(square);
    EXPECT_EQ(root * root, square);

    const Fp2 b(Fp(7), Fp(11));
    const Fp2 b_square = b * b;
    const Fp2 root2 = mcl_bn128_G2::sqrt(b_square);
    EXPECT_EQ(root2 * root2, b_square);

    // q = 3 mod 4, so -1 is no square.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A non-square fails the library's invariant check and aborts, which the death test expects.
    EXPECT_DEATH(mcl_bn128_G1::sqrt(-Fp::one()), "invariant violated: ok");
}

}  // namespace
