/*
 * Runs the same point-arithmetic checks on G1 and G2 through a typed test suite, then adds
 * group-specific checks against expected multiples, the G2 Frobenius map, gpu_add, mul_by_b and
 * printing. Points use Jacobian coordinates: rescaled builds another coordinate triple for the
 * same point, using the field element five from scale_factor. The tests rely on this freedom.
 * Addition, equality, doubling and normalisation must behave the same whichever triple represents
 * a point, including a zero point with arbitrary X and Y. Normalisation to special form (Z equal
 * to one, or (0, 1, 0) for zero) is checked both singly and in batch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"
#include "tests/alt_bn128/alt_bn128_test_support.hpp"

namespace {

using libff::alt_bn128_Fq;
using libff::alt_bn128_Fq2;
using libff::alt_bn128_G1;
using libff::alt_bn128_G2;
using libff::bigint;
using namespace alt_bn128_test;

// The same point with its coordinates scaled by lambda^2, lambda^3, lambda.
template <typename PointT, typename FieldT>
PointT rescaled(const PointT& p, const FieldT& lambda) {
    // (X, Y, Z) and (λ²X, λ³Y, λZ) are the same Jacobian point. With λ = 2 the generator (1, 2, 1)
    // becomes (4, 16, 2), as the print test shows.
    const FieldT lambda2 = lambda.squared();
    return PointT(p.X * lambda2, p.Y * (lambda2 * lambda), p.Z * lambda);
}

template <typename PointT>
class AltBn128Group : public ::testing::Test {};

using Groups = ::testing::Types<alt_bn128_G1, alt_bn128_G2>;
// Each TYPED_TEST below is instantiated once for G1 and once for G2.
TYPED_TEST_SUITE(AltBn128Group, Groups);

template <typename PointT>
typename std::remove_reference<decltype(PointT().X)>::type scale_factor() {
    typedef typename std::remove_reference<decltype(PointT().X)>::type FieldT;
    return FieldT::one() + FieldT::one() + FieldT::one() + FieldT::one() + FieldT::one();
}

TYPED_TEST(AltBn128Group, EveryAdditionHandlesZeroDoublingAndInverse) {
    typedef TypeParam G;
    const G p = G::one().dbl() + G::one();  // 3P, not special
    G special = p;
    special.to_affine_coordinates();
    const G zero = G::zero();
    // Rescaling zero by 5 leaves Z at zero but changes X and Y, giving a zero whose coordinates
    // differ from G::zero().
    const G other_zero = rescaled(G::zero(), scale_factor<G>());

    struct Sum {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing and so
        // convert to it.
        G (*add)(const G&, const G&);
    };
    const Sum sums[] = {
        {"operator+", [](const G& a, const G& b) { return a + b; }},
        {"add", [](const G& a, const G& b) { return a.add(b); }},
        {"mixed_add",
         [](const G& a, const G& b) {
             // mixed_add takes its argument in special form, so the second operand is normalised
             // first; for zero this gives (0, 1, 0).
             G b_special = b;
             b_special.to_affine_coordinates();
             return a.mixed_add(b_special);
         }},
    };
    for (const Sum& sum : sums) {
        SCOPED_TRACE(sum.name);
        // Each way of adding must handle zero on either side, two differently stored zeros,
        // doubling, equal points in different coordinates, a point plus its negative, and a
        // general sum: 3P + P = 4P.
        EXPECT_EQ(sum.add(zero, p), p);
        EXPECT_EQ(sum.add(p, zero), p);
        EXPECT_EQ(sum.add(other_zero, zero), zero);
        EXPECT_EQ(sum.add(p, p), p.dbl());
        EXPECT_EQ(sum.add(rescaled(p, scale_factor<G>()), p), p.dbl());
        EXPECT_TRUE(sum.add(p, -p).is_zero());
        EXPECT_EQ(sum.add(p, G::one()), G::one().dbl().dbl());
        EXPECT_TRUE(sum.add(p, G::one()).is_well_formed());
    }
    // Subtraction gives 3P - P = 2P, and P - P is zero.
    EXPECT_EQ(p - G::one(), G::one().dbl());
    EXPECT_TRUE((p - p).is_zero());
}

TYPED_TEST(AltBn128Group, EqualityIgnoresScalingAndZeroCoordinates) {
    typedef TypeParam G;
    const G p = G::one().dbl();
    // Equality compares points, not coordinate triples, so the rescaled copy of 2P equals 2P.
    EXPECT_EQ(rescaled(p, scale_factor<G>()), p);
    EXPECT_NE(p, G::one());
    EXPECT_NE(p, G::zero());
    EXPECT_NE(G::zero(), p);
    G odd_zero = p;
    // Setting only Z to zero keeps the X and Y of 2P, yet the point must equal zero.
    odd_zero.Z = decltype(odd_zero.Z)::zero();
    EXPECT_EQ(odd_zero, G::zero());
    // dbl() of zero does not touch its coordinates
    const G doubled = odd_zero.dbl();
    EXPECT_EQ(doubled.X, odd_zero.X);
    EXPECT_EQ(doubled.Y, odd_zero.Y);
    EXPECT_TRUE(doubled.Z.is_zero());
    // a default-constructed point is zero
    EXPECT_TRUE(G().is_zero());
}

TYPED_TEST(AltBn128Group, NormalisationToSpecialForm) {
    typedef TypeParam G;
    typedef typename std::remove_reference<decltype(G().X)>::type FieldT;
    // This zero starts with non-trivial X and Y, and normalising must reset it to (0, 1, 0).
    G zero = rescaled(G::one(), scale_factor<G>());
    zero.Z = FieldT::zero();
    zero.to_affine_coordinates();
    EXPECT_EQ(zero.X, FieldT::zero());
    EXPECT_EQ(zero.Y, FieldT::one());
    EXPECT_EQ(zero.Z, FieldT::zero());
    EXPECT_TRUE(zero.is_special());

    // 5P comes out of an addition with Z other than one, so is_special starts false.
    G p = G::one().dbl().dbl() + G::one();
    const G original = p;
    EXPECT_FALSE(p.is_special());
    // to_special must set Z to one without changing the point. A later to_affine_coordinates on
    // the special point keeps X and Y.
    p.to_special();
    EXPECT_TRUE(p.is_special());
    EXPECT_EQ(p.Z, FieldT::one());
    EXPECT_EQ(p, original);
    const G again = p;
    p.to_affine_coordinates();
    EXPECT_EQ(p.X, again.X);
    EXPECT_EQ(p.Y, again.Y);

    // The batch call also receives a zero, despite the name. Every entry, the zero included, must
    // end up special and equal to its old value, and the zero gets Y = 1.
    std::vector<G> points{original, G::zero(), rescaled(G::one(), scale_factor<G>()), original.dbl()};
    const std::vector<G> before = points;
    G::batch_to_special_all_non_zeros(points);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(points[i].is_special()) << i;
        EXPECT_EQ(points[i], before[i]) << i;
    }
    EXPECT_EQ(points[1].Y, FieldT::one());
    std::vector<G> empty;
    // An empty vector is accepted.
    G::batch_to_special_all_non_zeros(empty);
    EXPECT_TRUE(empty.empty());
}

TYPED_TEST(AltBn128Group, GeneratorHasOrderR) {
    typedef TypeParam G;
    // r times the generator is zero, so the generator's order divides r. A random element must lie
    // on the curve and obey the same rule.
    EXPECT_TRUE(scalar_multiple(libff::alt_bn128_modulus_r, G::one()).is_zero());
    const G random = G::random_element();
    EXPECT_TRUE(random.is_well_formed());
    EXPECT_TRUE(scalar_multiple(libff::alt_bn128_modulus_r, random).is_zero());
}

TEST(AltBn128G1, MultiplesMatchPythonValues) {
    for (const G1Case& c : kG1Cases) {
        // Each table entry gives k and the affine coordinates of k times the generator, so the
        // result is normalised before X and Y are compared.
        alt_bn128_G1 p = scalar_multiple(bigint<4>(c.k), alt_bn128_G1::one());
        EXPECT_TRUE(p.is_well_formed());
        p.to_affine_coordinates();
        EXPECT_EQ(p.X, fq(c.x)) << c.k;
        EXPECT_EQ(p.Y, fq(c.y)) << c.k;
    }
}

TEST(AltBn128G2, MultiplesMatchPythonValues) {
    for (const G2Case& c : kG2Cases) {
        alt_bn128_G2 p = scalar_multiple(bigint<4>(c.k), alt_bn128_G2::one());
        EXPECT_TRUE(p.is_well_formed());
        p.to_affine_coordinates();
        EXPECT_EQ(p.X, fq2(c.x)) << c.k;
        EXPECT_EQ(p.Y, fq2(c.y)) << c.k;
    }
}

TEST(AltBn128G1, PointOffTheCurveIsNotWellFormed) {
    // (1, 1) is not on G1 and the G2 point with all coordinates one is not on the twist, while
    // zero counts as well formed.
    EXPECT_FALSE(alt_bn128_G1(alt_bn128_Fq(1), alt_bn128_Fq(1), alt_bn128_Fq::one()).is_well_formed());
    EXPECT_TRUE(alt_bn128_G1::zero().is_well_formed());
    EXPECT_FALSE(
        alt_bn128_G2(alt_bn128_Fq2::one(), alt_bn128_Fq2::one(), alt_bn128_Fq2::one()).is_well_formed());
}

TEST(AltBn128G2, FrobeniusIsMultiplicationByQ) {
    const alt_bn128_G2 q_times = scalar_multiple(libff::alt_bn128_modulus_q, alt_bn128_G2::one());
    // mul_by_q must equal scalar multiplication by q. For the generator the result already has Z
    // equal to one, and zero maps to zero.
    EXPECT_EQ(alt_bn128_G2::one().mul_by_q(), q_times);
    EXPECT_EQ(alt_bn128_G2::one().mul_by_q().Z, alt_bn128_Fq2::one());
    const alt_bn128_G2 p = alt_bn128_G2::one().dbl() + alt_bn128_G2::one();
    EXPECT_EQ(p.mul_by_q(), scalar_multiple(libff::alt_bn128_modulus_q, p));
    EXPECT_TRUE(alt_bn128_G2::zero().mul_by_q().is_zero());
}

TEST(AltBn128G2, GpuAddIsOperatorPlus) {
    const alt_bn128_G2 p = alt_bn128_G2::one().dbl();
    const alt_bn128_G2 q = p.dbl() + alt_bn128_G2::one();
    // The pairs cover a general sum, doubling, a point plus its negative, and zero on either side.
    const alt_bn128_G2 pairs[][2] = {
        {p, q}, {p, p}, {p, -p}, {alt_bn128_G2::zero(), q}, {q, alt_bn128_G2::zero()}};
    for (const auto& pair : pairs) {
        const alt_bn128_G2 expected = pair[0] + pair[1];
        const alt_bn128_G2 actual = pair[0].gpu_add(pair[1]);
        // Coordinates are compared one by one. This is stricter than point equality: gpu_add must
        // give the very triple operator+ gives.
        EXPECT_EQ(actual.X, expected.X);
        EXPECT_EQ(actual.Y, expected.Y);
        EXPECT_EQ(actual.Z, expected.Z);
    }
}

TEST(AltBn128G2, MulByBMultipliesEachComponentByMinusThree) {
    const alt_bn128_Fq2 e(alt_bn128_Fq(5), alt_bn128_Fq(11));
    // (5, 11) times -3 gives (-15, -33).
    EXPECT_EQ(alt_bn128_G2::mul_by_b(e), alt_bn128_Fq2(-alt_bn128_Fq(15), -alt_bn128_Fq(33)));
}

std::string captured_print(void (*print)()) {
    ::testing::internal::CaptureStdout();
    print();
    // Flushing moves text held in the stdio buffer into the capture before it ends; otherwise the
    // printed output could be missing.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST(AltBn128Groups, PrintForms) {
    // Zero prints as O in both forms. print shows affine coordinates, here (1, 2) from the stored
    // (4, 16, 2), while print_coordinates shows the stored triple. Fq2 elements print as c1*z +
    // c0.
    EXPECT_EQ(captured_print([] { alt_bn128_G1::zero().print(); }), "O\n");
    EXPECT_EQ(captured_print([] { alt_bn128_G2::zero().print_coordinates(); }), "O\n");
    EXPECT_EQ(captured_print([] { rescaled(alt_bn128_G1::one(), alt_bn128_Fq(2)).print(); }), "(1 , 2)\n");
    EXPECT_EQ(captured_print([] { rescaled(alt_bn128_G1::one(), alt_bn128_Fq(2)).print_coordinates(); }),
              "(4 : 16 : 2)\n");
    EXPECT_EQ(captured_print([] {
                  alt_bn128_G2(alt_bn128_Fq2(alt_bn128_Fq(1), alt_bn128_Fq(2)),
                               alt_bn128_Fq2(alt_bn128_Fq(3), alt_bn128_Fq(4)), alt_bn128_Fq2::one())
                      .print();
              }),
              "(2*z + 1 , 4*z + 3)\n");
    EXPECT_EQ(captured_print([] {
                  alt_bn128_G2(alt_bn128_Fq2(alt_bn128_Fq(1), alt_bn128_Fq(2)),
                               alt_bn128_Fq2(alt_bn128_Fq(3), alt_bn128_Fq(4)),
                               alt_bn128_Fq2(alt_bn128_Fq(5), alt_bn128_Fq(6)))
                      .print_coordinates();
              }),
              "(2*z + 1 : 4*z + 3 : 6*z + 5)\n");
}

}  // namespace
