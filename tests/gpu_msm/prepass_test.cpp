// The pre-passes for scalars 0 and 1 on the host runtime against a direct CPU classification and sum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "gpu/gpu_support.hpp"
#include "gpu/low_func.hpp"
#include "tests/gpu_msm/msm_fixture.hpp"

namespace {

using namespace msm_test;

// Scalar k of a query: 0, 1 or a random other value, in a pattern that puts all three into every range.
std::vector<Fr> pattern_scalars(int count, uint64_t seed) {
    // A fixed seed gives the same scalars for the same count on every run.
    std::mt19937_64 rng(seed);
    std::vector<Fr> s;
    for (int k = 0; k < count; ++k) {
        // By k mod 5: 0 gives zero, 1 and 3 give one, and 2 and 4 give a random value. Any five
        // consecutive indices therefore hold all three kinds; for k = 0..4 the result is 0, 1, r,
        // 1, r.
        switch (k % 5) {
            case 0:
                s.push_back(Fr::zero());
                break;
            case 1:
            case 3:
                s.push_back(Fr::one());
                break;
            default:
                // A random value can in principle equal 0 or 1; Expected classifies by the value
                // itself, so the expectation stays consistent either way.
                s.push_back(random_scalar(rng));
        }
    }
    return s;
}

// Device scalar arrays hold Montgomery form, matching the Montgomery zero and one in Field that
// the passes compare against.
std::vector<cgbn_mem_t<256>> montgomery_all(const std::vector<Fr>& s) {
    std::vector<cgbn_mem_t<256>> m;
    for (const Fr& x : s) {
        m.push_back(montgomery(x));
    }
    return m;
}

// This is a view: it points mont_repr_data at the DeviceArray's memory and sets the count. Release
// is never called on it, so the DeviceArray alone frees the memory.
gpu::Fp_model scalar_array(const DeviceArray<cgbn_mem_t<256>>& a, int count) {
    gpu::Fp_model f;
    f.mont_repr_data = a.get();
    f._count = count;
    return f;
}

// What a pass must leave: flags by scalar index, density and exponents by position, the sum of the points
// whose scalar is one.
template <class Host>
struct Expected {
    std::vector<char> flags, density;
    std::vector<cgbn_mem_t<256>> exponents;
    Host sum = Host::zero();

    // The vectors start value-initialised to zero, like the memset device arrays. Any entry that
    // no visited position sets must therefore stay zero on the device too.
    Expected(int scalars, int positions)
        : flags(static_cast<std::size_t>(scalars)),
          density(static_cast<std::size_t>(positions)),
          exponents(static_cast<std::size_t>(positions)) {}

    // A zero scalar leaves everything untouched. A one sets the flag by scalar index, so two
    // positions sharing an index set one flag, and it adds the point. Any other scalar marks the
    // position dense and expects the exponent in canonical form, although the input is Montgomery.
    void visit(int pos, int k, const Fr& s, const Host& point) {
        if (s == Fr::zero()) {
            return;
        }
        if (s == Fr::one()) {
            flags[k] = 1;
            sum = sum + point;
            return;
        }
        density[pos] = 1;
        exponents[pos] = canonical(s);
    }
};

// The scalar field's modulus, zero and one on the device.
struct Field {
    // The modulus r is copied as raw limbs, not in Montgomery form; the immediately invoked lambda
    // builds its single element.
    DeviceArray<cgbn_mem_t<256>> modulus{std::vector<cgbn_mem_t<256>>{[] {
        cgbn_mem_t<256> m;
        std::memcpy(&m, libff::mcl_bn128_modulus_r.data, 32);
        return m;
    }()}};
    // Zero and one are in Montgomery form, the form the scalars arrive in.
    DeviceArray<cgbn_mem_t<256>> zero{std::vector<cgbn_mem_t<256>>{montgomery(Fr::zero())}};
    DeviceArray<cgbn_mem_t<256>> one{std::vector<cgbn_mem_t<256>>{montgomery(Fr::one())}};
};

typedef std::vector<std::pair<uint32_t, uint32_t>> Ranges;

template <class Host>
class SparsePrepass : public ::testing::Test {
  protected:
    // Runs the sparse pre-pass of the group over the ranges (first, end) and checks everything it writes.
    void check(const Ranges& ranges, int positions) {
        // Every failure below is reported with the range count and the position count.
        SCOPED_TRACE(::testing::Message() << ranges.size() << " ranges over " << positions << " positions");
        // Positions 4j + 2 and 4j + 3 share a scalar index.
        std::vector<size_t> index(static_cast<std::size_t>(positions));
        for (int pos = 0; pos < positions; ++pos) {
            // Positions with pos mod 4 equal to 3 map to pos − 1, so positions 0..7 give indices
            // 0, 1, 2, 2, 4, 5, 6, 6; scalar indices 3, 7, … are never read.
            index[pos] = size_t(pos - (pos % 4 == 3 ? 1 : 0));
        }
        // The extra scalars, and flags past the highest index reached, are never touched, so they
        // must stay zero.
        const int scalars_count = positions + 3;
        const std::vector<Fr> s = pattern_scalars(scalars_count, 7);
        const std::vector<Host> points = test_points<Host>(positions);

        Expected<Host> expected(scalars_count, positions);
        // The longest range length sizes the counters (longest × range count, at least 1) and is
        // passed as the depth.
        uint32_t longest = 0;
        std::vector<uint32_t> firsts, seconds;
        for (const auto& r : ranges) {
            firsts.push_back(r.first);
            seconds.push_back(r.second);
            // The subtraction is unsigned, so every range here keeps second ≥ first.
            longest = std::max(longest, r.second - r.first);
            for (uint32_t pos = r.first; pos < r.second; ++pos) {
                // Only positions inside some range are classified. In {{1,1},{1,1}} nothing is
                // visited and every expected output stays zero.
                expected.visit(int(pos), int(index[pos]), s[index[pos]], points[pos]);
            }
        }

        Field field;
        CurveArgs<Host> curve;
        // The max with 1 keeps at least one element for the read of partial's first entry.
        DevicePoints<Host> values(points), partial(std::max(positions, 1)),
            t_zero(std::vector<Host>{Host::zero()});
        DeviceArray<cgbn_mem_t<256>> d_scalars(montgomery_all(s)),
            exponents(static_cast<std::size_t>(positions));
        DeviceArray<size_t> d_index(index);
        DeviceArray<uint32_t> d_firsts(firsts), d_seconds(seconds),
            counters(std::max<std::size_t>(1, longest * ranges.size()));
        DeviceArray<char> flags(static_cast<std::size_t>(scalars_count)),
            density(static_cast<std::size_t>(positions));
        // Overload resolution on Host's device record picks the G1 or G2 pass.
        run(values.get(), scalar_array(d_scalars, scalars_count), d_index.get(), partial.get(),
            counters.get(), flags.get(), uint32_t(ranges.size()), d_firsts.get(), d_seconds.get(),
            t_zero.get(), scalar_array(field.zero, 1), scalar_array(field.one, 1), density.get(),
            exponents.get(), field.modulus.get(), curve, int(longest));

        // The sum of the points with scalar one must land in partial's first element.
        EXPECT_EQ(partial.read(0, 1)[0], expected.sum);
        EXPECT_EQ(flags.read(), expected.flags);
        EXPECT_EQ(density.read(), expected.density);
        const std::vector<cgbn_mem_t<256>> got = exponents.read();
        for (int pos = 0; pos < positions; ++pos) {
            EXPECT_TRUE(same_bytes(got[pos], expected.exponents[pos])) << "exponent " << pos;
        }
        // Every range ends reduced to its first position.
        const std::vector<uint32_t> ends = d_seconds.read();
        // Because the subtraction is unsigned, an end left below its first position wraps around
        // and fails the check as well.
        for (std::size_t r = 0; r < ranges.size(); ++r) {
            EXPECT_LE(ends[r] - firsts[r], 1u) << "range " << r;
        }
    }

    // Fr::inv is libff's Montgomery constant of the scalar field, which the pass needs to turn
    // Montgomery exponents into canonical ones.
    void run(const gpu::mcl_bn128_g1& values, gpu::Fp_model scalars, const size_t* index,
             const gpu::mcl_bn128_g1& partial, uint32_t* counters, char* flags, uint32_t ranges_size,
             uint32_t* firsts, uint32_t* seconds, const gpu::mcl_bn128_g1& t_zero, gpu::Fp_model zero,
             gpu::Fp_model one, char* density, cgbn_mem_t<256>* exponents, cgbn_mem_t<256>* modulus,
             const CurveArgs<G1>& c, int depth) {
        gpu::mcl_bn128_g1_reduce_sum(values, scalars, index, partial, counters, flags, ranges_size, firsts,
                                     seconds, t_zero, zero, one, density, exponents, modulus,
                                     uint64_t(Fr::inv), c.one, c.p, c.a, c.specialA, c.mode, c.rp, depth,
                                     nullptr);
    }

    // The G2 pass takes one more integer than the G1 pass, 0 here.
    void run(const gpu::mcl_bn128_g2& values, gpu::Fp_model scalars, const size_t* index,
             const gpu::mcl_bn128_g2& partial, uint32_t* counters, char* flags, uint32_t ranges_size,
             uint32_t* firsts, uint32_t* seconds, const gpu::mcl_bn128_g2& t_zero, gpu::Fp_model zero,
             gpu::Fp_model one, char* density, cgbn_mem_t<256>* exponents, cgbn_mem_t<256>* modulus,
             const CurveArgs<G2>& c, int depth) {
        gpu::mcl_bn128_g2_reduce_sum_new(values, scalars, index, partial, counters, flags, ranges_size,
                                         firsts, seconds, t_zero, zero, one, density, exponents, modulus,
                                         uint64_t(Fr::inv), c.one, c.p, c.a, c.specialA, c.mode, c.rp, depth,
                                         0, nullptr);
    }
};

typedef ::testing::Types<G1, G2> Groups;
TYPED_TEST_SUITE(SparsePrepass, Groups);

TYPED_TEST(SparsePrepass, RangesOfEveryShape) {
    // Several halvings with an empty and a one-position range among them; depth 2 (only the first halving);
    // one position; ranges that are all empty; a range longer than one classification block.
    this->check({{0, 5}, {5, 5}, {5, 6}, {6, 20}, {20, 23}}, 23);
    // Indices 0, 1, 2 give ranges of lengths 2 and 1, so longest and depth are 2.
    this->check({{0, 2}, {2, 3}}, 3);
    this->check({{0, 1}}, 1);
    // Positions 0 and 1 lie outside both empty ranges: the flags and density stay zero and the sum
    // is the zero point.
    this->check({{1, 1}, {1, 1}}, 2);
    this->check({{0, 4100}, {4100, 4400}}, 4400);
}

// Each position has its own scalar here (visit(i, i, …)), and the seed equals the length, so each
// length draws different random scalars.
TEST(DensePrepass, EveryLength) {
    Field field;
    CurveArgs<G1> curve;
    for (const int length : {1, 2, 3, 4, 5, 7, 64, 129, 1000}) {
        const std::vector<Fr> s = pattern_scalars(length, uint64_t(length));
        const std::vector<G1> points = test_points<G1>(length);
        Expected<G1> expected(length, length);
        for (int i = 0; i < length; ++i) {
            expected.visit(i, i, s[i], points[i]);
        }
        DevicePoints<G1> values(points), partial(length), t_zero(std::vector<G1>{G1::zero()});
        DeviceArray<cgbn_mem_t<256>> d_scalars(montgomery_all(s)),
            exponents(static_cast<std::size_t>(length));
        DeviceArray<char> flags(static_cast<std::size_t>(length)), density(static_cast<std::size_t>(length));
        // The final size argument is the whole length; the dense pass needs no ranges, index or
        // counters.
        gpu::lt_reduce_sum(values.get(), scalar_array(d_scalars, length), partial.get(), flags.get(),
                           t_zero.get(), scalar_array(field.zero, 1), scalar_array(field.one, 1),
                           density.get(), exponents.get(), field.modulus.get(), uint64_t(Fr::inv), curve.one,
                           curve.p, curve.a, curve.specialA, curve.mode, curve.rp, length, nullptr);
        EXPECT_EQ(partial.read(0, 1)[0], expected.sum) << length;
        EXPECT_EQ(flags.read(), expected.flags) << length;
        EXPECT_EQ(density.read(), expected.density) << length;
        const std::vector<cgbn_mem_t<256>> got = exponents.read();
        for (int i = 0; i < length; ++i) {
            EXPECT_TRUE(same_bytes(got[i], expected.exponents[i])) << length << " exponent " << i;
        }
    }
}

// Scalars 0, 5, 0, 9 contain no one, so no flag is set, the sum stays zero, and only positions 1
// and 3 are dense.
TEST(DensePrepass, NoScalarOneGivesTheZeroPoint) {
    Field field;
    CurveArgs<G1> curve;
    const std::vector<Fr> s = {Fr::zero(), Fr(5), Fr::zero(), Fr(9)};
    DevicePoints<G1> values(test_points<G1>(4)), partial(4), t_zero(std::vector<G1>{G1::zero()});
    DeviceArray<cgbn_mem_t<256>> d_scalars(montgomery_all(s)), exponents(4);
    DeviceArray<char> flags(4), density(4);
    gpu::lt_reduce_sum(values.get(), scalar_array(d_scalars, 4), partial.get(), flags.get(), t_zero.get(),
                       scalar_array(field.zero, 1), scalar_array(field.one, 1), density.get(),
                       exponents.get(), field.modulus.get(), uint64_t(Fr::inv), curve.one, curve.p, curve.a,
                       curve.specialA, curve.mode, curve.rp, 4, nullptr);
    // is_zero accepts any representation of the zero point, not only the bytes of zero().
    EXPECT_TRUE(partial.read(0, 1)[0].is_zero());
    EXPECT_EQ(flags.read(), std::vector<char>(4, 0));
    EXPECT_EQ(density.read(), (std::vector<char>{0, 1, 0, 1}));
}

// The G2 per-thread form and its fold, which the pre-pass does not launch: 2 rows of 4 threads.
TEST(SparsePrepassG2Kernels, StridedSumsPerRowAndTheirFold) {
    // The identity index gives each of the 33 positions its own scalar.
    const int positions = 33;
    std::vector<size_t> index(positions);
    for (int pos = 0; pos < positions; ++pos) {
        index[pos] = size_t(pos);
    }
    const std::vector<Fr> s = pattern_scalars(positions, 3);
    // This kernel reads the one-flags directly (its scalar argument is a default Fp_model), so the
    // flags are built on the host.
    std::vector<char> flag_bytes(positions);
    for (int k = 0; k < positions; ++k) {
        flag_bytes[k] = char(s[k] == Fr::one());
    }
    const std::vector<G2> points = test_points<G2>(positions);
    // Row 0 covers positions 0..9 and row 1 covers positions 10..32.
    const std::vector<uint32_t> firsts = {0, 10}, seconds = {10, 33};
    const int threads = 4;
    std::vector<G2> expected(2 * threads, G2::zero());
    for (int r = 0; r < 2; ++r) {
        for (uint32_t pos = firsts[r]; pos < seconds[r]; ++pos) {
            if (flag_bytes[pos] != 0) {
                // Thread t of row r adds the flagged positions first + t, first + t + 4, … into
                // slot r·4 + t. For example, row 1, thread 2 sums positions 12, 16, 20, 24, 28 and
                // 32 into slot 6.
                expected[r * threads + (pos - firsts[r]) % threads] =
                    expected[r * threads + (pos - firsts[r]) % threads] + points[pos];
            }
        }
    }
    CurveArgs<G2> curve;
    DevicePoints<G2> values(points), partial(2 * threads), t_zero(std::vector<G2>{G2::zero()});
    DeviceArray<size_t> d_index(index);
    DeviceArray<uint32_t> d_firsts(firsts), d_seconds(seconds);
    DeviceArray<char> flags(flag_bytes);
    // Two blocks along y, one per row, with 4 threads each.
    GPU_LAUNCH(gpu::kernel_mcl_bn128_g2_reduce_sum_new, dim3(1, 2), threads, nullptr, values.get(),
               gpu::Fp_model(), d_index.get(), partial.get(), 2u, d_firsts.get(), d_seconds.get(),
               flags.get(), t_zero.get(), curve.one, curve.p, curve.a, curve.specialA, curve.mode, curve.rp);
    const std::vector<G2> rows = partial.read();
    for (int i = 0; i < 2 * threads; ++i) {
        EXPECT_EQ(rows[i], expected[i]) << i;
    }
    // One block of 4 threads folds the 8 slots down to 4.
    GPU_LAUNCH(gpu::kernel_mcl_bn128_g2_reduce_sum_after_new, 1, threads, nullptr, partial.get(), threads,
               2 * threads, curve.one, curve.p, curve.a, curve.specialA, curve.mode, curve.rp);
    const std::vector<G2> folded = partial.read();
    for (int i = 0; i < threads; ++i) {
        // Slot i ends as row 0's slot i plus row 1's slot i; for example, slot 2 holds expected[2]
        // + expected[6].
        EXPECT_EQ(folded[i], expected[i] + expected[threads + i]) << i;
    }
}

}  // namespace
