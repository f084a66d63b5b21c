/*
 * Shared gtest checks that test any evaluation_domain against what its operations mean on the
 * domain's own m points. check_domain_against_definitions reads the points once. It then uses them
 * both to evaluate directly and to build its own vanishing product Z. The vector left by FFT and
 * iFFT is reused by fft_internal, so its steps must run in the order shown. check_length_refusals
 * expects DomainSizeException with the given prefix, and the inputs unchanged. Both functions
 * capture stdout around iFFT, since the domain prints a trace line there.
 */
#ifndef TESTS_FQFFT_DOMAIN_CHECKS_HPP_
#define TESTS_FQFFT_DOMAIN_CHECKS_HPP_

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft_test_support.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"

namespace fqfft_test {

// How a domain scales in divide_by_Z_on_coset: by Z at each shifted point g * x_i (the radix-2 kinds),
// or by the one value Z(g) for every entry (the sequence domains).
enum class CosetDivision { per_point, single_value };

// Every operation of a domain that takes m-entry vectors, checked against the definitions on its own
// points: values by direct evaluation, interpolation by the round trip, Lagrange values by interpolating
// a random polynomial, Z as the product over the points.
template <typename F>
void check_domain_against_definitions(libfqfft::evaluation_domain<F>& domain, const std::string& trace_line,
                                      CosetDivision division, const F& coset_element) {
    const size_t m = domain.m;
    std::vector<F> points(m);
    for (size_t i = 0; i < m; ++i) {
        points[i] = domain.get_domain_element(i);
        // The points must be pairwise distinct, or interpolation and the Lagrange checks below
        // have no unique answer. This is O(m^2) comparisons.
        for (size_t j = 0; j < i; ++j) {
            ASSERT_NE(points[i], points[j]) << "points " << j << " and " << i << " coincide";
        }
    }
    // Z is built from the points alone, so the domain's own vanishing formula is checked against
    // the product (t - x_0)...(t - x_{m-1}) rather than against itself.
    auto Z = [&](const F& t) {
        F z = F::one();
        for (const F& x : points) {
            z *= t - x;
        }
        return z;
    };

    const std::vector<F> f = random_vector<F>(m);
    std::vector<F> a = f;
    // FFT takes coefficients to values, so entry i must equal f evaluated at point i.
    domain.FFT(a);
    ASSERT_EQ(a.size(), m);
    for (size_t i = 0; i < m; ++i) {
        EXPECT_EQ(a[i], evaluate(f, points[i])) << "FFT value " << i;
    }
    // The captured output must be exactly trace_line, so any extra printing by iFFT fails the
    // test.
    testing::internal::CaptureStdout();
    domain.iFFT(a);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), trace_line);
    EXPECT_EQ(a, f);

    // 5 is just a shift off the domain. cosetFFT must give f at g * x_i, and icosetFFT must undo
    // it.
    const F g = F(5);
    std::vector<F> c = f;
    domain.cosetFFT(c, g);
    for (size_t i = 0; i < m; ++i) {
        EXPECT_EQ(c[i], evaluate(f, g * points[i])) << "coset value " << i;
    }
    testing::internal::CaptureStdout();
    domain.icosetFFT(c, g);
    // The text is read only to stop the capture. It is not compared.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c, f);

    // For f of degree below m, the sum of u_i * f(x_i) equals f(t) at any t. This tests all
    // Lagrange values at once.
    const F t = F::random_element();
    const std::vector<F> u = domain.evaluate_all_lagrange_polynomials(t);
    ASSERT_EQ(u.size(), m);
    F interpolated = F::zero();
    for (size_t i = 0; i < m; ++i) {
        interpolated += u[i] * evaluate(f, points[i]);
    }
    EXPECT_EQ(interpolated, evaluate(f, t));
    // At the first, middle and last point the Lagrange vector must be a unit vector. For m = 2 the
    // indices 0, 1, 1 repeat, which is harmless.
    for (size_t i : {size_t(0), m / 2, m - 1}) {
        const std::vector<F> unit = domain.evaluate_all_lagrange_polynomials(points[i]);
        for (size_t j = 0; j < m; ++j) {
            EXPECT_EQ(unit[j], i == j ? F::one() : F::zero()) << i << " " << j;
        }
        EXPECT_TRUE(domain.compute_vanishing_polynomial(points[i]).is_zero());
    }
    EXPECT_EQ(domain.compute_vanishing_polynomial(t), Z(t));

    // Z has degree m, so H needs m + 1 entries. H starts at zero, so afterwards H equals coeff *
    // Z, and its top entry is coeff because Z is monic.
    std::vector<F> H(m + 1, F::zero());
    const F coeff = F(3);
    domain.add_poly_Z(coeff, H);
    EXPECT_EQ(H[m], coeff);
    EXPECT_EQ(evaluate(H, t), coeff * Z(t));

    std::vector<F> P = random_vector<F>(m + 1);
    const std::vector<F> before = P;
    // Only the first m entries are divided. Each is compared by multiplying back, so no inverse is
    // needed, and the extra entry P[m] must stay as it was.
    domain.divide_by_Z_on_coset(P);
    for (size_t i = 0; i < m; ++i) {
        const F z = division == CosetDivision::per_point ? Z(coset_element * points[i]) : Z(coset_element);
        EXPECT_EQ(P[i] * z, before[i]) << "divided entry " << i;
    }
    EXPECT_EQ(P[m], before[m]);

    // A plan of one level holding one default Info. After fft_internal, a (still equal to f after
    // the iFFT round trip) and the plan size must be unchanged, and the stages, twiddles,
    // itwiddles and scratch held in domain.data must all be empty.
    std::vector<libfqfft::Info> level(1);
    std::vector<std::vector<libfqfft::Info>> plan{level};
    domain.fft_internal(a, plan);
    EXPECT_EQ(plan.size(), 1u);
    EXPECT_EQ(a, f);
    EXPECT_TRUE(domain.data.stages.empty() && domain.data.twiddles.empty() && domain.data.itwiddles.empty() &&
                domain.data.scratch.empty());
}

// The length checks of FFT, iFFT and add_poly_Z: the given messages, nothing changed, the trace line of
// iFFT written first.
template <typename F>
void check_length_refusals(libfqfft::evaluation_domain<F>& domain, const std::string& prefix,
                           const std::string& trace_line) {
    const size_t m = domain.m;
    // Lengths one short and one long are tried, and both must be refused.
    for (size_t length : {m - 1, m + 1}) {
        SCOPED_TRACE(length);
        const std::vector<F> input = random_vector<F>(length);
        std::vector<F> a = input;
        try {
            domain.FFT(a);
            ADD_FAILURE() << "FFT accepted the length";
        } catch (const libfqfft::DomainSizeException& e) {
            EXPECT_EQ(std::string(e.what()), prefix + ": expected a.size() == this->m");
        }
        // iFFT must print its trace line before it refuses, since the capture must equal
        // trace_line even though the call throws.
        testing::internal::CaptureStdout();
        try {
            domain.iFFT(a);
            ADD_FAILURE() << "iFFT accepted the length";
        } catch (const libfqfft::DomainSizeException& e) {
            EXPECT_EQ(std::string(e.what()), prefix + ": expected a.size() == this->m");
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), trace_line);
        // After both refused calls, a still holds the original input.
        EXPECT_EQ(a, input);
    }
    // H is one entry short of the m + 1 that add_poly_Z needs, and it must stay all ones after the
    // refusal.
    std::vector<F> H(m, F::one());
    try {
        domain.add_poly_Z(F(2), H);
        ADD_FAILURE() << "add_poly_Z accepted m entries";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_EQ(std::string(e.what()), prefix + ": expected H.size() == this->m+1");
    }
    EXPECT_EQ(H, std::vector<F>(m, F::one()));
}

}  // namespace fqfft_test

#endif  // TESTS_FQFFT_DOMAIN_CHECKS_HPP_
