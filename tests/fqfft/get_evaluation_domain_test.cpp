/*
 * Tests which domain class get_evaluation_domain picks for a requested size, identified by
 * dynamic_cast. It also checks the resulting m, that the picked domain's Lagrange and vanishing
 * values hold, and that sizes 0 and 1 are refused. stdout is captured around each call, because
 * constructing some domains prints text.
 */
#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fft_test_support.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/get_evaluation_domain.hpp"

namespace {

using fqfft_test::FieldT;

enum class Kind { recursive, basic, extended, step, geometric, arithmetic };

// Each class is tried in turn. Anything that matches none of the first five is reported as
// arithmetic.
Kind kind_of(libfqfft::evaluation_domain<FieldT>* d) {
    if (dynamic_cast<libfqfft::recursive_domain<FieldT>*>(d)) {
        return Kind::recursive;
    }
    if (dynamic_cast<libfqfft::basic_radix2_domain<FieldT>*>(d)) {
        return Kind::basic;
    }
    if (dynamic_cast<libfqfft::extended_radix2_domain<FieldT>*>(d)) {
        return Kind::extended;
    }
    if (dynamic_cast<libfqfft::step_radix2_domain<FieldT>*>(d)) {
        return Kind::step;
    }
    if (dynamic_cast<libfqfft::geometric_sequence_domain<FieldT>*>(d)) {
        return Kind::geometric;
    }
    return Kind::arithmetic;
}

TEST(GetEvaluationDomain, ChoosesTheFirstKindThatServesTheSize) {
    struct Case {
        size_t n;
        Kind kind;
        size_t m;
    };
    // Each case gives a requested n, the expected kind and the resulting m. For example, 7 rounds
    // up to a basic domain of 8, while 11 gives a step domain of 12. Powers of two up to 4096 give
    // the recursive kind. Several sizes above 2^28 keep their exact size as geometric domains.
    const Case cases[] = {
        {2, Kind::recursive, 2},
        {4, Kind::recursive, 4},
        {1024, Kind::recursive, 1024},
        {4096, Kind::recursive, 4096},
        {3, Kind::step, 3},
        {5, Kind::step, 5},
        {6, Kind::step, 6},
        {7, Kind::basic, 8},
        {11, Kind::step, 12},
        {13, Kind::basic, 16},
        {1000, Kind::basic, 1024},
        {1536, Kind::step, 1536},
        {1ul << 29, Kind::extended, 1ul << 29},
        {(1ul << 28) + 1, Kind::geometric, (1ul << 28) + 1},
        {(1ul << 29) + 1, Kind::geometric, (1ul << 29) + 1},
        {(1ul << 30) + (1ul << 29), Kind::geometric, (1ul << 30) + (1ul << 29)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        testing::internal::CaptureStdout();
        const auto domain = libfqfft::get_evaluation_domain<FieldT>(k.n);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(domain, nullptr);
        EXPECT_EQ(kind_of(domain.get()), k.kind);
        EXPECT_EQ(domain->m, k.m);
        // rfind with position 0 is a prefix test. Only the recursive kind is expected to start its
        // output with "Stage 0: ".
        EXPECT_EQ(printed.rfind("Stage 0: ", 0) == 0, k.kind == Kind::recursive) << printed;
    }
}

TEST(GetEvaluationDomain, TheDomainItGivesWorks) {
    // For n = 11 the domain has m = 12, so point n / 2 = 5 still lies inside it.
    for (size_t n : {8, 11}) {
        SCOPED_TRACE(n);
        testing::internal::CaptureStdout();
        const auto domain = libfqfft::get_evaluation_domain<FieldT>(n);
        const FieldT t = FieldT::random_element();
        const auto u = domain->evaluate_all_lagrange_polynomials(t);
        FieldT sum = FieldT::zero();
        for (const FieldT& x : u) {
            sum += x;
        }
        testing::internal::GetCapturedStdout();
        // The Lagrange basis polynomials add up to the constant 1, so their values at any t must
        // sum to one.
        EXPECT_EQ(sum, FieldT::one());
        EXPECT_TRUE(domain->compute_vanishing_polynomial(domain->get_domain_element(n / 2)).is_zero());
    }
}

TEST(GetEvaluationDomain, RefusesSizesBelowTwo) {
    for (size_t n : {0, 1}) {
        try {
            libfqfft::get_evaluation_domain<FieldT>(n);
            ADD_FAILURE() << "size " << n << " served";
        } catch (const libfqfft::DomainSizeException& e) {
            // Both 0 and 1 must give this same message.
            EXPECT_STREQ(e.what(), "get_evaluation_domain: no matching domain");
        }
    }
}

}  // namespace
