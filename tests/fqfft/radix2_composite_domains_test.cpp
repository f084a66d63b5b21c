/*
 * Tests the extended and step radix-2 domains. Chosen sizes are built and run through the shared
 * definition and length checks. Refused sizes are checked for the exception type and its message.
 * The extended domain is tested in full in ToyField, whose 2^8 roots of unity keep it at 512
 * points. In FieldT, the 2^29-point domain is only built and probed through its fields and
 * vanishing values.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain_checks.hpp"
#include "fft_test_support.hpp"
#include "libff/algebra/fields/field_utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/extended_radix2_domain.hpp"
#include "libfqfft/evaluation_domain/domains/step_radix2_domain.hpp"
#include "toy_field.hpp"

namespace {

using fqfft_test::FieldT;
using fqfft_test::ToyField;

struct SizeCase {
    size_t m;
    // Chooses which of the two exception types the case must throw.
    bool invalid_size;
    const char* message;
};

template <typename Domain>
void expect_refusals(const std::vector<SizeCase>& cases) {
    for (const SizeCase& k : cases) {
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
    }
}

// The toy field's subgroup of 2^8 roots of unity makes the extended domain 512 points: small enough to
// check every operation.
TEST(ExtendedRadix2Domain, MatchesTheDefinitionsInASmallField) {
    // The toy field must be set up before any domain over it is built.
    fqfft_test::init_toy_field();
    libfqfft::extended_radix2_domain<ToyField> domain(512);
    // 512 points split into two halves of 256. Element 256 is the shift times the first point 1,
    // so it equals 9.
    EXPECT_EQ(domain.small_m, 256u);
    EXPECT_EQ(domain.shift, ToyField(9));
    EXPECT_EQ(domain.get_domain_element(256), ToyField(9));
    fqfft_test::check_domain_against_definitions(domain, "call extended_radix2_domain..\n",
                                                 fqfft_test::CosetDivision::per_point,
                                                 ToyField::multiplicative_generator);
    fqfft_test::check_length_refusals(domain, "extended_radix2", "call extended_radix2_domain..\n");
}

TEST(ExtendedRadix2Domain, AcceptsOnlyTwiceTheLargestSubgroup) {
    fqfft_test::init_toy_field();
    // logm must be s + 1 = 9, so 256 and 513 fail that check. 300 fails inside get_root_of_unity.
    // 257 passes the logm check, but small_m becomes 256 and 257 is not 2 * 256.
    expect_refusals<libfqfft::extended_radix2_domain<ToyField>>({
        {0, true, "extended_radix2(): expected m > 1"},
        {1, true, "extended_radix2(): expected m > 1"},
        {256, false, "extended_radix2(): expected logm == FieldT::s + 1"},
        {513, false, "extended_radix2(): expected logm == FieldT::s + 1"},
        {300, false, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {257, false, "extended_radix2(): expected m == 2 * small_m"},
    });
    // The same rules hold in FieldT. 2^28 has too small a logm, and 2^28 + 1 reaches the small_m
    // check.
    expect_refusals<libfqfft::extended_radix2_domain<FieldT>>({
        {1ul << 28, false, "extended_radix2(): expected logm == FieldT::s + 1"},
        {(1ul << 28) + 1, false, "extended_radix2(): expected m == 2 * small_m"},
    });

    // The real field's extended domain: built without allocating its 2^29 points.
    libfqfft::extended_radix2_domain<FieldT> domain(1ul << 29);
    EXPECT_EQ(domain.small_m, 1ul << 28);
    EXPECT_EQ(domain.omega, FieldT::root_of_unity);
    EXPECT_EQ(domain.shift, FieldT(49));
    // Index 12345 lies in the first half and 2^28 + 7 in the shifted second half, so both halves
    // are probed. 7 is not a point of the domain.
    EXPECT_TRUE(domain.compute_vanishing_polynomial(domain.get_domain_element(12345)).is_zero());
    EXPECT_TRUE(domain.compute_vanishing_polynomial(domain.get_domain_element((1ul << 28) + 7)).is_zero());
    EXPECT_FALSE(domain.compute_vanishing_polynomial(FieldT(7)).is_zero());
}

TEST(StepRadix2Domain, MatchesTheDefinitions) {
    // The sizes include non-powers of two, which the step domain splits into a big and a small
    // power of two.
    for (size_t m : {2, 3, 4, 5, 6, 8, 12, 16, 24, 40, 96}) {
        SCOPED_TRACE(m);
        libfqfft::step_radix2_domain<FieldT> domain(m);
        fqfft_test::check_domain_against_definitions(domain, "call step_radix2_domain..\n",
                                                     fqfft_test::CosetDivision::per_point,
                                                     FieldT::multiplicative_generator);
    }
}

TEST(StepRadix2Domain, PointsOfThreeAndOfAPowerOfTwo) {
    // 3 splits as 2 + 1: the points are 1, -1 and then a 4th root of unity.
    libfqfft::step_radix2_domain<FieldT> three(3);
    EXPECT_EQ(three.big_m, 2u);
    EXPECT_EQ(three.small_m, 1u);
    EXPECT_EQ(three.get_domain_element(0), FieldT::one());
    EXPECT_EQ(three.get_domain_element(1), -FieldT::one());
    EXPECT_EQ(three.get_domain_element(2), libff::get_root_of_unity<FieldT>(4));

    libfqfft::step_radix2_domain<FieldT> sixteen(16);
    EXPECT_EQ(sixteen.big_m, 8u);
    EXPECT_EQ(sixteen.small_m, 8u);
    const FieldT w = libff::get_root_of_unity<FieldT>(16);
    // 16 splits as 8 + 8. The first half holds even powers of the 16th root w, and the second half
    // holds odd powers, that is, w times the first half.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(sixteen.get_domain_element(i), w ^ static_cast<unsigned long>(2 * i));
        EXPECT_EQ(sixteen.get_domain_element(8 + i), w ^ static_cast<unsigned long>(2 * i + 1));
    }
    fqfft_test::check_length_refusals(sixteen, "step_radix2", "call step_radix2_domain..\n");
}

TEST(StepRadix2Domain, RefusesSizesWithoutATwoPowerSplit) {
    // 7 leaves small_m = 3 after big_m = 4, and 11 leaves 3 after 8, so neither remainder is a
    // power of two. The larger sizes are refused inside get_root_of_unity instead.
    expect_refusals<libfqfft::step_radix2_domain<FieldT>>({
        {0, true, "step_radix2(): expected m > 1"},
        {1, true, "step_radix2(): expected m > 1"},
        {7, false, "step_radix2(): expected small_m == 1ul<<log2(small_m)"},
        {11, false, "step_radix2(): expected small_m == 1ul<<log2(small_m)"},
        {(1ul << 28) + (1ul << 27), false, "libff::get_root_of_unity: expected logn <= FieldT::s"},
        {1ul << 29, false, "libff::get_root_of_unity: expected logn <= FieldT::s"},
        {(1ul << 63) + 1, false, "libff::get_root_of_unity: expected n == (1u << logn)"},
    });
}

}  // namespace
