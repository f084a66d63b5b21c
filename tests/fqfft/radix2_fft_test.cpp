/*
 * Checks libfqfft's radix-2 helpers on the test field. Roots of unity are compared with fixed
 * golden values. The serial, OpenMP-parallel and fixed-log_cpus inner FFTs are run at every
 * power-of-two size from 2 to 1024 and compared with a naive DFT, and the tests check that other
 * lengths are refused without touching the vector. Lagrange-basis evaluation and coset scaling are
 * also covered. Each reference result comes from fqfft_test helpers such as naive_dft, evaluate
 * and scaled_by_powers, so the library is checked against a separate computation rather than
 * against itself.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

#include "fft_golden.hpp"
#include "fft_test_support.hpp"
#include "libff/algebra/fields/field_utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"

namespace {

using fqfft_test::FieldT;

// Restores the OpenMP team size a test changed.
class ThreadCount {
  public:
    // Saves the current maximum team size on construction so the destructor can reinstate it, and
    // later tests start with the team size they had before.
    ThreadCount() : saved_(omp_get_max_threads()) {}
    ~ThreadCount() { omp_set_num_threads(saved_); }

  private:
    int saved_;
};

TEST(RootOfUnity, MatchesIndependentValues) {
    for (size_t i = 0; i < std::size(fqfft_golden::kRootSizes); ++i) {
        const size_t m = fqfft_golden::kRootSizes[i];
        SCOPED_TRACE(m);
        const FieldT w = libff::get_root_of_unity<FieldT>(m);
        EXPECT_EQ(w, fqfft_test::from_decimal(fqfft_golden::kRootsOfUnity[i]));
        // A matching golden entry alone could hide a root of the wrong order, so the order is also
        // checked against m.
        EXPECT_TRUE(fqfft_test::is_primitive_root(w, m));
    }
}

TEST(Radix2FFT, SerialAndParallelMatchTheDefinitionAtEverySize) {
    ThreadCount restore;
    // m takes the ten values 2, 4, …, 1024, and every transform below must agree with the same
    // naive DFT of the same random input.
    for (size_t m = 2; m <= 1024; m *= 2) {
        SCOPED_TRACE(m);
        const FieldT w = libff::get_root_of_unity<FieldT>(m);
        const std::vector<FieldT> input = fqfft_test::random_vector(m);
        const std::vector<FieldT> expected = fqfft_test::naive_dft(input, w);

        std::vector<FieldT> serial = input;
        libfqfft::_basic_serial_radix2_FFT(serial, w);
        EXPECT_EQ(serial, expected);

        // Thread counts 3 and 6 do not divide any size, so the parallel split is also checked with
        // uneven teams.
        for (int threads : {1, 2, 3, 4, 6, 8}) {
            SCOPED_TRACE(threads);
            omp_set_num_threads(threads);
            std::vector<FieldT> parallel = input;
            libfqfft::_basic_parallel_radix2_FFT(parallel, w);
            EXPECT_EQ(parallel, expected);
        }
        // log_cpus runs from 1 to 4, so at m = 2 and m = 4 the requested split has more parts than
        // log2(m) allows.
        for (size_t log_cpus = 1; log_cpus <= 4; ++log_cpus) {
            SCOPED_TRACE(log_cpus);
            std::vector<FieldT> inner = input;
            libfqfft::_basic_parallel_radix2_FFT_inner(inner, w, log_cpus);
            EXPECT_EQ(inner, expected);
        }
    }
}

TEST(Radix2FFT, MatchesIndependentValues) {
    std::vector<FieldT> a;
    for (size_t i = 0; i < 8; ++i) {
        a.push_back(fqfft_test::from_decimal(fqfft_golden::kInput[i]));
    }
    std::vector<FieldT> expected;
    for (const char* v : fqfft_golden::kDft8) {
        expected.push_back(fqfft_test::from_decimal(v));
    }
    const FieldT w = libff::get_root_of_unity<FieldT>(8);
    std::vector<FieldT> serial = a;
    libfqfft::_basic_serial_radix2_FFT(serial, w);
    EXPECT_EQ(serial, expected);
    // The inner transform works in place on a itself, since the serial run above used a copy.
    libfqfft::_basic_parallel_radix2_FFT_inner(a, w, 2);
    EXPECT_EQ(a, expected);
}

TEST(Radix2FFT, TinyVectors) {
    // -1 is a square root of unity, which is enough for lengths 1 and 2: a one-entry vector stays
    // 5, and {5, 9} becomes {5 + 9, 5 - 9} = {14, -4}.
    const FieldT w = FieldT(-1);
    std::vector<FieldT> one{FieldT(5)};
    libfqfft::_basic_serial_radix2_FFT(one, w);
    EXPECT_EQ(one, std::vector<FieldT>{FieldT(5)});
    libfqfft::_basic_parallel_radix2_FFT_inner(one, w, 3);
    EXPECT_EQ(one, std::vector<FieldT>{FieldT(5)});

    std::vector<FieldT> two{FieldT(5), FieldT(9)};
    libfqfft::_basic_serial_radix2_FFT(two, w);
    EXPECT_EQ(two, (std::vector<FieldT>{FieldT(14), FieldT(-4)}));
}

TEST(Radix2FFT, RefusesLengthsThatAreNotPowersOfTwoBeforeTouchingTheVector) {
    const FieldT w = libff::get_root_of_unity<FieldT>(8);
    // n = 0 is included: the empty vector is refused like 3, 6 and 12, and is not treated as a
    // trivial transform.
    for (size_t n : {0, 3, 6, 12}) {
        SCOPED_TRACE(n);
        const std::vector<FieldT> input = fqfft_test::random_vector(n);
        std::vector<FieldT> a = input;
        try {
            libfqfft::_basic_serial_radix2_FFT(a, w);
            ADD_FAILURE() << "serial accepted the length";
        } catch (const libfqfft::DomainSizeException& e) {
            EXPECT_STREQ(e.what(), "expected n == (1u << logn)");
        }
        // The refusal must happen before any entry is changed, so the vector still equals its
        // copy.
        EXPECT_EQ(a, input);
        try {
            libfqfft::_basic_parallel_radix2_FFT_inner(a, w, 1);
            ADD_FAILURE() << "parallel accepted the length";
        } catch (const libfqfft::DomainSizeException& e) {
            EXPECT_STREQ(e.what(), "expected m == 1ul<<log_m");
        }
        EXPECT_EQ(a, input);
    }
}

TEST(LagrangeEvaluation, InterpolatesEveryPolynomialOfLowDegree) {
    for (size_t m : {1, 2, 4, 16, 64}) {
        SCOPED_TRACE(m);
        // Size 1 needs no root of unity, so one is used as w there.
        const FieldT w = m == 1 ? FieldT::one() : libff::get_root_of_unity<FieldT>(m);
        const std::vector<FieldT> f = fqfft_test::random_vector(m);
        // values[i] is f at w^i, the i-th domain point.
        const std::vector<FieldT> values = fqfft_test::naive_dft(f, w);
        const FieldT t = FieldT::random_element();
        const std::vector<FieldT> u = libfqfft::_basic_radix2_evaluate_all_lagrange_polynomials(m, t);
        ASSERT_EQ(u.size(), m);
        FieldT interpolated = FieldT::zero();
        FieldT sum = FieldT::zero();
        for (size_t i = 0; i < m; ++i) {
            interpolated += u[i] * values[i];
            sum += u[i];
        }
        EXPECT_EQ(interpolated, fqfft_test::evaluate(f, t));
        // Interpolating the constant 1 gives a sum of 1 for the basis values, so this also checks
        // that the basis is normalised.
        EXPECT_EQ(sum, FieldT::one());
    }
}

TEST(LagrangeEvaluation, AtADomainPointGivesTheUnitVector) {
    const size_t m = 16;
    const FieldT w = libff::get_root_of_unity<FieldT>(m);
    for (size_t i = 0; i < m; ++i) {
        // At the domain point w^i only the i-th Lagrange polynomial is nonzero, and its value
        // there is one.
        const std::vector<FieldT> u = libfqfft::_basic_radix2_evaluate_all_lagrange_polynomials(m, w ^ i);
        for (size_t j = 0; j < m; ++j) {
            EXPECT_EQ(u[j], i == j ? FieldT::one() : FieldT::zero()) << i << " " << j;
        }
    }
}

TEST(LagrangeEvaluation, RefusesSizesThatAreNotPowersOfTwo) {
    try {
        libfqfft::_basic_radix2_evaluate_all_lagrange_polynomials(12, FieldT(3));
        ADD_FAILURE() << "size 12 accepted";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_STREQ(e.what(), "expected m == (1u << log2(m))");
    }
}

TEST(MultiplyByCoset, ScalesEveryEntryButTheFirst) {
    const FieldT g = FieldT(7);
    for (size_t n : {0, 1, 2, 9}) {
        SCOPED_TRACE(n);
        const std::vector<FieldT> input = fqfft_test::random_vector(n);
        std::vector<FieldT> a = input;
        // scaled_by_powers multiplies entry i by g^i, so entry 0 keeps its value (g^0 = 1), and n
        // = 0 must leave the empty vector alone.
        libfqfft::_multiply_by_coset(a, g);
        EXPECT_EQ(a, fqfft_test::scaled_by_powers(input, g));
    }
}

}  // namespace
