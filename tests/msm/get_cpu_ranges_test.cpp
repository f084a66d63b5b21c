#include "libsnark/common/get_cpu_ranges.hpp"

#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

namespace {

using Ranges = std::vector<std::pair<unsigned, unsigned>>;

// Sets the OpenMP maximum thread count for one test and puts the previous value back.
class ThreadCount {
  public:
    explicit ThreadCount(int threads) : saved_(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~ThreadCount() { omp_set_num_threads(saved_); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

  private:
    int saved_;
};

TEST(GetCpuRanges, Examples) {
    struct Case {
        int threads;
        unsigned begin;
        unsigned end;
        Ranges expected;
    };
    const Case cases[] = {
        {4, 0, 10, {{0, 3}, {3, 6}, {6, 8}, {8, 10}}},
        {8, 0, 3, {{0, 1}, {1, 2}, {2, 3}}},
        {4, 5, 5, {}},
        {4, 7, 2, {}},
        {1, 3, 9, {{3, 9}}},
        {3, 100, 106, {{100, 102}, {102, 104}, {104, 106}}},
        {2, 4294967290u, 4294967295u, {{4294967290u, 4294967293u}, {4294967293u, 4294967295u}}},
    };
    for (const Case& k : cases) {
        const ThreadCount threads(k.threads);
        EXPECT_EQ(libsnark::get_cpu_ranges(k.begin, k.end), k.expected)
            << k.threads << " threads, [" << k.begin << ", " << k.end << ")";
    }
}

// Every small range and thread count: the ranges tile [begin, end) in order, there are
// min(threads, length) of them, and their lengths differ by at most one, longer ones first.
TEST(GetCpuRanges, TilesEveryRangeEvenly) {
    for (int threads = 1; threads <= 9; ++threads) {
        const ThreadCount scope(threads);
        for (unsigned begin = 0; begin < 4; ++begin) {
            for (unsigned len = 0; len <= 40; ++len) {
                const Ranges r = libsnark::get_cpu_ranges(begin, begin + len);
                ASSERT_EQ(r.size(), std::min<unsigned>(len, threads)) << threads << " " << len;
                unsigned next = begin;
                for (size_t i = 0; i < r.size(); ++i) {
                    ASSERT_EQ(r[i].first, next);
                    const unsigned size = r[i].second - r[i].first;
                    const unsigned want = len / r.size() + (i < len % r.size() ? 1u : 0u);
                    ASSERT_EQ(size, want) << threads << " threads, length " << len << ", range " << i;
                    next = r[i].second;
                }
                ASSERT_EQ(next, begin + len);
            }
        }
    }
}

}  // namespace
