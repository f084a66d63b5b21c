/*
 * Tests the geometric and arithmetic sequence domains, whose points are 1, 2, 4, … and 0, 1, 2, …
 * rather than roots of unity. Their point tables and subproduct tree are built on first use, not
 * in the constructor. Shared checks from domain_checks.hpp compare each domain with the
 * definitions and check its length refusals; they are given the line the domain prints when it
 * transforms and the coset shift to use. Further tests look at the lazily built tables, the length
 * each iFFT returns, an arithmetic size that is not a power of two, and the constructor refusals.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain_checks.hpp"
#include "fft_test_support.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/arithmetic_sequence_domain.hpp"
#include "libfqfft/evaluation_domain/domains/geometric_sequence_domain.hpp"

namespace {

using fqfft_test::FieldT;
using Geometric = libfqfft::geometric_sequence_domain<FieldT>;
using Arithmetic = libfqfft::arithmetic_sequence_domain<FieldT>;

TEST(GeometricSequenceDomain, MatchesTheDefinitions) {
    // The sizes include 3, 5 and 33, because the geometric transforms accept sizes that are not
    // powers of two.
    for (size_t m : {2, 3, 5, 8, 16, 33}) {
        SCOPED_TRACE(m);
        Geometric domain(m);
        fqfft_test::check_domain_against_definitions(domain, "call geometric_sequence_domain...\n",
                                                     fqfft_test::CosetDivision::single_value,
                                                     FieldT::multiplicative_generator);
    }
    Geometric domain(8);
    fqfft_test::check_length_refusals(domain, "geometric", "call geometric_sequence_domain...\n");
}

TEST(GeometricSequenceDomain, TablesAreBuiltOnFirstUse) {
    Geometric domain(5);
    // Construction alone builds nothing: precomputed is false and points is empty until the first
    // element is requested.
    EXPECT_FALSE(domain.precomputed);
    EXPECT_TRUE(domain.points.empty());
    EXPECT_EQ(domain.get_domain_element(4), FieldT(16));
    EXPECT_TRUE(domain.precomputed);
    EXPECT_EQ(domain.points, (std::vector<FieldT>{FieldT(1), FieldT(2), FieldT(4), FieldT(8), FieldT(16)}));
    // point_products[i] is the product of points[0..i-1], so entry 4 is 1 * 2 * 4 * 8 = 64.
    EXPECT_EQ(domain.point_products,
              (std::vector<FieldT>{FieldT(1), FieldT(1), FieldT(2), FieldT(8), FieldT(64)}));

    // iFFT keeps trailing zero coefficients.
    std::vector<FieldT> constant(5, FieldT(7));
    testing::internal::CaptureStdout();
    domain.iFFT(constant);
    // iFFT prints a line, and the capture keeps it out of the test output.
    testing::internal::GetCapturedStdout();
    // A constant evaluates to 7 at every point, and the geometric iFFT returns all five
    // coefficients, including the zero ones.
    EXPECT_EQ(constant, (std::vector<FieldT>{FieldT(7), FieldT(0), FieldT(0), FieldT(0), FieldT(0)}));
}

TEST(ArithmeticSequenceDomain, MatchesTheDefinitions) {
    // The arithmetic sizes are powers of two, because its transforms refuse other sizes.
    for (size_t m : {2, 4, 8, 16, 32}) {
        SCOPED_TRACE(m);
        Arithmetic domain(m);
        fqfft_test::check_domain_against_definitions(domain, "call arithmetic_sequence_domain...\n",
                                                     fqfft_test::CosetDivision::single_value, -FieldT::one());
    }
    Arithmetic domain(8);
    fqfft_test::check_length_refusals(domain, "arithmetic", "call arithmetic_sequence_domain...\n");
}

TEST(ArithmeticSequenceDomain, TablesAreBuiltOnFirstUse) {
    Arithmetic domain(2);
    EXPECT_FALSE(domain.precomputed);
    // The generator stays zero until the tables are built.
    EXPECT_TRUE(domain.generator.is_zero());
    EXPECT_EQ(domain.get_domain_element(1), FieldT::one());
    EXPECT_TRUE(domain.precomputed);
    EXPECT_EQ(domain.generator, FieldT::one());
    EXPECT_EQ(domain.points, (std::vector<FieldT>{FieldT(0), FieldT(1)}));
    ASSERT_EQ(domain.subproduct_tree.size(), 2u);
    // Level 0 holds the linear factors x - 0 and x - 1 as coefficients from lowest to highest
    // degree; level 1 holds their product, x^2 - x.
    EXPECT_EQ(domain.subproduct_tree[0],
              (std::vector<std::vector<FieldT>>{{FieldT(0), FieldT(1)}, {FieldT(-1), FieldT(1)}}));
    EXPECT_EQ(domain.subproduct_tree[1],
              (std::vector<std::vector<FieldT>>{{FieldT(0), FieldT(-1), FieldT(1)}}));
}

TEST(ArithmeticSequenceDomain, InverseTransformDropsTrailingZeros) {
    Arithmetic domain(8);
    std::vector<FieldT> constant(8, FieldT(7));
    std::vector<FieldT> zeros(8, FieldT::zero());
    testing::internal::CaptureStdout();
    domain.iFFT(constant);
    domain.iFFT(zeros);
    testing::internal::GetCapturedStdout();
    // Unlike the geometric domain, the arithmetic iFFT trims trailing zeros: the constant 7 comes
    // back as {7}, and the zero vector comes back empty.
    EXPECT_EQ(constant, std::vector<FieldT>{FieldT(7)});
    EXPECT_TRUE(zeros.empty());
}

TEST(ArithmeticSequenceDomain, SizesThatAreNotPowersOfTwo) {
    // The tree covers only 2^floor(log2 m) points, so the transforms refuse; everything else serves m.
    const size_t m = 6;
    Arithmetic domain(m);
    const std::vector<FieldT> input = fqfft_test::random_vector(m);
    std::vector<FieldT> a = input;
    try {
        domain.FFT(a);
        ADD_FAILURE() << "FFT accepted 6 points";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_STREQ(e.what(), "arithmetic: expected m to be a power of two");
    }
    testing::internal::CaptureStdout();
    EXPECT_THROW(domain.iFFT(a), libfqfft::DomainSizeException);
    // iFFT prints its line before the size is refused, while the vector is still unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "call arithmetic_sequence_domain...\n");
    EXPECT_EQ(a, input);

    const FieldT t = FieldT::random_element();
    const std::vector<FieldT> u = domain.evaluate_all_lagrange_polynomials(t);
    FieldT interpolated = FieldT::zero();
    FieldT Z = FieldT::one();
    for (size_t i = 0; i < m; ++i) {
        interpolated += u[i] * fqfft_test::evaluate(input, FieldT(static_cast<long>(i)));
        // Z accumulates the product of (t - i) over the points 0 to 5, so it is the vanishing
        // polynomial at t.
        Z *= t - FieldT(static_cast<long>(i));
    }
    EXPECT_EQ(interpolated, fqfft_test::evaluate(input, t));
    EXPECT_EQ(domain.compute_vanishing_polynomial(t), Z);
    std::vector<FieldT> H(m + 1, FieldT::zero());
    domain.add_poly_Z(FieldT::one(), H);
    // Adding 1 * Z to zero coefficients leaves exactly Z's coefficients, so evaluating them at t
    // gives the same product.
    EXPECT_EQ(fqfft_test::evaluate(H, t), Z);
}

TEST(SequenceDomains, RefuseSizesBelowTwo) {
    // Both constructors refuse sizes 0 and 1 with InvalidSizeException, each with its own message.
    for (size_t m : {0, 1}) {
        try {
            Geometric domain(m);
            ADD_FAILURE() << "geometric accepted " << m;
        } catch (const libfqfft::InvalidSizeException& e) {
            EXPECT_STREQ(e.what(), "geometric(): expected m > 1");
        }
        try {
            Arithmetic domain(m);
            ADD_FAILURE() << "arithmetic accepted " << m;
        } catch (const libfqfft::InvalidSizeException& e) {
            EXPECT_STREQ(e.what(), "arithmetic(): expected m > 1");
        }
    }
}

}  // namespace
