/*
 * Tests fixed-base scalar multiplication in G1 and G2. get_window_table builds a table of
 * multiples of one base; windowed_exp, batch_exp and batch_exp_with_coeff read that table; and
 * every result is checked against plain scalar_mul. Each table is built once per window size and
 * reused for all scalars of that size. Further tests fix the window size chosen for a given
 * element count, the progress text batch_exp prints, and scalar_mul itself on small multiples and
 * on the top limb. QuietProfiling silences profiling output for a scope, because several of these
 * calls print to standard output.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

// Bit length passed to every table and exp call. A table of window w gets ceil(254 / w) rows.
constexpr size_t kScalarBits = 254;

// Scalars whose bits reach every part of a window: 0, 1, r - 1, single high and low bits, random.
std::vector<mcl_bn128_Fr> test_scalars() {
    // Fr(-1) is r − 1, whose multiple of g must come out as −g.
    std::vector<mcl_bn128_Fr> v = {
        mcl_bn128_Fr(0),
        mcl_bn128_Fr(1),
        mcl_bn128_Fr(-1),
        mcl_bn128_Fr(2),
        mcl_bn128_Fr(libff::bigint<4>(
            "14474011154664524427946373126085988481658748083205070504932198000989141204992")),
        mcl_bn128_Fr(libff::bigint<4>("18446744073709551615")),
    };
    // Four random scalars follow the fixed ones, so each run also covers fresh bit patterns.
    for (int i = 0; i < 4; ++i) {
        v.push_back(mcl_bn128_Fr::random_element());
    }
    return v;
}

libff::bigint<4> power_of_two(size_t bit) {
    libff::bigint<4> b;
    // Sets the single bit with index bit across the four 64-bit limbs. bit must stay below 256;
    // here it reaches at most 253.
    b.data[bit / 64] = 1UL << (bit % 64);
    return b;
}

// Keeps standard output free of window-size lines and progress dots, restoring the switch afterwards.
class QuietProfiling {
  public:
    // Saves the current switch and turns output off. The destructor puts the saved value back, so
    // a test leaves the switch as it found it.
    QuietProfiling() : saved_(libff::inhibit_profiling_info) { libff::inhibit_profiling_info = true; }
    ~QuietProfiling() { libff::inhibit_profiling_info = saved_; }

  private:
    bool saved_;
};

template <typename GroupT>
class FixedBaseExpTest : public ::testing::Test {};

using GroupTypes = ::testing::Types<mcl_bn128_G1, mcl_bn128_G2>;
TYPED_TEST_SUITE(FixedBaseExpTest, GroupTypes);

TYPED_TEST(FixedBaseExpTest, WindowTableHoldsMultiplesOfTheBase) {
    const TypeParam g = TypeParam::random_element();
    for (size_t w : {1, 3, 5, 7, 8}) {
        SCOPED_TRACE(w);
        const auto table = libff::get_window_table(kScalarBits, w, g);
        const size_t rows = (kScalarBits + w - 1) / w;
        ASSERT_EQ(table.size(), rows);
        // Worked example for w = 8: rows = 261 / 8 = 32, and the top row starts at bit 248. So
        // only 1 << (254 − 248) = 64 of its 256 entries hold multiples; the rest stay zero.
        const size_t last_filled = size_t(1) << (kScalarBits - (rows - 1) * w);
        for (size_t o = 0; o < rows; ++o) {
            ASSERT_EQ(table[o].size(), size_t(1) << w);
            EXPECT_TRUE(table[o][0].is_zero());
            // Row o holds j·2^(o·w)·g, so its base is g times two to the power o·w.
            const TypeParam row_base = libff::scalar_mul(g, power_of_two(o * w));
            const size_t filled = o + 1 == rows ? last_filled : table[o].size();
            // Samples the first, the last and a middle filled entry. The guard drops indices
            // outside 1..filled − 1, as 2 is dropped when filled is 2 for w = 1.
            for (size_t j : {size_t(1), filled - 1, filled / 2 + 1}) {
                if (j < filled && j > 0) {
                    EXPECT_EQ(table[o][j], libff::scalar_mul(row_base, libff::bigint<4>(j))) << o << " " << j;
                }
            }
            // Entries past the filled part of the top row must be left as the zero point.
            for (size_t j = filled; j < table[o].size(); ++j) {
                EXPECT_TRUE(table[o][j].is_zero()) << o << " " << j;
            }
        }
    }
}

TYPED_TEST(FixedBaseExpTest, WindowedAndBatchExpAgreeWithScalarMul) {
    QuietProfiling quiet;
    const TypeParam g = TypeParam::random_element();
    const std::vector<mcl_bn128_Fr> scalars = test_scalars();
    std::vector<TypeParam> expected;
    for (const mcl_bn128_Fr& k : scalars) {
        expected.push_back(libff::scalar_mul(g, k.as_bigint()));
    }
    // Checks the reference values themselves: the scalars 0, 1 and r − 1 give zero, g and −g.
    ASSERT_TRUE(expected[0].is_zero());
    ASSERT_EQ(expected[1], g);
    ASSERT_EQ(expected[2], -g);

    const mcl_bn128_Fr coeff = mcl_bn128_Fr::random_element();
    // Several of these window sizes do not divide 254, so the top row of their tables is only
    // partly filled.
    for (size_t w : {1, 2, 4, 6, 9, 11}) {
        SCOPED_TRACE(w);
        const auto table = libff::get_window_table(kScalarBits, w, g);
        for (size_t i = 0; i < scalars.size(); ++i) {
            EXPECT_EQ(libff::windowed_exp(kScalarBits, w, table, scalars[i]), expected[i]) << i;
        }
        const std::vector<TypeParam> batch = libff::batch_exp(kScalarBits, w, table, scalars);
        ASSERT_EQ(batch.size(), scalars.size());
        for (size_t i = 0; i < scalars.size(); ++i) {
            EXPECT_EQ(batch[i], expected[i]) << i;
        }
        const std::vector<TypeParam> with_coeff =
            libff::batch_exp_with_coeff(kScalarBits, w, table, coeff, scalars);
        ASSERT_EQ(with_coeff.size(), scalars.size());
        for (size_t i = 0; i < scalars.size(); ++i) {
            EXPECT_EQ(with_coeff[i], libff::scalar_mul(g, (coeff * scalars[i]).as_bigint())) << i;
        }
    }
}

TYPED_TEST(FixedBaseExpTest, BatchExpOfManyScalarsRunsInParallel) {
    QuietProfiling quiet;
    const TypeParam g = TypeParam::one();
    const auto table = libff::get_window_table(kScalarBits, 8, g);
    std::vector<mcl_bn128_Fr> scalars;
    // Scalars 0 to 299 let each result be checked against the running sum i·g. A result that is
    // out of place or missing shows up as a mismatch.
    for (long i = 0; i < 300; ++i) {
        scalars.push_back(mcl_bn128_Fr(i));
    }
    const std::vector<TypeParam> batch = libff::batch_exp(kScalarBits, 8, table, scalars);
    TypeParam running = TypeParam::zero();
    for (size_t i = 0; i < scalars.size(); ++i) {
        EXPECT_EQ(batch[i], running) << i;
        running = running + g;
    }
}

TEST(FixedBaseExpTest, BatchExpProgressOutput) {
    const mcl_bn128_G1 g = mcl_bn128_G1::one();
    const auto table = libff::get_window_table(kScalarBits, 4, g);

    ::testing::internal::CaptureStdout();
    // An empty batch still prints the closing text, with no dot before it.
    const auto empty = libff::batch_exp(kScalarBits, 4, table, std::vector<mcl_bn128_Fr>());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " DONE!\n");
    EXPECT_TRUE(empty.empty());

    ::testing::internal::CaptureStdout();
    libff::batch_exp(kScalarBits, 4, table, std::vector<mcl_bn128_Fr>(3, mcl_bn128_Fr(5)));
    // Three scalars give a single dot before DONE.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), ". DONE!\n");

    QuietProfiling quiet;
    ::testing::internal::CaptureStdout();
    // With the switch turned on by QuietProfiling, nothing is printed.
    libff::batch_exp(kScalarBits, 4, table, std::vector<mcl_bn128_Fr>(3, mcl_bn128_Fr(5)));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(FixedBaseExpTest, WindowSizeFollowsTheTables) {
    QuietProfiling quiet;
    // Each pair is an element count and its expected window. Adjacent counts such as 43302 and
    // 43303 bracket the step from 11 to 12.
    const std::vector<std::pair<size_t, size_t>> g1_cases = {
        {0, 1},        {1, 1},         {3, 1},         {4, 2},          {43302, 11},
        {43303, 12},   {210998, 12},   {210999, 15},   {930023, 17},    {8350811, 17},
        {8350812, 20}, {29482995, 21}, {29482996, 22}, {1000000000, 22}};
    for (const auto& [n, w] : g1_cases) {
        EXPECT_EQ(libff::get_exp_window_size<mcl_bn128_G1>(n), w) << n;
    }
    const std::vector<std::pair<size_t, size_t>> g2_cases = {
        {0, 1},        {1, 1},        {10492, 10},   {10493, 11},    {1059821, 16},
        {1059822, 17}, {5450848, 19}, {5566796, 20}, {33055217, 20}, {33055218, 22}};
    for (const auto& [n, w] : g2_cases) {
        EXPECT_EQ(libff::get_exp_window_size<mcl_bn128_G2>(n), w) << n;
    }
}

TEST(FixedBaseExpTest, WindowSizeLineIsPrintedUnlessInhibited) {
    ::testing::internal::CaptureStdout();
    // There is no QuietProfiling here, so the line appears only because the switch is off at this
    // point; the guards in the other tests restore it when they return.
    EXPECT_EQ(libff::get_exp_window_size<mcl_bn128_G1>(43303), 12u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Choosing window size 12 for 43303 elements\n");
}

TEST(ScalarMulTest, SmallMultiplesAreRepeatedSums) {
    const mcl_bn128_G1 g = mcl_bn128_G1::random_element();
    mcl_bn128_G1 sum = mcl_bn128_G1::zero();
    for (unsigned long k = 0; k < 20; ++k) {
        // k·g for k below 20 must equal k additions of g, and 0·g must equal zero.
        EXPECT_EQ(libff::scalar_mul(g, libff::bigint<4>(k)), sum) << k;
        sum = sum + g;
    }
    // The top limb is read too.
    libff::bigint<4> top;
    // Setting limb 3 to one gives 2^192, so the expected point is g doubled 192 times.
    top.data[3] = 1;
    mcl_bn128_G1 expected = g;
    for (int i = 0; i < 192; ++i) {
        expected = expected.dbl();
    }
    EXPECT_EQ(libff::scalar_mul(g, top), expected);
}

}  // namespace
