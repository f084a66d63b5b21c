/*
 * Checks `gpu::exclusive_scan_int32`, both out of place and in place, and
 * `gpu::inclusive_scan_int32` in place against the standard scans, on sizes around 65536. Edge
 * tests cover wrapping sums, empty input, and failures: a host pointer, a count past the
 * allocation, refused scratch memory with its exact message, and a failed stream wait, none of
 * which may change the data.
 */
#include "gpu/prefix_scan.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "cuda_host/failure_injection.hpp"
#include "tests/gpu/device_vector.hpp"

namespace {

// Values lie in [-1000, 1000] and come from a seeded generator, so a failing size repeats.
std::vector<int> random_values(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(-1000, 1000);
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& x : v) {
        x = value(rng);
    }
    return v;
}

// std::exclusive_scan and std::inclusive_scan on unsigned values, which wrap like the device sums.
std::vector<int> expected_scan(const std::vector<int>& in, bool inclusive) {
    // Summing as `uint32_t` makes overflow wrap modulo 2^32 instead of being undefined. Converting
    // back gives the same bits as the device's int sums.
    std::vector<std::uint32_t> u(in.begin(), in.end()), out(in.size());
    if (inclusive) {
        std::inclusive_scan(u.begin(), u.end(), out.begin());
    } else {
        // The initial value `0u` makes the accumulator unsigned as well.
        std::exclusive_scan(u.begin(), u.end(), out.begin(), 0u);
    }
    return std::vector<int>(out.begin(), out.end());
}

class PrefixScan : public ::testing::TestWithParam<int> {};

TEST_P(PrefixScan, MatchesTheStandardScans) {
    const int n = GetParam();
    // The seed is n + 1; for example, size 7 uses seed 8.
    const std::vector<int> in = random_values(n, std::uint32_t(n) + 1);
    cudaStream_t stream;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);

    // `dst` starts as -7 everywhere, so any entry the scan does not write shows as a mismatch.
    DeviceVector<int> src(in), dst(std::vector<int>(in.size(), -7));
    gpu::exclusive_scan_int32(src.get(), dst.get(), n, stream);
    EXPECT_EQ(dst.read(), expected_scan(in, false));
    EXPECT_EQ(src.read(), in);

    // The same pointer as input and output checks the in-place exclusive scan.
    gpu::exclusive_scan_int32(src.get(), src.get(), n, stream);
    EXPECT_EQ(src.read(), expected_scan(in, false));

    DeviceVector<int> data(in);
    gpu::inclusive_scan_int32(data.get(), n, stream);
    EXPECT_EQ(data.read(), expected_scan(in, true));
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

// 65535, 65536 and 65537 lie on either side of 2^16, and 262147 is a larger size that is not a
// power of two.
INSTANTIATE_TEST_SUITE_P(Sizes, PrefixScan, ::testing::Values(1, 2, 7, 4097, 65535, 65536, 65537, 262147));

TEST(PrefixScanEdges, SumsWrapAroundLikeTheDevice) {
    const std::vector<int> in = {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::min(), -1};
    DeviceVector<int> data(in);
    gpu::inclusive_scan_int32(data.get(), 4, nullptr);
    // Traced: max; max + 1 wraps to min; min + min wraps to 0; 0 + (-1) = -1.
    EXPECT_EQ(data.read(),
              (std::vector<int>{std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, -1}));
}

TEST(PrefixScanEdges, EmptyInputTouchesNothing) {
    // Null pointers with a count of zero must neither fault nor throw.
    gpu::exclusive_scan_int32(nullptr, nullptr, 0, nullptr);
    gpu::inclusive_scan_int32(nullptr, 0, nullptr);
}

TEST(PrefixScanEdges, FailuresThrowLikeTheToolkit) {
    DeviceVector<int> data(std::vector<int>(100, 1));
    std::vector<int> host(100, 1);
    EXPECT_THROW(gpu::inclusive_scan_int32(host.data(), 100, nullptr), std::runtime_error);
    // A count of 101 on a 100-element allocation must be rejected with `std::runtime_error`.
    EXPECT_THROW(gpu::exclusive_scan_int32(data.get(), data.get(), 101, nullptr), std::runtime_error);

    // The refused allocation must surface as `std::bad_alloc` with exactly this message, which
    // names the function, the byte count and the device.
    cuda_host::fail_call(cuda_host::Call::Malloc, 1, cudaErrorMemoryAllocation);
    try {
        gpu::inclusive_scan_int32(data.get(), 100, nullptr);
        ADD_FAILURE() << "the refused scratch memory was not reported";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(
            e.what(),
            "inclusive_scan_int32: cannot allocate 4 bytes of device memory on device 0: out of memory");
    }
    cuda_host::fail_call(cuda_host::Call::StreamSynchronize, 1, cudaErrorLaunchFailure);
    EXPECT_THROW(gpu::exclusive_scan_int32(data.get(), data.get(), 100, nullptr), std::runtime_error);
    // Every failed scan above left the 100 ones untouched.
    EXPECT_EQ(data.read(), std::vector<int>(100, 1));
}

}  // namespace
