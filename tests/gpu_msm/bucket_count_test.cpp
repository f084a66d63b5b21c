// Window digits, digit counting and bucket ids on the host runtime against digits read bit by bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/gpu_support.hpp"
#include "gpu/low_func.hpp"
#include "tests/gpu_msm/msm_fixture.hpp"

namespace {

using namespace msm_test;

// A window is a digit width c and a window index k, as passed to digit_of and the counting
// launchers.
struct Window {
    int c, k;
};

// Windows inside one limb, straddling limbs 0/1 and 2/3, inside the top limb, and the last window of
// c = 16, whose digits of scalars below 2^254 stay below 2^14; exponents with all 256 bits set test the
// bits above 255 of the top windows.
const Window kWindows[] = {{10, 6},  {13, 14}, {13, 15}, {16, 15}, {16, 0},
                           {11, 23}, {12, 5},  {6, 42},  {11, 0}};

// Index 0 and every 7th exponent are zero. Every 11th that is not also a multiple of 7 has all 256
// bits set. The rest are canonical random scalars. For example, 77 falls in the zero class.
std::vector<cgbn_mem_t<256>> test_exponents(int n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<cgbn_mem_t<256>> e(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i % 7 == 0) {
            e[i] = cgbn_mem_t<256>{};  // every digit zero
        } else if (i % 11 == 0) {
            for (uint32_t& w : e[i]._limbs) {
                w = 0xffffffffu;
            }
        } else {
            e[i] = canonical(random_scalar(rng));
        }
    }
    return e;
}

// density is 1 except at multiples of 3. Zero digits are never counted, so bucket 0 expects 0 in
// both tallies. Both counting launchers must match the same reference for every window, with and
// without density.
TEST(BucketCount, CountsEveryNonzeroDigitWithAndWithoutDensity) {
    const int n = 1500;
    const std::vector<cgbn_mem_t<256>> e = test_exponents(n, 1);
    std::vector<char> density(n);
    for (int i = 0; i < n; ++i) {
        density[i] = char(i % 3 != 0);
    }
    DeviceArray<cgbn_mem_t<256>> exponents(e);
    DeviceArray<char> d_density(density);
    for (const Window& w : kWindows) {
        const int buckets = 1 << w.c;
        std::vector<int> all(buckets), dense(buckets);
        for (int i = 0; i < n; ++i) {
            const uint32_t d = digit_of(e[i], w.c, w.k);
            if (d != 0) {
                ++all[d];
                dense[d] += density[i];
            }
        }
        for (const bool with_density : {false, true}) {
            for (const bool twin : {false, true}) {
                // A separate counter array per run keeps one launcher's counts out of the other's
                // check.
                DeviceArray<int> counters(static_cast<std::size_t>(buckets));
                if (twin) {
                    gpu::mcl_bucket_counter(with_density, d_density.get(), exponents.get(), w.c, w.k, n,
                                            buckets, counters.get(), nullptr);
                } else {
                    gpu::bucket_counter(with_density, d_density.get(), exponents.get(), w.c, w.k, n, buckets,
                                        counters.get(), nullptr);
                }
                EXPECT_EQ(counters.read(), with_density ? dense : all)
                    << "c " << w.c << " k " << w.k << " density " << with_density << " twin " << twin;
            }
        }
    }
}

// With n = 0 and null density and exponent pointers, all 16 counters must read zero after the
// call.
TEST(BucketCount, NoExponentsCountsNothing) {
    DeviceArray<int> counters(16);
    gpu::bucket_counter(false, nullptr, nullptr, 4, 0, 0, 16, counters.get(), nullptr);
    EXPECT_EQ(counters.read(), std::vector<int>(16, 0));
}

// ends starts at 5 in every bucket, and each nonzero digit adds one to its bucket. Digit-0 points
// get id buckets + 1 and leave ends[0] at 5. values must be the identity indices 0 .. n - 1. Two
// blocks of 512 threads cover the 700 exponents.
TEST(BucketCount, BucketIdsValueIdsAndEnds) {
    const int n = 700;
    const std::vector<cgbn_mem_t<256>> e = test_exponents(n, 2);
    DeviceArray<cgbn_mem_t<256>> exponents(e);
    for (const Window& w : kWindows) {
        const int buckets = 1 << w.c;
        std::vector<int> starts(buckets, 5), expected_ends(buckets, 5), expected_ids(n), expected_values(n);
        for (int i = 0; i < n; ++i) {
            const uint32_t d = digit_of(e[i], w.c, w.k);
            expected_ids[i] = d == 0 ? buckets + 1 : int(d);
            expected_values[i] = i;
            expected_ends[d] += d != 0;
        }
        DeviceArray<int> ends(starts), ids(static_cast<std::size_t>(n)), values(static_cast<std::size_t>(n));
        GPU_LAUNCH(gpu::kernel_mcl_get_bid_and_counter, 2, 512, nullptr, exponents.get(), w.c, w.k, n,
                   buckets, ends.get(), ids.get(), values.get());
        EXPECT_EQ(ids.read(), expected_ids) << "c " << w.c << " k " << w.k;
        EXPECT_EQ(values.read(), expected_values);
        EXPECT_EQ(ends.read(), expected_ends);
    }
}

// Exclusive means out[i] sums in[0 .. i - 1]: out[5] = 0 + 3 + 0 + 2 + 7 = 12, and the final 1 is
// never added.
TEST(BucketCount, IntegerPrefixSumsAreExclusive) {
    const std::vector<int> in = {0, 3, 0, 2, 7, 1};
    const std::vector<int> expected = {0, 0, 3, 3, 5, 12};
    DeviceArray<int> d_in(in), a(in.size()), b(in.size());
    gpu::mcl_prefix_sum(d_in.get(), a.get(), int(in.size()), nullptr);
    gpu::prefix_sum(d_in.get(), b.get(), int(in.size()), nullptr);
    EXPECT_EQ(a.read(), expected);
    EXPECT_EQ(b.read(), expected);
}

// The bookkeeping form without callers: one instance per pair of a bucket's points, and each bucket of
// at least two points halved exactly once, whatever the order of the reservations.
TEST(BucketCount, InstanceTableHalvesEachBucketOnce) {
    // Bucket sizes are ends - starts: 0, 1, 2, 8, 0, 9, 1, 4. The last two launch arguments bound
    // the sizes that get instances.
    const std::vector<int> starts = {0, 0, 1, 3, 11, 11, 20, 21};
    const std::vector<int> ends = {0, 1, 3, 11, 11, 20, 21, 25};
    DeviceArray<int> d_starts(starts), d_ends(ends), total(1), table(32);
    const int bucket_num = int(starts.size());
    GPU_LAUNCH(gpu::kernel_get_instances_and_bucket_id, 2, 4, nullptr, d_starts.get(), d_ends.get(),
               bucket_num, total.get(), table.get(), 1, 9);
    const int count = total.read()[0];
    // Sizes 1, 2, 8, 1 and 4 are in [1, 9); size 9 is not.
    EXPECT_EQ(count, 0 + 1 + 4 + 0 + 2);
    std::vector<int> per_bucket(bucket_num);
    const std::vector<int> t = table.read();
    for (int i = 0; i < count; ++i) {
        // Each table entry is a bucket id, so counting them gives the instances reserved per
        // bucket, each size halved and rounded down.
        ++per_bucket[t[i]];
    }
    EXPECT_EQ(per_bucket, (std::vector<int>{0, 0, 1, 4, 0, 0, 0, 2}));
    // Each bucket with instances ends at start + size / 2. Bucket 3 goes from 3 .. 11 to 3 .. 7,
    // and bucket 7 from 21 .. 25 to 21 .. 23. Sizes 1 and 9 keep their ends.
    GPU_LAUNCH(gpu::kernel_update_ends, 1, 3, nullptr, table.get(), d_starts.get(), d_ends.get(), count);
    EXPECT_EQ(d_ends.read(), (std::vector<int>{0, 1, 2, 7, 11, 20, 21, 23}));
}

}  // namespace
