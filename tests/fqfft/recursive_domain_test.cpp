/*
 * Exercises recursive_domain, whose constructor splits m into stages of radix 2 or 4, builds a
 * forward and an inverse twiddle table per stage and an m+1 entry scratch vector, and prints its
 * stage list. fft_internal only appends a per-level plan of Info blocks. FFT and iFFT take m+1
 * entries and leave the former input in the scratch, while the coset operations only scale entry
 * by entry. The tests cover stage lists for default and configured radixes, the table layout, plan
 * coverage, transforms against a naive DFT and golden values, the vanishing-polynomial helpers and
 * every refusal message.
 */
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

#include "fft_golden.hpp"
#include "fft_test_support.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libsnark/common/config.hpp"

namespace {

using fqfft_test::FieldT;
using libfqfft::Info;
using Domain = libfqfft::recursive_domain<FieldT>;
using Plan = std::vector<std::vector<Info>>;

// The domain prints its stage list; tests that do not look at it keep it out of their output.
std::unique_ptr<Domain> make_domain(size_t m, const libsnark::Config& config = libsnark::Config()) {
    // gtest allows only one stdout capture at a time, so the catch path releases it before
    // rethrowing; otherwise the next CaptureStdout would find one still active.
    testing::internal::CaptureStdout();
    std::unique_ptr<Domain> domain;
    try {
        domain = std::make_unique<Domain>(m, config);
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    testing::internal::GetCapturedStdout();
    return domain;
}

// Reduces each stage to its (radix, length) pair so a whole stage list compares in one
// expectation.
std::vector<std::pair<uint32_t, uint32_t>> stages_of(const Domain& d) {
    std::vector<std::pair<uint32_t, uint32_t>> s;
    for (const auto& stage : d.data.stages) {
        s.emplace_back(stage.radix, stage.length);
    }
    return s;
}

// A transform input: m entries and the extra entry m the staged transform carries along.
std::vector<FieldT> with_tail(std::vector<FieldT> a) {
    // The transforms require the same size as the scratch vector, which holds m+1 entries, so
    // callers append a zero entry m.
    a.push_back(FieldT::zero());
    return a;
}

TEST(RecursiveDomain, PrintsItsStageList) {
    testing::internal::CaptureStdout();
    Domain domain(8, libsnark::Config());
    // Each stage's length is what remains of m after dividing by its radix and all earlier
    // radixes; for m = 8 this gives 8 / 4 = 2, then 2 / 2 = 1.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stage 0: 4, 2\nStage 1: 2, 1\n");
    testing::internal::CaptureStdout();
    Domain two(2, libsnark::Config());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stage 0: 2, 1\n");
}

TEST(RecursiveDomain, StageLists) {
    using S = std::vector<std::pair<uint32_t, uint32_t>>;
    // By default radix 4 is taken while it divides the remainder, with a final radix 2 when 2 is
    // left: 32 gives 4, 4, 2, and 64 gives 4, 4, 4.
    EXPECT_EQ(stages_of(*make_domain(2)), (S{{2, 1}}));
    EXPECT_EQ(stages_of(*make_domain(4)), (S{{4, 1}}));
    EXPECT_EQ(stages_of(*make_domain(8)), (S{{4, 2}, {2, 1}}));
    EXPECT_EQ(stages_of(*make_domain(32)), (S{{4, 8}, {4, 2}, {2, 1}}));
    EXPECT_EQ(stages_of(*make_domain(64)), (S{{4, 16}, {4, 4}, {4, 1}}));

    libsnark::Config config;
    config.radixes = {2, 2, 4};
    // Configured radixes come first, and the remainder falls back to the default: 64 / 2 / 2 / 4 =
    // 4 leaves one more stage of radix 4.
    EXPECT_EQ(stages_of(*make_domain(64, config)), (S{{2, 32}, {2, 16}, {4, 4}, {4, 1}}));
    config.radixes = {2, 4, 2};
    EXPECT_EQ(stages_of(*make_domain(16, config)), (S{{2, 8}, {4, 2}, {2, 1}}));
    config.smt = true;
    // The smt flag is copied from the config into the domain data; it is false by default.
    EXPECT_TRUE(make_domain(16, config)->data.smt);
    EXPECT_FALSE(make_domain(16)->data.smt);
}

TEST(RecursiveDomain, TablesOfTheSmallSizes) {
    {
        const auto d = make_domain(2);
        // With one stage of radix 2 and length 1, the table has 1 * (2 - 1) + 1 = 2 entries, here
        // one and zero.
        const std::vector<FieldT> table{FieldT::one(), FieldT::zero()};
        EXPECT_EQ(d->data.twiddles, std::vector<std::vector<FieldT>>{table});
        EXPECT_EQ(d->data.itwiddles, std::vector<std::vector<FieldT>>{table});
    }
    {
        const auto d = make_domain(4);
        const FieldT w = d->omega;
        const FieldT one = FieldT::one();
        // For m = 4 (G = 4, H = 1) the three entries for j = 0 are all w^0, and the final entry is
        // w^(3m/4) = w^3.
        EXPECT_EQ(d->data.twiddles, (std::vector<std::vector<FieldT>>{{one, one, one, w ^ 3ul}}));
        EXPECT_EQ(d->data.itwiddles, (std::vector<std::vector<FieldT>>{{one, one, one, w.inverse() ^ 3ul}}));
    }
    {
        const auto d = make_domain(8);
        const FieldT w = d->omega;
        const FieldT one = FieldT::one();
        // Stage 0 of m = 8 has G = 4, H = 2 and step 1: j = 0 gives 1, 1, 1, j = 1 gives w, w^2,
        // w^3, and the last entry is w^(3*8/4) = w^6; stage 1 has step 4, so its only j = 0 entry
        // is 1.
        EXPECT_EQ(d->data.twiddles[0], (std::vector<FieldT>{one, one, one, w, w ^ 2ul, w ^ 3ul, w ^ 6ul}));
        EXPECT_EQ(d->data.twiddles[1], (std::vector<FieldT>{one, w ^ 6ul}));
        const FieldT v = w.inverse();
        EXPECT_EQ(d->data.itwiddles[0], (std::vector<FieldT>{one, one, one, v, v ^ 2ul, v ^ 3ul, v ^ 6ul}));
        EXPECT_EQ(d->data.itwiddles[1], (std::vector<FieldT>{one, v ^ 6ul}));
    }
}

TEST(RecursiveDomain, TablesFollowTheStageLayout) {
    libsnark::Config config;
    config.radixes = {2};
    for (const auto& [m, radixes] : std::vector<std::pair<size_t, std::vector<uint32_t>>>{
             {32, {}}, {64, {}}, {256, {2, 2}}, {128, {4, 2, 4}}}) {
        SCOPED_TRACE(m);
        config.radixes = radixes;
        const auto d = make_domain(m, config);
        ASSERT_EQ(d->data.twiddles.size(), d->data.stages.size());
        ASSERT_EQ(d->data.itwiddles.size(), d->data.stages.size());
        size_t step = 1;
        for (size_t s = 0; s < d->data.stages.size(); ++s) {
            const size_t G = d->data.stages[s].radix;
            const size_t H = d->data.stages[s].length;
            // step is the product of the earlier radixes, so it always equals m divided by this
            // stage's radix times length.
            EXPECT_EQ(step, m / (G * H));
            for (const bool inverse : {false, true}) {
                const FieldT b = inverse ? d->omega.inverse() : d->omega;
                const std::vector<FieldT>& t = inverse ? d->data.itwiddles[s] : d->data.twiddles[s];
                ASSERT_EQ(t.size(), H * (G - 1) + 1);
                EXPECT_EQ(t.back(), b ^ static_cast<unsigned long>(3 * m / 4));
                // Because b^(m/2) is -1, the final entry b^(3m/4) is also the negation of b^(m/4).
                EXPECT_EQ(t.back(), -(b ^ static_cast<unsigned long>(m / 4)));
                for (size_t j = 0; j < H; ++j) {
                    for (size_t k = 0; k + 1 < G; ++k) {
                        // Entry j*(G-1)+k holds b^(j*(k+1)*step): the twiddle for output k+1 of
                        // butterfly j, scaled by the stride of this stage.
                        EXPECT_EQ(t[j * (G - 1) + k], b ^ static_cast<unsigned long>(j * (k + 1) * step));
                    }
                }
            }
            step *= G;
        }
        for (size_t j = 0; j < m; ++j) {
            // After construction the scratch holds the domain powers omega^j in entries 0 to m-1,
            // and zero in entry m.
            EXPECT_EQ(d->data.scratch[j], d->omega ^ static_cast<unsigned long>(j));
        }
        EXPECT_TRUE(d->data.scratch[m].is_zero());
    }
}

TEST(RecursiveDomain, PlansOfTheSmallSizes) {
    // Builds an Info with the six fields the plans are compared on; fields not set here are
    // ignored by same.
    auto block = [](int radix, int length, int level, int in, int out, int stride) {
        Info b;
        b.radix = radix;
        b.stage_length = length;
        b.level = level;
        b.in_offset = in;
        b.out_offset = out;
        b.stride = stride;
        return b;
    };
    auto same = [](const Info& a, const Info& b) {
        return a.radix == b.radix && a.stage_length == b.stage_length && a.level == b.level &&
               a.in_offset == b.in_offset && a.out_offset == b.out_offset && a.stride == b.stride;
    };
    auto expect_plan = [&](const Plan& got, const Plan& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t L = 0; L < want.size(); ++L) {
            ASSERT_EQ(got[L].size(), want[L].size()) << "level " << L;
            for (size_t n = 0; n < want[L].size(); ++n) {
                EXPECT_TRUE(same(got[L][n], want[L][n])) << "level " << L << " block " << n;
            }
        }
    };

    std::vector<FieldT> unused;
    Plan plan;
    // fft_internal only needs the domain to fill the plan, so an empty vector is passed as data.
    make_domain(2)->fft_internal(unused, plan);
    expect_plan(plan, {{block(2, 1, 0, 0, 0, 1)}});

    plan.clear();
    make_domain(4)->fft_internal(unused, plan);
    expect_plan(plan, {{block(4, 1, 0, 0, 0, 1)}});

    plan.clear();
    make_domain(8)->fft_internal(unused, plan);
    // For m = 8, level 1 has four radix-2 blocks: block n reads from offset n with stride 4 and
    // writes outputs 2n and 2n+1.
    expect_plan(plan, {{block(4, 2, 0, 0, 0, 1)},
                       {block(2, 1, 1, 0, 0, 4), block(2, 1, 1, 1, 2, 4), block(2, 1, 1, 2, 4, 4),
                        block(2, 1, 1, 3, 6, 4)}});

    plan.clear();
    make_domain(32)->fft_internal(unused, plan);
    Plan want{{block(4, 8, 0, 0, 0, 1)},
              {block(4, 2, 1, 0, 0, 4), block(4, 2, 1, 1, 8, 4), block(4, 2, 1, 2, 16, 4),
               block(4, 2, 1, 3, 24, 4)},
              {}};
    // Leaf block n of m = 32 reads entries leaf_in[n] and leaf_in[n] + 16, and writes outputs 2n
    // and 2n+1; the reads step through the offsets in the order 0, 4, 8, 12, 1, 5, and so on.
    const int leaf_in[] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int n = 0; n < 16; ++n) {
        want[2].push_back(block(2, 1, 2, leaf_in[n], 2 * n, 16));
    }
    expect_plan(plan, want);
}

TEST(RecursiveDomain, PlanCoversEveryIndexOnce) {
    libsnark::Config config;
    for (const auto& radixes : std::vector<std::vector<uint32_t>>{{}, {2, 2}, {4, 2}}) {
        config.radixes = radixes;
        for (size_t m = 16; m <= 4096; m *= 2) {
            SCOPED_TRACE(m);
            const auto d = make_domain(m, config);
            std::vector<FieldT> unused;
            Plan plan;
            d->fft_internal(unused, plan);
            // The plan invariants checked for every size and radix list: one level per stage, and
            // level L holds as many blocks as the product of the earlier radixes, each block with
            // that product as its stride.
            ASSERT_EQ(plan.size(), d->data.stages.size());
            size_t blocks = 1;
            for (size_t L = 0; L < plan.size(); ++L) {
                ASSERT_EQ(plan[L].size(), blocks);
                const size_t G = d->data.stages[L].radix;
                const size_t H = d->data.stages[L].length;
                std::vector<int> written(m, 0);
                for (const Info& b : plan[L]) {
                    EXPECT_EQ(b.level, static_cast<int>(L));
                    EXPECT_EQ(b.stride, static_cast<int>(blocks));
                    for (size_t k = 0; k < G * H; ++k) {
                        // Each block writes G*H consecutive outputs from out_offset, and the
                        // blocks of a level must together write every index exactly once.
                        ++written[b.out_offset + k];
                    }
                }
                EXPECT_EQ(written, std::vector<int>(m, 1)) << "level " << L;
                blocks *= G;
            }
            std::vector<int> read(m, 0);
            for (const Info& b : plan.back()) {
                for (int k = 0; k < b.radix; ++k) {
                    // The last level's blocks read in_offset + k*stride for k below their radix,
                    // and together these reads must also cover every index exactly once.
                    ++read[b.in_offset + k * b.stride];
                }
            }
            EXPECT_EQ(read, std::vector<int>(m, 1));
        }
    }
}

TEST(RecursiveDomain, FftInternalOnlyAppendsThePlan) {
    const auto d = make_domain(32);
    // Five entries would not pass the transform's size check, and fft_internal still accepts them
    // because it leaves the vector untouched.
    std::vector<FieldT> a = fqfft_test::random_vector(5);
    const std::vector<FieldT> a_before = a;
    const std::vector<FieldT> scratch_before = d->data.scratch;
    Plan once;
    d->fft_internal(a, once);
    Plan twice;
    d->fft_internal(a, twice);
    d->fft_internal(a, twice);
    EXPECT_EQ(a, a_before);
    EXPECT_EQ(d->data.scratch, scratch_before);
    ASSERT_EQ(twice.size(), once.size());
    for (size_t L = 0; L < once.size(); ++L) {
        // A second call appends a second copy of every level to the same plan, so each level
        // doubles and its second half repeats the first call's offsets.
        ASSERT_EQ(twice[L].size(), 2 * once[L].size());
        for (size_t n = 0; n < once[L].size(); ++n) {
            EXPECT_EQ(twice[L][n + once[L].size()].in_offset, once[L][n].in_offset);
            EXPECT_EQ(twice[L][n + once[L].size()].out_offset, once[L][n].out_offset);
        }
    }
}

TEST(RecursiveDomain, TransformsMatchTheDefinitionAndInvert) {
    libsnark::Config config;
    for (const auto& radixes : std::vector<std::vector<uint32_t>>{{}, {2}, {2, 2}}) {
        config.radixes = radixes;
        // The configured lists need at least 8 points, since {2, 2} plus a further stage does not
        // fit in fewer; the default list starts at 2.
        for (size_t m = 2 * (radixes.empty() ? 1 : 4); m <= 1024; m *= 2) {
            SCOPED_TRACE(m);
            const auto d = make_domain(m, config);
            EXPECT_TRUE(fqfft_test::is_primitive_root(d->omega, m));
            EXPECT_EQ(d->get_domain_element(5 % m), d->omega ^ static_cast<unsigned long>(5 % m));
            const std::vector<FieldT> input = fqfft_test::random_vector(m);
            std::vector<FieldT> a = with_tail(input);
            d->FFT(a);
            ASSERT_EQ(a.size(), m + 1);
            EXPECT_EQ(fqfft_test::head(a, m), fqfft_test::naive_dft(input, d->omega));
            // After FFT the scratch holds the original input, which shows the transform exchanges
            // the vector with the scratch.
            EXPECT_EQ(fqfft_test::head(d->data.scratch, m), input);
            d->iFFT(a);
            EXPECT_EQ(fqfft_test::head(a, m), input);
        }
    }
}

TEST(RecursiveDomain, TransformMatchesIndependentValues) {
    for (const size_t m : {8, 32}) {
        SCOPED_TRACE(m);
        const auto d = make_domain(m);
        std::vector<FieldT> a;
        std::vector<FieldT> expected;
        for (size_t i = 0; i < m; ++i) {
            a.push_back(fqfft_test::from_decimal(fqfft_golden::kInput[i]));
            expected.push_back(
                fqfft_test::from_decimal(m == 8 ? fqfft_golden::kDft8[i] : fqfft_golden::kDft32[i]));
        }
        a = with_tail(a);
        d->FFT(a);
        EXPECT_EQ(fqfft_test::head(a, m), expected);
    }
}

TEST(RecursiveDomain, TransformOfTheUnitVectorGivesThePowers) {
    const size_t m = 64;
    const auto d = make_domain(m);
    // The DFT of the unit vector e1 at output k is omega^(1*k), so the outputs list the domain
    // powers.
    std::vector<FieldT> a(m + 1, FieldT::zero());
    a[1] = FieldT::one();
    d->FFT(a);
    for (size_t k = 0; k < m; ++k) {
        EXPECT_EQ(a[k], d->omega ^ static_cast<unsigned long>(k)) << k;
    }
}

TEST(RecursiveDomain, TransformsCarryTheTailEntryAndExchangeScratch) {
    const size_t m = 16;
    const auto d = make_domain(m);
    std::vector<FieldT> a = fqfft_test::random_vector(m + 1);
    const FieldT tail = a[m];
    d->FFT(a);
    // The first FFT hands the caller's tail to scratch[m] and gives back the scratch's zero, and
    // the second FFT swaps the tail back.
    EXPECT_TRUE(a[m].is_zero());
    EXPECT_EQ(d->data.scratch[m], tail);
    d->FFT(a);
    EXPECT_EQ(a[m], tail);
}

TEST(RecursiveDomain, CosetOperationsOnlyScale) {
    // The GPU runs the transforms; these two only multiply by the coset powers (and 1/m), entry by entry.
    const size_t m = 32;
    const auto d = make_domain(m);
    const FieldT g = FieldT::multiplicative_generator;
    const std::vector<FieldT> input = fqfft_test::random_vector(m + 3);

    std::vector<FieldT> a = input;
    d->cosetFFT(a, g);
    std::vector<FieldT> expected = fqfft_test::scaled_by_powers(fqfft_test::head(input, m), g);
    // Only the first m entries are scaled, and the three extra entries must pass through
    // unchanged.
    expected.insert(expected.end(), input.begin() + m, input.end());
    EXPECT_EQ(a, expected);

    std::vector<FieldT> b = a;
    d->icosetFFT(b, g);
    const FieldT m_inverse = FieldT(static_cast<long>(m)).inverse();
    for (size_t i = 0; i < input.size(); ++i) {
        // icosetFFT undoes the g-powers and also divides by m, so applying it after cosetFFT
        // leaves input[i] / m in the first m entries.
        EXPECT_EQ(b[i], i < m ? input[i] * m_inverse : input[i]) << i;
    }

    std::vector<FieldT> c = input;
    d->cosetFFT(c, FieldT::one());
    EXPECT_EQ(c, input);

    std::vector<FieldT> short_vector = fqfft_test::random_vector(m - 1);
    const std::vector<FieldT> short_before = short_vector;
    EXPECT_THROW(d->cosetFFT(short_vector, g), libfqfft::DomainSizeException);
    EXPECT_THROW(d->icosetFFT(short_vector, g), libfqfft::DomainSizeException);
    // Vectors shorter than m are refused by both coset operations before any entry changes.
    EXPECT_EQ(short_vector, short_before);
}

TEST(RecursiveDomain, CosetScalingSplitsOverAnyThreadCount) {
    const int saved = omp_get_max_threads();
    const size_t m = 64;
    const auto d = make_domain(m);
    const FieldT g = FieldT(5);
    const std::vector<FieldT> input = fqfft_test::random_vector(m);
    const std::vector<FieldT> expected = fqfft_test::scaled_by_powers(input, g);
    // The counts 3 and 7 do not divide 64, and 64 and 100 give one entry or less per thread; the
    // original count is restored after the loop.
    for (int threads : {1, 3, 7, 64, 100}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        std::vector<FieldT> a = input;
        d->cosetFFT(a, g);
        EXPECT_EQ(a, expected);
    }
    omp_set_num_threads(saved);
}

TEST(RecursiveDomain, VanishingPolynomialAndItsUses) {
    const size_t m = 16;
    const auto d = make_domain(m);
    for (size_t i = 0; i < m; ++i) {
        EXPECT_TRUE(d->compute_vanishing_polynomial(d->get_domain_element(i)).is_zero());
    }
    // z is the vanishing polynomial at the coset shift used below, and it must be nonzero for
    // divide_by_Z_on_coset to be defined.
    const FieldT z = d->compute_vanishing_polynomial(FieldT::multiplicative_generator);
    ASSERT_FALSE(z.is_zero());

    std::vector<FieldT> H(m + 1, FieldT::zero());
    // Adding c*(x^m - 1) to zero coefficients with c = 3 gives H[0] = -3 and H[m] = 3, and every
    // other entry stays zero.
    d->add_poly_Z(FieldT(3), H);
    EXPECT_EQ(H[0], FieldT(-3));
    EXPECT_EQ(H[m], FieldT(3));
    for (size_t i = 1; i < m; ++i) {
        EXPECT_TRUE(H[i].is_zero());
    }
    std::vector<FieldT> wrong(m, FieldT::one());
    try {
        d->add_poly_Z(FieldT(3), wrong);
        ADD_FAILURE() << "add_poly_Z accepted m entries";
    } catch (const libfqfft::DomainSizeException& e) {
        EXPECT_STREQ(e.what(), "recursive: expected H.size() == this->m+1");
    }
    // A vector of m entries instead of m+1 is refused and left unchanged.
    EXPECT_EQ(wrong, std::vector<FieldT>(m, FieldT::one()));

    std::vector<FieldT> P = fqfft_test::random_vector(m + 1);
    const std::vector<FieldT> before = P;
    d->divide_by_Z_on_coset(P);
    for (size_t i = 0; i <= m; ++i) {
        // Only the first m entries are multiplied by 1/z, and entry m keeps its value.
        EXPECT_EQ(P[i], i < m ? before[i] * z.inverse() : before[i]) << i;
    }
}

TEST(RecursiveDomain, LagrangePolynomialsInterpolate) {
    const size_t m = 32;
    const auto d = make_domain(m);
    const std::vector<FieldT> f = fqfft_test::random_vector(m);
    const std::vector<FieldT> values = fqfft_test::naive_dft(f, d->omega);
    const FieldT t = FieldT::random_element();
    const std::vector<FieldT> u = d->evaluate_all_lagrange_polynomials(t);
    ASSERT_EQ(u.size(), m);
    FieldT interpolated = FieldT::zero();
    for (size_t i = 0; i < m; ++i) {
        interpolated += u[i] * values[i];
    }
    EXPECT_EQ(interpolated, fqfft_test::evaluate(f, t));
    // Index 7 is an arbitrary domain point; at that point only the basis polynomial for index 7 is
    // nonzero.
    const std::vector<FieldT> at_point = d->evaluate_all_lagrange_polynomials(d->get_domain_element(7));
    for (size_t i = 0; i < m; ++i) {
        EXPECT_EQ(at_point[i], i == 7 ? FieldT::one() : FieldT::zero());
    }
}

TEST(RecursiveDomain, RefusesUnsuitableSizesWithoutPrinting) {
    struct Case {
        size_t m;
        bool invalid_size;
        const char* message;
    };
    const Case cases[] = {
        {0, true, "recursive(): expected m > 1"},
        {1, true, "recursive(): expected m > 1"},
        {3, false, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {6, false, "libff::get_root_of_unity: expected n == (1u << logn)"},
        {(1ul << 28) + 1, false, "recursive(): expected logm <= FieldT::s"},
        {1ul << 29, false, "recursive(): expected logm <= FieldT::s"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.m);
        testing::internal::CaptureStdout();
        try {
            Domain domain(k.m, libsnark::Config());
            ADD_FAILURE() << "size accepted";
        } catch (const libfqfft::InvalidSizeException& e) {
            EXPECT_TRUE(k.invalid_size);
            EXPECT_STREQ(e.what(), k.message);
        } catch (const libfqfft::DomainSizeException& e) {
            EXPECT_FALSE(k.invalid_size);
            EXPECT_STREQ(e.what(), k.message);
        }
        // Every refusal must come before the stage list is printed, so the capture stays empty.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // make_domain must also pass the exception on, after releasing its own stdout capture.
        EXPECT_THROW(make_domain(k.m), std::exception);
    }
}

TEST(RecursiveDomain, RefusesRadixesItCannotRun) {
    struct Case {
        size_t m;
        std::vector<uint32_t> radixes;
        const char* message;
    };
    const Case cases[] = {
        {16, {0}, "recursive(): stage radix 0 is not 2 or 4"},
        {16, {3}, "recursive(): stage radix 3 is not 2 or 4"},
        {16, {8}, "recursive(): stage radix 8 is not 2 or 4"},
        {2, {4}, "recursive(): stage radix 4 does not divide the remaining length 2"},
        {8, {4, 4}, "recursive(): stage radix 4 does not divide the remaining length 2"},
        {4, {2, 2, 2}, "recursive(): stage radix 2 does not divide the remaining length 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        libsnark::Config config;
        config.radixes = k.radixes;
        testing::internal::CaptureStdout();
        try {
            Domain domain(k.m, config);
            ADD_FAILURE() << "radixes accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(RecursiveDomainDeathTest, TransformOfAVectorOfTheWrongLengthEndsTheProcess) {
    // The threadsafe style runs the death statement in a newly started process, since OpenMP
    // threads may already exist in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto d = make_domain(8);
    std::vector<FieldT> a(8, FieldT::one());
    // Eight entries miss the m+1 = 9 entry scratch, and the size check ends the process instead of
    // throwing.
    EXPECT_DEATH(d->FFT(a), "in.size\\(\\) == data.scratch.size\\(\\)");
}

}  // namespace
