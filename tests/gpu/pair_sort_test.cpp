/*
 * Checks `gpu::stable_sort_pairs_int32` against `std::stable_sort` on random keys whose values are
 * their input positions, so equal keys must keep input order. Edge tests cover the extreme signed
 * keys, a length of zero, a host pointer for values, and a refused allocation that must leave the
 * keys unchanged.
 */
#include "gpu/pair_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cuda_host/failure_injection.hpp"
#include "tests/gpu/device_vector.hpp"

namespace {

struct SortCase {
    int n;
    int key_range;  // keys drawn from [-key_range, key_range]; small ranges give many duplicates
};

class PairSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(PairSort, MatchesStdStableSortOnKeys) {
    const SortCase c = GetParam();
    // The seed comes from the case, so a failure repeats; for example, `{10, 3}` gives 10 * 31 + 3
    // = 313. For `{40000, 1 << 30}` it is 1074981824, which still fits in an int.
    std::mt19937 rng(std::uint32_t(c.n * 31 + c.key_range));
    std::uniform_int_distribution<int> key(-c.key_range, c.key_range);
    std::vector<int> keys(std::size_t(c.n)), values(std::size_t(c.n));
    for (int i = 0; i < c.n; ++i) {
        keys[std::size_t(i)] = key(rng);
        values[std::size_t(i)] = i;  // the input position, so stability is visible
    }
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < c.n; ++i) {
        expected.emplace_back(keys[std::size_t(i)], values[std::size_t(i)]);
    }
    // The comparator looks only at keys, so pairs with equal keys stay in input position order;
    // the device result must match this exactly.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    DeviceVector<int> d_keys(keys), d_values(values);
    cudaStream_t stream;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    gpu::stable_sort_pairs_int32(d_keys.get(), d_values.get(), c.n, stream);
    const std::vector<int> got_keys = d_keys.read(), got_values = d_values.read();
    for (int i = 0; i < c.n; ++i) {
        ASSERT_EQ(got_keys[std::size_t(i)], expected[std::size_t(i)].first) << i;
        ASSERT_EQ(got_values[std::size_t(i)], expected[std::size_t(i)].second) << i;
    }
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

// A key range of 0 makes every key equal, so the output must equal the input. A key range of 1 <<
// 30 makes duplicates rare, and the odd sizes 100003 and 300007 are not round numbers.
INSTANTIATE_TEST_SUITE_P(Inputs, PairSort,
                         ::testing::Values(SortCase{1, 5}, SortCase{10, 3}, SortCase{1000, 1},
                                           SortCase{5000, 20}, SortCase{40000, 1 << 30},
                                           SortCase{100003, 1000}, SortCase{300007, 5000},
                                           SortCase{140000, 0}),
                         [](const ::testing::TestParamInfo<SortCase>& info) {
                             // Names each case from its fields; for example, `{1000, 1}` becomes
                             // `n1000_keys1`.
                             return "n" + std::to_string(info.param.n) + "_keys" +
                                    std::to_string(info.param.key_range);
                         });

TEST(PairSortEdges, ExtremeKeysSortInSignedOrder) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The minimum and maximum each appear twice. Signed order puts `lo` first, and stability keeps
    // `lo`'s values as 2 then 5 and `hi`'s as 0 then 6.
    DeviceVector<int> keys(std::vector<int>{hi, 0, lo, -1, 1, lo, hi}),
        values(std::vector<int>{0, 1, 2, 3, 4, 5, 6});
    gpu::stable_sort_pairs_int32(keys.get(), values.get(), 7, nullptr);
    EXPECT_EQ(keys.read(), (std::vector<int>{lo, lo, -1, 0, 1, hi, hi}));
    EXPECT_EQ(values.read(), (std::vector<int>{2, 5, 3, 1, 4, 0, 6}));
}

TEST(PairSortEdges, FailuresThrowLikeTheToolkit) {
    DeviceVector<int> keys(std::vector<int>{3, 2, 1}), values(std::vector<int>{0, 1, 2});
    // With a count of zero, null pointers must be accepted without an error.
    gpu::stable_sort_pairs_int32(nullptr, nullptr, 0, nullptr);
    std::vector<int> host(3);
    // A host pointer for the values must be reported as `std::runtime_error`.
    EXPECT_THROW(gpu::stable_sort_pairs_int32(keys.get(), host.data(), 3, nullptr), std::runtime_error);
    cuda_host::fail_call(cuda_host::Call::Malloc, 2, cudaErrorMemoryAllocation);
    EXPECT_THROW(gpu::stable_sort_pairs_int32(keys.get(), values.get(), 3, nullptr), std::bad_alloc);
    // After the refused allocation the keys must still be in their input order.
    EXPECT_EQ(keys.read(), (std::vector<int>{3, 2, 1}));
}

}  // namespace
