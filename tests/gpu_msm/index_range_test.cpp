// Thread indices past 2^31: the gather, copy and reverse kernels give four threads to a point, so from about
// 2^29 points the global thread index passes 2^31, and the digit count's grid-stride loop steps past it too.
// The kernels run here directly on the host, as one thread with built-ins far out in a huge grid, on small
// arrays: the thread lies past every bound and must touch nothing (a 32-bit index would wrap around to the
// first entries).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/kernel_curve.hpp"
#include "gpu/low_func.hpp"
#include "tests/gpu_msm/msm_fixture.hpp"

namespace {

using namespace msm_test;

// Places the calling host thread as thread `thread` of block 2^24 of a grid of 2^24 + 1 blocks of 256
// threads: global index 2^32 + thread.
void run_as_far_thread(unsigned thread) {
    gridDim = dim3((1u << 24) + 1);
    blockDim = dim3(256);
    blockIdx = uint3{1u << 24, 0, 0};
    threadIdx = uint3{thread, 0, 0};
}

TEST(IndexRange, TheGlobalThreadIndexIs64Bit) {
    run_as_far_thread(5);
    EXPECT_EQ(gpu::dev_thread_index(), (int64_t(1) << 32) + 5);
    EXPECT_EQ(gpu::dev_grid_threads(), ((int64_t(1) << 24) + 1) * 256);
}

TEST(IndexRange, ThreadsPastTheBoundsTouchNothing) {
    const int n = 64;
    const std::vector<G1> points = test_points<G1>(n);
    const DevicePoints<G1> in(points), out(n);
    const DeviceArray<int> starts(std::vector<int>(n, 0)), ends(std::vector<int>(n, 1));
    const DeviceArray<int> ids(std::vector<int>(n, 1)), values(std::vector<int>(n, 0));
    std::vector<cgbn_mem_t<256>> ones(n);
    for (cgbn_mem_t<256>& e : ones) {
        e._limbs[0] = 1;
    }
    const DeviceArray<cgbn_mem_t<256>> exponents(ones);
    const DeviceArray<int> counters(std::size_t(1) << 11);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);

    for (unsigned thread = 0; thread < 4; ++thread) {
        run_as_far_thread(thread);
        gpu::kernel_mcl_reverse(in.get(), out.get(), n, 1);
        gpu::kernel_mcl_split_to_bucket(in.get(), out.get(), n, 2, starts.get(), values.get(), ids.get());
        gpu::kernel_mcl_copy(in.get(), starts.get(), ends.get(), out.get(), in.get(), n);
        gpu::kernel_bucket_counter(exponents.get(), 11, 0, n, counters.get());
    }
    const std::vector<G1> untouched = out.read();
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(untouched[std::size_t(i)].is_zero()) << "point " << i;
    }
    EXPECT_EQ(counters.read(), std::vector<int>(std::size_t(1) << 11, 0));
}

}  // namespace
