/*
 * Tests the polynomial routines on coefficient vectors, lowest degree first. Fixed results come
 * from decimal strings in polynomial_golden, read through poly. Other results are checked by
 * evaluating at a random field element, by identities such as u*a + v*b = g, or by basis round
 * trips. Several tests pass one vector as both output and input to check aliasing. Refused calls
 * are expected to throw a specific exception type and to leave their output vectors unchanged.
 */
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft_test_support.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"
#include "libfqfft/polynomial_arithmetic/basis_change.hpp"
#include "libfqfft/polynomial_arithmetic/xgcd.hpp"
#include "polynomial_golden.hpp"

namespace {

using fqfft_test::FieldT;
using Poly = std::vector<FieldT>;

// N is deduced from the array of decimal strings, and each string becomes one coefficient in
// order.
template <size_t N>
Poly poly(const char* const (&decimals)[N]) {
    Poly p;
    for (const char* d : decimals) {
        p.push_back(fqfft_test::from_decimal(d));
    }
    return p;
}

// Negative values map to field negatives, so {-1, 1} is the polynomial X - 1.
Poly small(std::initializer_list<long> values) {
    Poly p;
    for (long v : values) {
        p.push_back(FieldT(v));
    }
    return p;
}

// The top coefficient is forced nonzero so the degree is exactly n - 1. The shape test relies on
// this for c.size() == na + nb - 1.
Poly random_poly(size_t n) {
    Poly p = fqfft_test::random_vector(n);
    if (!p.empty() && p.back().is_zero()) {
        p.back() = FieldT::one();
    }
    return p;
}

TEST(Polynomial, ZeroTestAndCondense) {
    EXPECT_TRUE(libfqfft::_is_zero(Poly{}));
    EXPECT_TRUE(libfqfft::_is_zero(small({0, 0})));
    EXPECT_FALSE(libfqfft::_is_zero(small({0, 3})));
    Poly zeros = small({0, 0, 0});
    libfqfft::_condense(zeros);
    EXPECT_TRUE(zeros.empty());
    // Only trailing zeros are removed. {1, 0, 2, 0, 0} becomes {1, 0, 2}, and the inner zero
    // stays.
    Poly p = small({1, 0, 2, 0, 0});
    libfqfft::_condense(p);
    EXPECT_EQ(p, small({1, 0, 2}));
}

TEST(Polynomial, AdditionAndSubtraction) {
    Poly c;
    // The result is trimmed: {0, 0} + {5, 0} gives {5}, and {1, 2} + {-1, -2} gives an empty
    // vector.
    libfqfft::_polynomial_addition(c, small({0, 0}), small({5, 0}));
    EXPECT_EQ(c, small({5}));
    libfqfft::_polynomial_addition(c, small({1, 2}), small({-1, -2}));
    EXPECT_TRUE(c.empty());
    // The shorter operand counts as zero-padded: {1, 2, 3} + {4} = {5, 2, 3}, and {4} - {1, 2, 3}
    // = {3, -2, -3}.
    libfqfft::_polynomial_addition(c, small({1, 2, 3}), small({4}));
    EXPECT_EQ(c, small({5, 2, 3}));
    libfqfft::_polynomial_subtraction(c, Poly{}, small({1, 2}));
    EXPECT_EQ(c, small({-1, -2}));
    libfqfft::_polynomial_subtraction(c, small({4}), small({1, 2, 3}));
    EXPECT_EQ(c, small({3, -2, -3}));

    const Poly a = random_poly(7);
    const Poly b = random_poly(4);
    Poly a_minus_a;
    libfqfft::_polynomial_subtraction(a_minus_a, a, a);
    EXPECT_TRUE(a_minus_a.empty());
    // The output may be an input.
    Poly x = a;
    libfqfft::_polynomial_addition(x, x, b);
    libfqfft::_polynomial_subtraction(x, x, b);
    EXPECT_EQ(x, a);
    Poly y = b;
    libfqfft::_polynomial_addition(y, a, y);
    libfqfft::_polynomial_subtraction(y, y, a);
    EXPECT_EQ(y, b);
}

TEST(Polynomial, MultiplicationMatchesIndependentValues) {
    const Poly a = poly(polynomial_golden::kProductA);
    const Poly b = poly(polynomial_golden::kProductB);
    Poly c;
    libfqfft::_polynomial_multiplication_on_fft(c, a, b);
    EXPECT_EQ(c, poly(polynomial_golden::kProduct));
    Poly aliased = a;
    // Here the output is the same vector as the second input.
    libfqfft::_polynomial_multiplication_on_fft(aliased, b, aliased);
    EXPECT_EQ(aliased, poly(polynomial_golden::kProduct));

    // (1 + X)(-1 + X) = -1 + X^2, which is {-1, 0, 1}.
    libfqfft::_polynomial_multiplication_on_fft(c, small({1, 1}), small({-1, 1}));
    EXPECT_EQ(c, small({-1, 0, 1}));
    // Lengths 0 and 2 give a product of length 0 + 2 - 1 = 1, and that product is empty.
    libfqfft::_polynomial_multiplication_on_fft(c, Poly{}, small({1, 2}));
    EXPECT_TRUE(c.empty());
}

TEST(Polynomial, MultiplicationAgreesWithEvaluationAtEveryShape) {
    for (size_t na : {1, 2, 3, 8, 17}) {
        for (size_t nb : {1, 2, 5, 16}) {
            const Poly a = random_poly(na);
            const Poly b = random_poly(nb);
            Poly c;
            libfqfft::_polynomial_multiplication_on_fft(c, a, b);
            const FieldT t = FieldT::random_element();
            EXPECT_EQ(c.size(), na + nb - 1) << na << " " << nb;
            EXPECT_EQ(fqfft_test::evaluate(c, t), fqfft_test::evaluate(a, t) * fqfft_test::evaluate(b, t));
        }
    }
}

TEST(Polynomial, MultiplicationRefusesAZeroLengthTransform) {
    Poly c = small({9});
    // With lengths 0 and 1 (or 0 and 0), the product length 0 + 1 - 1 is zero. Both calls must
    // throw and leave c as {9}.
    EXPECT_THROW(libfqfft::_polynomial_multiplication_on_fft(c, Poly{}, small({1})), std::invalid_argument);
    EXPECT_THROW(libfqfft::_polynomial_multiplication_on_fft(c, Poly{}, Poly{}), std::invalid_argument);
    EXPECT_EQ(c, small({9}));
}

TEST(Polynomial, TransposedProduct) {
    EXPECT_EQ(libfqfft::_polynomial_multiplication_transpose(2, small({1, 2, 3}), small({4, 5})),
              small({14, 5, 0}));
    // Both an empty c and a 7-entry c must be refused with the same size message.
    for (const Poly& c : {Poly{}, small({1, 2, 3, 4, 5, 6, 7})}) {
        try {
            libfqfft::_polynomial_multiplication_transpose(2, small({1, 2, 3}), c);
            ADD_FAILURE() << "accepted " << c.size() << " coefficients";
        } catch (const libfqfft::InvalidSizeException& e) {
            EXPECT_STREQ(e.what(), "expected c.size() - 1 <= m + n");
        }
    }
}

TEST(Polynomial, DivisionMatchesIndependentValues) {
    Poly q;
    Poly r;
    libfqfft::_polynomial_division(q, r, poly(polynomial_golden::kDividend),
                                   poly(polynomial_golden::kDivisor));
    EXPECT_EQ(q, poly(polynomial_golden::kQuotient));
    EXPECT_EQ(r, poly(polynomial_golden::kRemainder));

    // A trailing zero on the divisor must not change the quotient.
    Poly padded_divisor = poly(polynomial_golden::kDivisor);
    padded_divisor.push_back(FieldT::zero());
    libfqfft::_polynomial_division(q, r, poly(polynomial_golden::kDividend), padded_divisor);
    EXPECT_EQ(q, poly(polynomial_golden::kQuotient));

    // When the dividend's degree is below the divisor's, the quotient is empty and the remainder
    // is the dividend.
    libfqfft::_polynomial_division(q, r, small({1, 2}), small({1, 2, 3}));
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(r, small({1, 2}));
    // (X^2 - 1) / (X - 1) = X + 1, with an empty remainder.
    libfqfft::_polynomial_division(q, r, small({-1, 0, 1}), small({-1, 1}));
    EXPECT_EQ(q, small({1, 1}));
    EXPECT_TRUE(r.empty());
}

TEST(Polynomial, DivisionByZeroIsRefused) {
    Poly q = small({7});
    Poly r = small({8});
    // Both an empty vector and an all-zero vector count as the zero polynomial.
    for (const Poly& zero : {Poly{}, small({0, 0})}) {
        try {
            libfqfft::_polynomial_division(q, r, small({1, 2, 3}), zero);
            ADD_FAILURE() << "divided by zero";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "_polynomial_division: division by the zero polynomial");
        }
    }
    EXPECT_EQ(q, small({7}));
    EXPECT_EQ(r, small({8}));
}

TEST(Polynomial, ExtendedEuclidMatchesIndependentValues) {
    const Poly a = poly(polynomial_golden::kDividend);
    const Poly b = poly(polynomial_golden::kDivisor);
    Poly g;
    Poly u;
    Poly v;
    libfqfft::_polynomial_xgcd(a, b, g, u, v);
    // The golden inputs are coprime, so the gcd is the constant 1.
    EXPECT_EQ(g, small({1}));
    EXPECT_EQ(u, poly(polynomial_golden::kXgcdU));
    EXPECT_EQ(v, poly(polynomial_golden::kXgcdV));

    // Outputs on top of the inputs.
    Poly a2 = a;
    Poly b2 = b;
    Poly g2;
    // a2 and b2 serve as the inputs and also receive u and v.
    libfqfft::_polynomial_xgcd(a2, b2, g2, a2, b2);
    EXPECT_EQ(g2, small({1}));
    EXPECT_EQ(a2, poly(polynomial_golden::kXgcdU));
    EXPECT_EQ(b2, poly(polynomial_golden::kXgcdV));
}

TEST(Polynomial, ExtendedEuclidFindsACommonFactor) {
    // (X - 3)(X + 5)(X^2 + 1) and (X - 3)(X + 5)(X - 7) share (X - 3)(X + 5) = X^2 + 2X - 15.
    Poly a;
    Poly b;
    libfqfft::_polynomial_multiplication_on_fft(a, small({-15, 2, 1}), small({1, 0, 1}));
    libfqfft::_polynomial_multiplication_on_fft(b, small({-15, 2, 1}), small({-7, 1}));
    Poly g;
    Poly u;
    Poly v;
    libfqfft::_polynomial_xgcd(a, b, g, u, v);
    // The shared factor X^2 + 2X - 15 is monic, and g must be exactly that.
    EXPECT_EQ(g, small({-15, 2, 1}));
    Poly ua;
    Poly vb;
    // This checks the Bezout identity u*a + v*b = g directly, without golden values for u and v.
    libfqfft::_polynomial_multiplication_on_fft(ua, u, a);
    libfqfft::_polynomial_multiplication_on_fft(vb, v, b);
    Poly sum;
    libfqfft::_polynomial_addition(sum, ua, vb);
    EXPECT_EQ(sum, g);
}

TEST(Polynomial, ExtendedEuclidEdgeCases) {
    Poly g;
    Poly u;
    Poly v;
    // With b empty, g is a exactly as given, trailing zero included, with u = {1} and v = {0}.
    libfqfft::_polynomial_xgcd(small({2, 4, 0}), Poly{}, g, u, v);
    EXPECT_EQ(g, small({2, 4, 0}));
    EXPECT_EQ(u, small({1}));
    EXPECT_EQ(v, small({0}));

    g = small({9});
    // A first argument of lower degree than the second must be refused, with g untouched.
    EXPECT_THROW(libfqfft::_polynomial_xgcd(small({1, 2}), small({1, 2, 3}), g, u, v), std::invalid_argument);
    EXPECT_EQ(g, small({9}));
}

TEST(SubproductTree, RowsAreProductsOfConsecutivePoints) {
    libfqfft::subproduct_tree_t<FieldT> T;
    // With M = 0 there is one row holding the single point 0, namely X.
    libfqfft::compute_subproduct_tree(0, T);
    ASSERT_EQ(T.size(), 1u);
    EXPECT_EQ(T[0], std::vector<Poly>{small({0, 1})});

    libfqfft::compute_subproduct_tree(1, T);
    ASSERT_EQ(T.size(), 2u);
    // With M = 1, row 0 holds X and X - 1, and row 1 holds their product X^2 - X.
    EXPECT_EQ(T[0], (std::vector<Poly>{small({0, 1}), small({-1, 1})}));
    EXPECT_EQ(T[1], std::vector<Poly>{small({0, -1, 1})});

    libfqfft::compute_subproduct_tree(4, T);
    ASSERT_EQ(T.size(), 5u);
    const FieldT t = FieldT::random_element();
    // Row i holds 2^(M - i) polynomials. Entry j is the product of (X - l) for l from j * 2^i up
    // to (j + 1) * 2^i - 1. For example, row 2, entry 1 covers l = 4 to 7.
    for (size_t i = 0; i <= 4; ++i) {
        ASSERT_EQ(T[i].size(), size_t(1) << (4 - i));
        for (size_t j = 0; j < T[i].size(); ++j) {
            FieldT expected = FieldT::one();
            for (size_t l = j << i; l < (j + 1) << i; ++l) {
                expected *= t - FieldT(static_cast<long>(l));
            }
            EXPECT_EQ(T[i][j].size(), (size_t(1) << i) + 1);
            EXPECT_EQ(fqfft_test::evaluate(T[i][j], t), expected) << i << " " << j;
        }
    }
}

TEST(NewtonBasis, ArithmeticPointsMatchIndependentValues) {
    libfqfft::subproduct_tree_t<FieldT> T;
    // A tree of depth 3 covers the 8 points 0 to 7, matching the 8 golden coefficients.
    libfqfft::compute_subproduct_tree(3, T);
    Poly a = poly(polynomial_golden::kMonomial);
    libfqfft::monomial_to_newton_basis(a, T, 8);
    EXPECT_EQ(a, poly(polynomial_golden::kNewtonArithmetic));
    libfqfft::newton_to_monomial_basis(a, T, 8);
    EXPECT_EQ(a, poly(polynomial_golden::kMonomial));
}

TEST(NewtonBasis, ArithmeticRoundTrips) {
    for (size_t M = 0; M <= 5; ++M) {
        // Each depth M pairs with n = 2^M points, which is the size the tree serves.
        const size_t n = size_t(1) << M;
        SCOPED_TRACE(n);
        libfqfft::subproduct_tree_t<FieldT> T;
        libfqfft::compute_subproduct_tree(M, T);
        Poly a = random_poly(n);
        const Poly input = a;
        libfqfft::monomial_to_newton_basis(a, T, n);
        ASSERT_EQ(a.size(), n);
        libfqfft::newton_to_monomial_basis(a, T, n);
        EXPECT_EQ(a, input);
    }
    libfqfft::subproduct_tree_t<FieldT> T;
    libfqfft::compute_subproduct_tree(2, T);
    Poly with_zeros = small({3, 1, 0, 0});
    libfqfft::monomial_to_newton_basis(with_zeros, T, 4);
    libfqfft::newton_to_monomial_basis(with_zeros, T, 4);
    // The round trip gives the value back trimmed: {3, 1, 0, 0} returns as {3, 1}.
    EXPECT_EQ(with_zeros, small({3, 1}));

    libfqfft::compute_subproduct_tree(0, T);
    Poly zero = small({0});
    // A single zero coefficient stays as {0} rather than becoming empty.
    libfqfft::newton_to_monomial_basis(zero, T, 1);
    EXPECT_EQ(zero, small({0}));
}

TEST(NewtonBasis, ArithmeticRefusesAMismatchedTreeOrSize) {
    libfqfft::subproduct_tree_t<FieldT> T;
    libfqfft::compute_subproduct_tree(2, T);
    const Poly input = random_poly(8);
    Poly a = input;
    try {
        // A tree of depth 2 has 3 rows and serves 4 points, so 8 points need 4 rows.
        libfqfft::monomial_to_newton_basis(a, T, 8);
        ADD_FAILURE() << "depth 2 accepted for 8 points";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_STREQ(e.what(), "expected T.size() == m + 1");
    }
    EXPECT_THROW(libfqfft::newton_to_monomial_basis(a, T, 8), libfqfft::DomainSizeException);
    // Sizes 6 and 5 must also be refused, and a must come through all four refusals unchanged.
    EXPECT_THROW(libfqfft::monomial_to_newton_basis(a, T, 6), libfqfft::DomainSizeException);
    EXPECT_THROW(libfqfft::newton_to_monomial_basis(a, T, 5), libfqfft::DomainSizeException);
    EXPECT_EQ(a, input);
}

TEST(NewtonBasis, GeometricPointsMatchIndependentValuesAndRoundTrip) {
    // G[i] = 2^i are the geometric points, and P[i] is the product G[0]...G[i-1]. For n = 4, G =
    // 1, 2, 4, 8 and P = 1, 1, 2, 8.
    auto tables = [](size_t n) {
        Poly G(n);
        Poly P(n);
        G[0] = FieldT::one();
        P[0] = FieldT::one();
        for (size_t i = 1; i < n; ++i) {
            G[i] = G[i - 1] * FieldT(2);
            P[i] = P[i - 1] * G[i - 1];
        }
        return std::make_pair(G, P);
    };
    {
        const auto [G, P] = tables(8);
        Poly a = poly(polynomial_golden::kMonomial);
        libfqfft::monomial_to_newton_basis_geometric(a, G, P, 8);
        EXPECT_EQ(a, poly(polynomial_golden::kNewtonGeometric));
        libfqfft::newton_to_monomial_basis_geometric(a, G, P, 8);
        EXPECT_EQ(a, poly(polynomial_golden::kMonomial));
    }
    for (size_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const auto [G, P] = tables(n);
        Poly a = fqfft_test::random_vector(n);
        // The round trip starts from a vector whose last entry is zero and must give back all n
        // entries as they were.
        a.back() = FieldT::zero();
        const Poly input = a;
        libfqfft::monomial_to_newton_basis_geometric(a, G, P, n);
        libfqfft::newton_to_monomial_basis_geometric(a, G, P, n);
        EXPECT_EQ(a, input);
    }
}

}  // namespace
