/*
 * Checks libfqfft's basic radix-2 domain for power-of-two sizes up to 1024. FFT is compared with a
 * naive DFT and iFFT with the input, and the coset transform is compared with golden values. The
 * tests also cover the vanishing polynomial Z, adding a multiple of Z, dividing by Z on a coset,
 * Lagrange evaluation, size and length errors, and the fact that this domain ignores staged plans.
 * iFFT writes a line to stdout, so tests capture it.
 */
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft_golden.hpp"
#include "fft_test_support.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain.hpp"

namespace {

using fqfft_test::FieldT;
using Domain = libfqfft::basic_radix2_domain<FieldT>;

TEST(BasicRadix2Domain, TransformsMatchTheDefinitionAndInvert) {
    for (size_t m = 2; m <= 1024; m *= 2) {
        SCOPED_TRACE(m);
        Domain domain(m);
        // omega must have order exactly m for the transform to be a DFT of size m.
        EXPECT_TRUE(fqfft_test::is_primitive_root(domain.omega, m));
        EXPECT_EQ(domain.get_domain_element(3), domain.omega ^ 3ul);
        const std::vector<FieldT> input = fqfft_test::random_vector(m);
        std::vector<FieldT> a = input;
        domain.FFT(a);
        EXPECT_EQ(a, fqfft_test::naive_dft(input, domain.omega));
        testing::internal::CaptureStdout();
        domain.iFFT(a);
        // iFFT prints this line on every call, so the output is captured both to check it and to
        // keep it out of the test log.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "call basic_radix2_domain...\n");
        EXPECT_EQ(a, input);
        // This domain never fills the staged-plan data, not even after transforming.
        EXPECT_TRUE(domain.data.stages.empty() && domain.data.twiddles.empty() &&
                    domain.data.scratch.empty());
    }
}

TEST(BasicRadix2Domain, CosetTransformMatchesIndependentValues) {
    Domain domain(8);
    std::vector<FieldT> a;
    std::vector<FieldT> expected;
    for (size_t i = 0; i < 8; ++i) {
        a.push_back(fqfft_test::from_decimal(fqfft_golden::kInput[i]));
        expected.push_back(fqfft_test::from_decimal(fqfft_golden::kCosetDft8[i]));
    }
    const std::vector<FieldT> input = a;
    // The coset is shifted by multiplicative_generator; icosetFFT with the same shift must return
    // the input, and its stdout line is captured and discarded.
    domain.cosetFFT(a, FieldT::multiplicative_generator);
    EXPECT_EQ(a, expected);
    testing::internal::CaptureStdout();
    domain.icosetFFT(a, FieldT::multiplicative_generator);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a, input);
}

TEST(BasicRadix2Domain, VanishingPolynomialAndItsUses) {
    const size_t m = 16;
    Domain domain(m);
    for (size_t i = 0; i < m; ++i) {
        EXPECT_TRUE(domain.compute_vanishing_polynomial(domain.get_domain_element(i)).is_zero());
    }
    // The generator is not in the domain, so Z is nonzero there; this value is reused below.
    const FieldT z = domain.compute_vanishing_polynomial(FieldT::multiplicative_generator);
    ASSERT_FALSE(z.is_zero());

    std::vector<FieldT> H(m + 1, FieldT::zero());
    // Z is x^m - 1, so adding 5 * Z puts -5 at H[0] and 5 at H[m].
    domain.add_poly_Z(FieldT(5), H);
    EXPECT_EQ(H[0], FieldT(-5));
    EXPECT_EQ(H[m], FieldT(5));
    // H is now 5 * Z, so it vanishes on the domain.
    EXPECT_TRUE(fqfft_test::evaluate(H, domain.get_domain_element(5)).is_zero());

    std::vector<FieldT> P = fqfft_test::random_vector(m + 2);
    const std::vector<FieldT> before = P;
    // On the coset g·w^i, Z equals g^m - 1 at every point, so division multiplies each of the
    // first m entries by z's inverse; entries from m onward are left as they were.
    domain.divide_by_Z_on_coset(P);
    for (size_t i = 0; i < m + 2; ++i) {
        EXPECT_EQ(P[i], i < m ? before[i] * z.inverse() : before[i]) << i;
    }

    const FieldT t = FieldT::random_element();
    const std::vector<FieldT> u = domain.evaluate_all_lagrange_polynomials(t);
    FieldT sum = FieldT::zero();
    for (const FieldT& x : u) {
        sum += x;
    }
    EXPECT_EQ(u.size(), m);
    // The Lagrange basis at any point sums to 1, and there is one value per domain point.
    EXPECT_EQ(sum, FieldT::one());
}

TEST(BasicRadix2Domain, HasNoStagedPlan) {
    Domain domain(8);
    std::vector<std::vector<libfqfft::Info>> plan(2, std::vector<libfqfft::Info>(1));
    plan[1][0].radix = 4;
    std::vector<FieldT> a = fqfft_test::random_vector(8);
    const std::vector<FieldT> before = a;
    // fft_internal with a plan leaves both the plan and the vector untouched for this domain.
    domain.fft_internal(a, plan);
    EXPECT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].size(), 1u);
    EXPECT_EQ(plan[1][0].radix, 4);
    EXPECT_EQ(a, before);
}

// Wrong lengths throw before any entry changes; iFFT prints its line even when it then throws.
TEST(BasicRadix2Domain, RefusesVectorsOfTheWrongLength) {
    Domain domain(8);
    std::vector<FieldT> a = fqfft_test::random_vector(9);
    const std::vector<FieldT> before = a;
    EXPECT_THROW(domain.FFT(a), libfqfft::DomainSizeException);
    testing::internal::CaptureStdout();
    try {
        domain.iFFT(a);
        ADD_FAILURE() << "iFFT accepted 9 entries";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_STREQ(e.what(), "basic_radix2: expected a.size() == this->m");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "call basic_radix2_domain...\n");
    EXPECT_EQ(a, before);

    // add_poly_Z needs m + 1 entries, so 8 are refused.
    std::vector<FieldT> H(8, FieldT::one());
    try {
        domain.add_poly_Z(FieldT(2), H);
        ADD_FAILURE() << "add_poly_Z accepted 8 entries";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_STREQ(e.what(), "basic_radix2: expected H.size() == this->m+1");
    }
    EXPECT_EQ(H, std::vector<FieldT>(8, FieldT::one()));

    std::vector<FieldT> P(7, FieldT::one());
    EXPECT_THROW(domain.divide_by_Z_on_coset(P), libfqfft::DomainSizeException);
    EXPECT_EQ(P, std::vector<FieldT>(7, FieldT::one()));
}

TEST(BasicRadix2Domain, RefusesUnsuitableSizes) {
    struct Case {
        size_t m;
        bool invalid_size;
        const char* message;
    };
    // 0 and 1 throw InvalidSizeException; 3 and 6 throw DomainSizeException carrying
    // get_root_of_unity's message; 2^28 + 1 rounds up to log 29 and, like 2^29, exceeds s = 28.
    const Case cases[] = {
        {0, true, "basic_radix2(): expected m > 1"},
        {1, true, "basic_radix2(): expected m > 1"},
        {3, false, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {6, false, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {(1ul << 28) + 1, false, "basic_radix2(): expected logm <= FieldT::s"},
        {1ul << 29, false, "basic_radix2(): expected logm <= FieldT::s"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.m);
        try {
            Domain domain(k.m);
            ADD_FAILURE() << "size accepted";
        } catch (const libfqfft::InvalidSizeException& e) {
            EXPECT_TRUE(k.invalid_size);
            EXPECT_STREQ(e.what(), k.message);
        } catch (const libfqfft::DomainSizeException& e) {
            EXPECT_FALSE(k.invalid_size);
            EXPECT_STREQ(e.what(), k.message);
        }
        // Both exception types must also be catchable as std::exception.
        EXPECT_THROW(Domain domain(k.m), std::exception);
    }
}

}  // namespace
