// Sorting points into buckets and reducing every bucket to one point, on the host runtime, against the
// CPU's digits and group sums, in G1 and G2.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "cuda_host/failure_injection.hpp"

#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/low_func.hpp"
#include "tests/gpu_msm/msm_fixture.hpp"

namespace {

using namespace msm_test;

template <class Host>
class BucketKernels : public ::testing::Test {};

typedef ::testing::Types<G1, G2> Groups;
TYPED_TEST_SUITE(BucketKernels, Groups);

// Digits of window 1 of width 6 (bits 6..11): 0 for every fifth point, else one of a few values so that
// buckets hold several points, with the same point repeated in one bucket.
cgbn_mem_t<256> exponent_with_digit(uint32_t digit, uint32_t low) {
    cgbn_mem_t<256> e{};
    e._limbs[0] = digit << 6 | low;
    e._limbs[5] = 0x1234u;  // higher windows must not matter
    return e;
}

TYPED_TEST(BucketKernels, SplitPlacesEveryPointOfANonzeroDigitInBucketOrder) {
    typedef TypeParam Host;
    const int c = 6, k = 1, buckets = 1 << c, n = 150;
    std::vector<Host> points = test_points<Host>(n);
    points[20] = points[10];
    std::vector<cgbn_mem_t<256>> e;
    std::vector<std::vector<int>> members(buckets);
    for (int i = 0; i < n; ++i) {
        const uint32_t d = i % 5 == 0 ? 0 : uint32_t((i * 7) % 9 + (i % 2) * 54);
        e.push_back(exponent_with_digit(d, uint32_t(i % 64)));
        if (d != 0) {
            members[d].push_back(i);
        }
    }
    DeviceArray<cgbn_mem_t<256>> exponents(e);
    DeviceArray<int> counters(static_cast<std::size_t>(buckets)), starts(static_cast<std::size_t>(buckets)),
        ends(static_cast<std::size_t>(buckets)), tmp(static_cast<std::size_t>(2 * n));
    gpu::bucket_counter(false, nullptr, exponents.get(), c, k, n, buckets, counters.get(), nullptr);
    gpu::mcl_prefix_sum(counters.get(), starts.get(), buckets, nullptr);
    ends.write(starts.read());
    DevicePoints<Host> data(points), out(n);
    const Host marker = Host::one();
    out.write(std::vector<Host>(static_cast<std::size_t>(n), marker), 0);
    Launchers<Host>::split(data.get(), out.get(), exponents.get(), c, k, n, starts.get(), ends.get(),
                           tmp.get());

    const std::vector<int> s = starts.read(), en = ends.read();
    const std::vector<Host> placed = out.read();
    int nonzero = 0;
    for (int b = 0; b < buckets; ++b) {
        EXPECT_EQ(en[b] - s[b], int(members[b].size())) << "bucket " << b;
        for (std::size_t j = 0; j < members[b].size(); ++j) {
            EXPECT_TRUE(same_point_bytes(placed[s[b] + int(j)], points[members[b][j]]))
                << "bucket " << b << " " << j;
        }
        nonzero += int(members[b].size());
    }
    for (int j = nonzero; j < n; ++j) {
        EXPECT_TRUE(same_point_bytes(placed[j], marker))
            << "position " << j << " of a digit-0 point was written";
    }
}

// Buckets of 0, 1, 2, 3, 5, 17 and 64 points (one with a point twice, one with a point and its negative),
// reduced in place and copied out; empty buckets receive the zero point as stored.
TYPED_TEST(BucketKernels, ReductionSumsEveryBucketAndCopiesItOut) {
    typedef TypeParam Host;
    const std::vector<int> sizes = {0, 1, 2, 0, 5, 3, 17, 64, 1, 0, 2, 0, 0, 0, 0, 0};
    const int bucket_num = int(sizes.size());
    std::vector<Host> pool = test_points<Host>(120), data;
    std::vector<int> starts, ends;
    std::vector<Host> expected;
    for (int b = 0; b < bucket_num; ++b) {
        starts.push_back(int(data.size()));
        std::vector<Host> members(pool.begin() + int(data.size()),
                                  pool.begin() + int(data.size()) + sizes[b]);
        if (b == 5) {
            members[2] = members[0];  // doubling inside a pass
        }
        if (b == 10) {
            members[1] = -members[0];  // the sum is the zero point
        }
        data.insert(data.end(), members.begin(), members.end());
        ends.push_back(int(data.size()));
        expected.push_back(sum_of(members));
    }
    const int n = int(data.size());
    const int spacing = Launchers<Host>::kSpacing;
    CurveArgs<Host> curve;
    DevicePoints<Host> d_data(data), buckets(spacing * bucket_num), t_zero(std::vector<Host>{Host::zero()});
    DeviceArray<int> d_starts(starts), d_ends(ends), ids(static_cast<std::size_t>(bucket_num)),
        instances(static_cast<std::size_t>(2 * n));
    Launchers<Host>::reduce(d_data.get(), d_starts.get(), d_ends.get(), ids.get(), instances.get(),
                            buckets.get(), bucket_num, n, t_zero.get(), curve);

    EXPECT_EQ(d_starts.read(), starts);
    const std::vector<int> e = d_ends.read();
    const std::vector<Host> out = buckets.read();
    for (int b = 0; b < bucket_num; ++b) {
        EXPECT_LE(e[b] - starts[b], 1) << "bucket " << b;
        EXPECT_EQ(out[spacing * b], expected[b]) << "bucket " << b;
        if (sizes[b] == 0) {
            EXPECT_TRUE(same_point_bytes(out[spacing * b], Host::zero())) << "bucket " << b;
        }
        if (sizes[b] == 1) {
            EXPECT_TRUE(same_point_bytes(out[spacing * b], data[starts[b]])) << "bucket " << b;
        }
    }
}

TYPED_TEST(BucketKernels, EveryBucketEmptyNeedsNoPass) {
    typedef TypeParam Host;
    const int bucket_num = 64, spacing = Launchers<Host>::kSpacing;
    CurveArgs<Host> curve;
    DevicePoints<Host> data(1), buckets(spacing * bucket_num), t_zero(std::vector<Host>{Host::zero()});
    buckets.write(std::vector<Host>(static_cast<std::size_t>(spacing * bucket_num), Host::one()), 0);
    DeviceArray<int> starts(64), ends(64), ids(64), instances(2);
    Launchers<Host>::reduce(data.get(), starts.get(), ends.get(), ids.get(), instances.get(), buckets.get(),
                            bucket_num, 1, t_zero.get(), curve);
    const std::vector<Host> out = buckets.read();
    for (int b = 0; b < bucket_num; ++b) {
        EXPECT_TRUE(same_point_bytes(out[spacing * b], Host::zero())) << b;
    }
}

// A reduction of one bucket of two points, whose first instance-count read fails.
template <class Host>
void reduce_with_failing_count_read() {
    CurveArgs<Host> curve;
    DevicePoints<Host> data(test_points<Host>(2)), buckets(64 * 2), t_zero(std::vector<Host>{Host::zero()});
    DeviceArray<int> starts(std::vector<int>{0, 0}), ends(std::vector<int>{0, 2}), ids(2), instances(4);
    cuda_host::fail_call(cuda_host::Call::MemcpyAsync, 1, cudaErrorUnknown);
    Launchers<Host>::reduce(data.get(), starts.get(), ends.get(), ids.get(), instances.get(), buckets.get(),
                            2, 2, t_zero.get(), curve);
}

// The reduction waits for stream work, which the runtime's worker threads run: a child forked from a process
// whose earlier tests started them would wait forever, so each case runs in a fresh process.
template <class Host>
class BucketReductionDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TYPED_TEST_SUITE(BucketReductionDeathTest, Groups);

// The read of a pass's instance count is the one checked call: a failure prints the two report lines (on
// standard output, sent to standard error here for the death test) and ends the process with status 1.
TYPED_TEST(BucketReductionDeathTest, FailingInstanceCountReadEndsTheProcess) {
    const int line = std::is_same<TypeParam, G1>::value ? 552 : 1128;
    const std::string expected =
        "^CUDA error occurred: unknown error\nWhile running cudaMemcpyAsync\\(&total_instances, half_sizes "
        "\\+ "
        "bucket_num-1, sizeof\\(int\\), cudaMemcpyDeviceToHost, stream\\)   \\(file .*low_func\\.cu, line " +
        std::to_string(line) + "\\)\n$";
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            reduce_with_failing_count_read<TypeParam>();
        },
        ::testing::ExitedWithCode(1), expected);
}

}  // namespace
