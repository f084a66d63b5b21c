/*
 * Checks the mcl_bn128 set-up: the curve and field constants it writes, compared with values from
 * curve_cases or computed here, that both generators satisfy their curve equations, and how
 * init_mcl_bn128_params fills the wNAF and fixed-base window tables. get_exp_window_size reads
 * those tables, so one test clears them inside a death-test child process to see the unset state
 * without disturbing the other tests. Running the set-up twice must not grow any table. The public
 * entry init_public_params does not run the set-up again once it has run, even when several
 * threads call it.
 */
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"
#include "libff/common/profiling.hpp"
#include "tests/curves/curve_cases.hpp"

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;
using libff::mcl_bn128_GT;
using mcl::bn::Fp;
using mcl::bn::Fp2;

// Parses decimal text into a base-field element with mcl's setStr. Text out of range throws, as
// FieldConstantsAreWritten checks.
Fp fp(const char* decimal) {
    Fp value;
    value.setStr(decimal);
    return value;
}

// Builds c0 + c1·u from two decimal halves, taken in the order curve_cases stores them.
Fp2 fp2(const char* const (&halves)[2]) {
    return Fp2(fp(halves[0]), fp(halves[1]));
}

TEST(CurveSetUpTest, CurveConstantsMatchTheirDefinitions) {
    EXPECT_EQ(libff::mcl_bn128_coeff_b, Fp(3));
    EXPECT_EQ(libff::mcl_bn128_twist_coeff_b, fp2(curve_cases::twist_coeff_b));
    // The twist coefficient times (9, 1) gives (3, 0), so it is 3 divided by that element of Fp2.
    EXPECT_EQ(libff::mcl_bn128_twist_coeff_b * Fp2(Fp(9), Fp(1)), Fp2(Fp(3), Fp(0)));
    EXPECT_EQ(libff::mcl_bn128_Fq_s, curve_cases::fq_s);
    EXPECT_EQ(libff::mcl_bn128_Fq_nqr_to_t, fp(curve_cases::fq_nqr_to_t));
    // The (t − 1) / 2 exponents are GMP integers, so they are compared with mpz_cmp against the
    // parsed decimal text.
    EXPECT_EQ(mpz_cmp(libff::mcl_bn128_Fq_t_minus_1_over_2.get_mpz_t(),
                      mpz_class(curve_cases::fq_t_minus_1_over_2).get_mpz_t()),
              0);
    EXPECT_EQ(libff::mcl_bn128_Fq2_s, curve_cases::fq2_s);
    EXPECT_EQ(libff::mcl_bn128_Fq2_nqr_to_t, fp2(curve_cases::fq2_nqr_to_t));
    EXPECT_EQ(mpz_cmp(libff::mcl_bn128_Fq2_t_minus_1_over_2.get_mpz_t(),
                      mpz_class(curve_cases::fq2_t_minus_1_over_2).get_mpz_t()),
              0);
}

TEST(CurveSetUpTest, GeneratorsLieOnTheirCurves) {
    const mcl_bn128_G1& g1 = mcl_bn128_G1::G1_one();
    // The affine form y² = x³ + b can be checked directly on the stored coordinates because z is
    // one, which the next line asserts.
    EXPECT_EQ(g1.pt.y * g1.pt.y, g1.pt.x * g1.pt.x * g1.pt.x + libff::mcl_bn128_coeff_b);
    EXPECT_TRUE(g1.pt.z.isOne());

    const mcl_bn128_G2& g2 = mcl_bn128_G2::G2_one();
    EXPECT_EQ(g2.pt.y * g2.pt.y, g2.pt.x * g2.pt.x * g2.pt.x + libff::mcl_bn128_twist_coeff_b);
    EXPECT_TRUE(g2.pt.z.isOne());

    // The zero points are (0, 1, 0) in Montgomery form.
    EXPECT_TRUE(mcl_bn128_G1::G1_zero().pt.x.isZero());
    EXPECT_TRUE(mcl_bn128_G1::G1_zero().pt.y.isOne());
    EXPECT_TRUE(mcl_bn128_G1::G1_zero().pt.z.isZero());
    EXPECT_TRUE(mcl_bn128_G2::G2_zero().pt.x.isZero());
    EXPECT_TRUE(mcl_bn128_G2::G2_zero().pt.y.isOne());
    EXPECT_TRUE(mcl_bn128_G2::G2_zero().pt.z.isZero());

    EXPECT_TRUE(mcl_bn128_GT::GT_one().elem.isOne());
}

TEST(CurveSetUpTest, FieldConstantsAreWritten) {
    EXPECT_EQ(libff::mcl_bn128_Fr::num_bits, 254u);
    EXPECT_EQ(libff::mcl_bn128_Fq::num_bits, 254u);
    EXPECT_EQ(libff::mcl_bn128_Fr::s, 28u);
    // The pairing layer's base field has modulus q: q itself is no element.
    Fp q_text;
    // Parsing the modulus itself must throw, because setStr accepts only values below it.
    EXPECT_THROW(
        q_text.setStr("21888242871839275222246405745257275088696311157297823662689037894645226208583"),
        cybozu::Exception);
}

// Runs in its own process (a death-test child), so it may take the state back to "not set up".
void window_size_with_and_without_tables() {
    libff::inhibit_profiling_info = true;
    // With both fixed-base tables cleared, get_exp_window_size falls back to 17. Exit code 1 means
    // the empty case failed and 2 means the filled case failed.
    mcl_bn128_G1::fixed_base_exp_window_table().clear();
    mcl_bn128_G2::fixed_base_exp_window_table().clear();
    if (libff::get_exp_window_size<mcl_bn128_G1>(4) != 17 ||
        libff::get_exp_window_size<mcl_bn128_G2>(4) != 17) {
        std::exit(1);
    }
    libff::init_mcl_bn128_params();
    if (libff::get_exp_window_size<mcl_bn128_G1>(4) != 2 ||
        libff::get_exp_window_size<mcl_bn128_G2>(4) != 2) {
        std::exit(2);
    }
    std::exit(0);
}

TEST(CurveSetUpTest, WindowSizeIs17UntilTheTablesAreFilled) {
    // In the threadsafe style the child re-runs the test binary, so the cleared tables never reach
    // this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(window_size_with_and_without_tables(), ::testing::ExitedWithCode(0), "");
}

TEST(CurveSetUpTest, RepeatedSetUpKeepsEveryTableAtItsSize) {
    libff::init_mcl_bn128_params();
    libff::init_mcl_bn128_params();
    // After two set-ups each table still holds exactly one set of entries, so a second call
    // replaces the entries rather than appending to them.
    EXPECT_EQ(mcl_bn128_G1::wnaf_window_table(), (std::vector<size_t>{10, 24, 40, 132}));
    EXPECT_EQ(mcl_bn128_G2::wnaf_window_table(), (std::vector<size_t>{7, 18, 35, 116}));
    EXPECT_EQ(mcl_bn128_G1::fixed_base_exp_window_table().size(), 22u);
    EXPECT_EQ(mcl_bn128_G2::fixed_base_exp_window_table().size(), 22u);
    EXPECT_EQ(mcl_bn128_G1::one(), mcl_bn128_G1("1", "2", "1"));
}

TEST(CurveSetUpTest, PublicEntryRunsTheSetUpOncePerProcess) {
    // The test environment has run it already: later calls, from any thread, leave the state alone.
    mcl_bn128_G1::wnaf_window_table().clear();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(libff::mcl_bn128_pp::init_public_params);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    libff::mcl_bn128_pp::init_public_params();
    EXPECT_TRUE(mcl_bn128_G1::wnaf_window_table().empty());
    // Calling the internal set-up directly does refill the table, which also restores the state
    // for the tests that follow.
    libff::init_mcl_bn128_params();
    EXPECT_EQ(mcl_bn128_G1::wnaf_window_table().size(), 4u);
}

}  // namespace
