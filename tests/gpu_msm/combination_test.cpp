// The bucket combination on the host runtime: reversal, point prefix sums and the strided fold against
// running sums and group sums computed on the CPU, in G1 and G2.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/gpu_support.hpp"
#include "gpu/low_func.hpp"
#include "gpu/low_prefix_sum2_func.hpp"
#include "gpu/low_prefix_sum_func.hpp"
#include "tests/gpu_msm/msm_fixture.hpp"

namespace {

using namespace msm_test;

// n points with repeats, opposite points and zero points (stored both as all zero and as zero()), as
// reversed buckets hold them.
template <class Host>
std::vector<Host> mixed_points(int n) {
    const std::vector<Host> base = test_points<Host>(std::min(n, 97));
    std::vector<Host> v;
    for (int i = 0; i < n; ++i) {
        if (i % 13 == 5) {
            v.push_back(Host());
        } else if (i % 17 == 3) {
            v.push_back(Host::zero());
        } else if (i % 19 == 7 && i > 0) {
            v.push_back(-v.back());
        } else {
            v.push_back(base[i % base.size()]);
        }
    }
    return v;
}

template <class Host>
void check_prefix_sum(int n) {
    const std::vector<Host> in = mixed_points<Host>(n);
    const int m1 = (n + 63) / 64, m2 = (m1 + 63) / 64;
    CurveArgs<Host> curve;
    DevicePoints<Host> data(64 * m1), sums(64 * m2), sums2(m2);
    data.write(in, 0);
    Launchers<Host>::prefix_sum(data.get(), sums.get(), sums2.get(), n, curve);
    const std::vector<Host> got = data.read(0, n);
    Host running = Host::zero();
    for (int i = 0; i < n; ++i) {
        running = running + in[i];
        ASSERT_EQ(got[i], running) << "n " << n << " entry " << i;
    }
}

template <class Host>
class Combination : public ::testing::Test {};

typedef ::testing::Types<G1, G2> Groups;
TYPED_TEST_SUITE(Combination, Groups);

// Offset 1 over a dense array and the G2 offset 64 over a bucket array; n not a multiple of 64 leaves
// the entries past n alone.
TYPED_TEST(Combination, ReversalReadsEveryOffsetEntry) {
    typedef TypeParam Host;
    for (const int offset : {1, 64}) {
        for (const int n : {1, 64, 100}) {
            const std::vector<Host> pts = test_points<Host>(n);
            DevicePoints<Host> in(offset * (n - 1) + 1), out(n + 64);
            for (int i = 0; i < n; ++i) {
                in.write(std::vector<Host>{pts[i]}, offset * i);
            }
            const Host marker = Host::one();
            out.write(std::vector<Host>(static_cast<std::size_t>(n + 64), marker), 0);
            Launchers<Host>::reverse(in.get(), out.get(), n, offset);
            const std::vector<Host> got = out.read();
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(same_point_bytes(got[n - 1 - i], pts[i]))
                    << "offset " << offset << " n " << n << " " << i;
            }
            for (int i = n; i < n + 64; ++i) {
                EXPECT_TRUE(same_point_bytes(got[i], marker))
                    << "offset " << offset << " n " << n << " " << i;
            }
        }
    }
}

// One partial block, one full block (both adds of zero blocks), a block and one more entry, several
// second-level blocks, a second-level block count that is not full.
TYPED_TEST(Combination, PrefixSumsOfEveryLevelShape) {
    for (const int n : {1, 5, 64, 65, 200, 4096, 4160, 5000}) {
        check_prefix_sum<TypeParam>(n);
    }
}

// The largest array: every level full, 16 second-level totals, the top scan in use.
TEST(CombinationLarge, G1PrefixSumOf65536Points) {
    check_prefix_sum<G1>(65536);
}

// The top level, one thread, adds in exactly the order of the parallel block steps, which on at most 16
// entries are also those of the 64-entry step kernels: the Jacobian results agree byte for byte.
TEST(CombinationTopLevel, SingleThreadScanMatchesTheParallelSteps) {
    CurveArgs<G1> curve;
    for (const int m : {1, 2, 5, 11, 16}) {
        const std::vector<G1> in = mixed_points<G1>(m);
        DevicePoints<G1> top(in), steps(64), unused(1);
        steps.write(in, 0);
        GPU_LAUNCH((gpu::kernel_mcl_prefix_sum_new<16, 8, false>), 1, 1, nullptr, top.get(), unused.get(), m,
                   curve.one, curve.p, curve.a, curve.specialA, curve.mode, curve.rp);
        for (int s = 1; s <= 32; s *= 2) {
            GPU_LAUNCH(gpu::kernel_mcl_prefix_sum_pre_new<64>, 1, 32 / s, nullptr, steps.get(), m, s,
                       curve.one, curve.p, curve.a, curve.specialA, curve.mode, curve.rp);
        }
        for (int s = 32; s >= 1; s /= 2) {
            GPU_LAUNCH(gpu::kernel_mcl_prefix_sum_post_new<64>, 1, 32 / s, nullptr, steps.get(), unused.get(),
                       m, s, false, curve.one, curve.p, curve.a, curve.specialA, curve.mode, curve.rp);
        }
        const std::vector<G1> a = top.read(), b = steps.read(0, m);
        for (int i = 0; i < m; ++i) {
            EXPECT_TRUE(same_point_bytes(a[i], b[i])) << "m " << m << " entry " << i;
            EXPECT_EQ(a[i], sum_of(std::vector<G1>(in.begin(), in.begin() + i + 1)))
                << "m " << m << " entry " << i;
        }
    }
}

TYPED_TEST(Combination, FoldSumsAllButTheLastEntry) {
    typedef TypeParam Host;
    CurveArgs<Host> curve;
    for (const uint32_t n : {2u, 3u, 4u, 8u, 9u, 100u, 4096u}) {
        const std::vector<Host> in = mixed_points<Host>(int(n));
        DevicePoints<Host> data(in), out(int(n / 2));
        Launchers<Host>::fold(data.get(), out.get(), n, curve);
        EXPECT_EQ(out.read(0, 1)[0], sum_of(std::vector<Host>(in.begin(), in.end() - 1))) << n;
        const std::vector<Host> after = data.read();
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_TRUE(same_point_bytes(after[i], in[i])) << n << " " << i;
        }
    }
}

}  // namespace
