/*
 * Checks the CPU multi-exponentiation over mcl_bn128 G1 against independent results: a naive sum
 * of scalar multiplications, a stored golden sum, and a closed form computed in the scalar field.
 * The two msm helpers wrap libff::multi_exp and pass the window width in a libsnark::Config, while
 * random_terms supplies the inputs. Other tests check the window arithmetic directly: bit
 * extraction, window count, default width and the refusal of oversized widths. The last tests
 * cover how the caller-owned scratch vector of exponents is filled and resized. The fixture
 * initialises the curve parameters once per suite, before any point or field element is built.
 */
#include "libff/algebra/scalar_multiplication/multiexp.hpp"

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/common/config.hpp"
#include "msm_cases.hpp"

namespace {

using libff::bigint;
using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using Fr = mcl_bn128_Fr;

// Runs the CPU method with window width c. The scratch vector is passed through so that a test can
// inspect how multi_exp fills and resizes it.
mcl_bn128_G1 msm(const std::vector<mcl_bn128_G1>& points, const std::vector<Fr>& scalars, uint32_t c,
                 std::vector<bigint<4>>& scratch) {
    libsnark::Config config;
    config.multi_exp_c = c;
    return libff::multi_exp<mcl_bn128_G1, Fr, libff::multi_exp_method_cpu>(
        points.begin(), points.end(), scalars.begin(), scalars.end(), scratch, config);
}

// Starts from an empty scratch vector, so the result cannot depend on leftover contents.
mcl_bn128_G1 msm(const std::vector<mcl_bn128_G1>& points, const std::vector<Fr>& scalars, uint32_t c) {
    std::vector<bigint<4>> scratch;
    return msm(points, scalars, c, scratch);
}

// Reference result that adds each point times its scalar one term at a time, so it shares no
// windowing code with multi_exp. With no points it stays zero.
mcl_bn128_G1 naive(const std::vector<mcl_bn128_G1>& points, const std::vector<Fr>& scalars) {
    mcl_bn128_G1 sum = mcl_bn128_G1::zero();
    for (size_t i = 0; i < points.size(); ++i) {
        sum = sum + libff::scalar_mul(points[i], scalars[i].as_bigint());
    }
    return sum;
}

// Random scalars with 0, 1 and r - 1 among them, and random points in Jacobian form.
void random_terms(size_t n, std::vector<mcl_bn128_G1>& points, std::vector<Fr>& scalars) {
    points.clear();
    scalars.clear();
    // i % 7 selects 0, 1 or 2 for three of every seven terms, giving scalars zero, one and minus
    // one. For example, terms 0, 7 and 14 get zero and term 9 gets one; every other term gets a
    // random scalar.
    const Fr special[] = {Fr::zero(), Fr::one(), -Fr::one()};
    for (size_t i = 0; i < n; ++i) {
        points.push_back(mcl_bn128_G1::random_element());
        scalars.push_back(i % 7 < 3 ? special[i % 7] : Fr::random_element());
    }
}

class MultiExp : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        libff::inhibit_profiling_info = true;
        libff::mcl_bn128_pp::init_public_params();
    }
};

// The window value equals the exponent's bits read one by one, for every width the method serves and
// every window, including windows that straddle two limbs and the last window cut at bit 255.
TEST_F(MultiExp, WindowValuesAreTheExponentBits) {
    // A fixed seed makes failures reproducible. exponents[0] is then set to all ones, so that
    // every one of its windows is full.
    std::mt19937_64 rng(7);
    std::vector<bigint<4>> exponents(6);
    for (auto& e : exponents) {
        for (auto& limb : e.data) {
            limb = rng();
        }
    }
    for (auto& limb : exponents[0].data) {
        limb = ~uint64_t{0};
    }
    for (unsigned c = 1; c <= 30; ++c) {
        const unsigned windows = libff::multi_exp_window_count(c);
        // The 254 bits are split into windows of c bits, rounded up. For example, c = 16 gives 269
        // / 16 = 16 windows, c = 20 gives 13 and c = 1 gives 254.
        ASSERT_EQ(windows, (254 + c - 1) / c);
        for (unsigned k = 0; k < windows; ++k) {
            for (const auto& e : exponents) {
                uint64_t want = 0;
                // The reference for window k gathers bits k*c to k*c + c - 1, least significant
                // first. It stops at bit 255 because bigint<4> holds 256 bits.
                for (unsigned b = 0; b < c && k * c + b < 256; ++b) {
                    want |= static_cast<uint64_t>(e.test_bit(k * c + b)) << b;
                }
                ASSERT_EQ(libff::multi_exp_window_value(e, c, k), want) << "c " << c << " window " << k;
            }
        }
    }
}

TEST_F(MultiExp, WindowWidths) {
    libsnark::Config config;
    // A default Config yields width 16, which the count check below turns into 16 windows.
    EXPECT_EQ(libff::multi_exp_window_width(config), 16u);
    EXPECT_EQ(libff::multi_exp_window_count(16), 16u);
    EXPECT_EQ(libff::multi_exp_window_count(20), 13u);
    EXPECT_EQ(libff::multi_exp_window_count(1), 254u);
    config.multi_exp_c = 30;
    EXPECT_EQ(libff::multi_exp_window_width(config), 30u);
    // Widths whose bucket count no window can hold are refused before anything is allocated.
    std::vector<mcl_bn128_G1> points = {mcl_bn128_G1::one()};
    std::vector<Fr> scalars = {Fr::one()};
    // Each of these widths, up to the full uint32_t range, must raise std::invalid_argument, even
    // with a single term.
    for (const uint32_t c : {31u, 32u, 64u, 1000u, 0xffffffffu}) {
        EXPECT_THROW(msm(points, scalars, c), std::invalid_argument) << c;
    }
}

TEST_F(MultiExp, GoldenSum) {
    std::vector<mcl_bn128_G1> points;
    std::vector<Fr> scalars;
    for (const auto& t : msm_cases::kTerms) {
        // Points are given in affine form as decimal strings with z set to "1". Scalars come from
        // the same table as bigints.
        points.emplace_back(t.x, t.y, "1");
        scalars.emplace_back(bigint<4>(t.scalar));
    }
    const mcl_bn128_G1 want(msm_cases::kSumX, msm_cases::kSumY, "1");
    // The same golden sum must come out for every width, including width 1 and odd widths whose
    // last window is partial.
    for (const uint32_t c : {0u, 1u, 2u, 5u, 11u, 13u}) {
        EXPECT_EQ(msm(points, scalars, c), want) << "c " << c;
    }
}

TEST_F(MultiExp, EqualsTheNaiveSum) {
    struct Case {
        size_t n;
        std::vector<uint32_t> widths;
    };
    // Sizes 0, 1 and 2 cover empty and tiny inputs, and 1000 terms are checked at five widths.
    const Case cases[] = {
        {0, {0, 1, 7}},
        {1, {0, 3, 12}},
        {2, {1, 5, 11}},
        {1000, {0, 4, 9, 12, 14}},
    };
    std::vector<mcl_bn128_G1> points;
    std::vector<Fr> scalars;
    for (const Case& k : cases) {
        random_terms(k.n, points, scalars);
        const mcl_bn128_G1 want = naive(points, scalars);
        for (const uint32_t c : k.widths) {
            EXPECT_EQ(msm(points, scalars, c), want) << k.n << " points, c " << c;
        }
    }
    // Empty point and scalar vectors must give the group's zero.
    EXPECT_TRUE(msm({}, {}, 0).is_zero());
}

// 2^14 points P0 + i*Q: the sum is (sum of s_i)*P0 + (sum of i*s_i)*Q, computed in the scalar field.
TEST_F(MultiExp, LargeSumAgainstScalarFieldArithmetic) {
    const size_t n = size_t{1} << 14;
    const mcl_bn128_G1 p0 = mcl_bn128_G1::random_element();
    const mcl_bn128_G1 q = mcl_bn128_G1::random_element();
    std::vector<mcl_bn128_G1> points;
    std::vector<Fr> scalars;
    Fr sum_s = Fr::zero();
    Fr sum_is = Fr::zero();
    mcl_bn128_G1 p = p0;
    for (size_t i = 0; i < n; ++i) {
        // Every thousandth scalar is minus one, so terms 0, 1000, 2000 and so on use r - 1. The
        // rest are random.
        const Fr s = i % 1000 == 0 ? -Fr::one() : Fr::random_element();
        points.push_back(p);
        scalars.push_back(s);
        sum_s += s;
        // i * s_i is accumulated in Fr, so the expected Q coefficient wraps modulo r exactly as
        // the group sum does.
        sum_is += Fr(static_cast<long>(i)) * s;
        // Points are built incrementally, so after i steps p holds P0 + i*Q.
        p = p + q;
    }
    const mcl_bn128_G1 want =
        libff::scalar_mul(p0, sum_s.as_bigint()) + libff::scalar_mul(q, sum_is.as_bigint());
    for (const uint32_t c : {0u, 11u}) {
        EXPECT_EQ(msm(points, scalars, c), want) << "c " << c;
    }
}

TEST_F(MultiExp, SpecialScalars) {
    const mcl_bn128_G1 p = mcl_bn128_G1::random_element();
    EXPECT_EQ(msm({p}, {Fr::one()}, 0), p);
    // Minus one reduces to r - 1, the largest exponent. It is checked at the default width and at
    // width 7.
    EXPECT_EQ(msm({p}, {-Fr::one()}, 0), -p);
    EXPECT_EQ(msm({p}, {-Fr::one()}, 7), -p);
    const std::vector<mcl_bn128_G1> points(50, p);
    // Fifty zero scalars must give the zero point.
    EXPECT_TRUE(msm(points, std::vector<Fr>(50, Fr::zero()), 6).is_zero());
    // Opposite points cancel.
    EXPECT_TRUE(msm({p, -p}, {Fr(5), Fr(5)}, 4).is_zero());
}

TEST_F(MultiExp, ScratchVectorGrowsOnlyAndKeepsItsTail) {
    std::vector<mcl_bn128_G1> points;
    std::vector<Fr> scalars;
    random_terms(5, points, scalars);
    // Eight pre-filled slots for five terms, so the test can see which slots multi_exp writes and
    // which it leaves alone.
    std::vector<bigint<4>> scratch(8, bigint<4>(99ul));
    const mcl_bn128_G1 want = naive(points, scalars);
    EXPECT_EQ(msm(points, scalars, 3, scratch), want);
    ASSERT_EQ(scratch.size(), 8u);
    // The first n slots hold the exponents in bigint form, one per point, in input order.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(scratch[i], scalars[i].as_bigint());
    }
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_EQ(scratch[i], bigint<4>(99ul));
    }
    std::vector<bigint<4>> short_scratch(2);
    EXPECT_EQ(msm(points, scalars, 3, short_scratch), want);
    // A scratch vector shorter than the input is grown to exactly the number of terms.
    EXPECT_EQ(short_scratch.size(), 5u);
}

TEST_F(MultiExp, FromExponentsNeedsOneExponentPerPoint) {
    const std::vector<mcl_bn128_G1> points(3, mcl_bn128_G1::one());
    // Three points but only two exponents, so the call must throw std::invalid_argument.
    const std::vector<bigint<4>> exponents(2, bigint<4>(1ul));
    EXPECT_THROW((libff::multi_exp_with_density<mcl_bn128_G1, Fr, false, libff::multi_exp_method_cpu>(
                     points.begin(), points.end(), exponents, {}, libsnark::Config())),
                 std::invalid_argument);
}

}  // namespace
