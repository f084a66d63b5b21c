#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "cuda_host/launch.hpp"
#include "cuda_host/runtime.hpp"
#include "cuda_host/stream_order.hpp"
#include "tests/cuda_host/pinned.hpp"

namespace {

void write_value(int* out, int value) {
    *out = value;
}

void copy_value(const int* from, int* to) {
    *to = *from;
}

void append(int* log, int* next, int value) {
    log[(*next)++] = value;
}

// Each test sets the order it needs and leaves the default behind.
class StreamOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(cudaStreamCreate(&a_), cudaSuccess);
        ASSERT_EQ(cudaStreamCreate(&b_), cudaSuccess);
        ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&x_), kRounds * sizeof(int)), cudaSuccess);
    }
    void TearDown() override {
        cudaDeviceSynchronize();
        cudaFree(x_);
        cudaStreamDestroy(a_);
        cudaStreamDestroy(b_);
        cuda_host::set_stream_order(cuda_host::StreamOrder::Issue);
    }

    static constexpr int kRounds = 64;

    // Rounds of a producer on `producer` writing round + 1 into x[round] and a consumer on `consumer` copying
    // x[round] into entry round of a pinned array, with `between` run after each producer; returns the
    // rounds whose consumer read anything but its producer's value.
    template <class Between>
    std::vector<int> stale_rounds(cudaStream_t producer, cudaStream_t consumer, Between between) {
        EXPECT_EQ(cudaMemsetAsync(x_, 0, kRounds * sizeof(int), nullptr), cudaSuccess);
        Pinned<int> seen(kRounds, 0);
        for (int round = 0; round < kRounds; ++round) {
            cuda_host::launch(dim3(1), dim3(1), producer, write_value)(x_ + round, round + 1);
            between();
            cuda_host::launch(dim3(1), dim3(1), consumer, copy_value)(x_ + round, seen.get() + round);
        }
        EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
        std::vector<int> stale;
        for (int round = 0; round < kRounds; ++round) {
            if (seen[round] != round + 1) {
                stale.push_back(round);
            }
        }
        return stale;
    }

    cudaStream_t a_ = nullptr;
    cudaStream_t b_ = nullptr;
    int* x_ = nullptr;
};

// Two streams without a synchronisation between them: issue order hides the race, the shuffled order shows
// it, and the same seed shows it the same way again.
TEST_F(StreamOrder, AMissingSynchronisationBetweenStreamsFailsOnlyInTheShuffledOrder) {
    const auto nothing = [] {};
    EXPECT_TRUE(stale_rounds(a_, b_, nothing).empty());

    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 5);
    const std::vector<int> stale = stale_rounds(a_, b_, nothing);
    EXPECT_FALSE(stale.empty());
    EXPECT_LT(stale.size(), 64u);
    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 5);
    EXPECT_EQ(stale_rounds(a_, b_, nothing), stale);
}

TEST_F(StreamOrder, EverySynchronisationEdgeHoldsInTheShuffledOrder) {
    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 11);
    cudaStream_t a = a_;
    EXPECT_TRUE(stale_rounds(a_, b_, [a] { cudaStreamSynchronize(a); }).empty()) << "host waits for a";
    EXPECT_TRUE(stale_rounds(a_, nullptr, [] {}).empty()) << "consumer on the default stream";
    EXPECT_TRUE(stale_rounds(nullptr, b_, [] {}).empty()) << "producer on the default stream";
    EXPECT_TRUE(stale_rounds(a_, a_, [] {}).empty()) << "one stream";
}

TEST_F(StreamOrder, AWaitRunsOnlyTheWorkItNeeds) {
    for (const cuda_host::StreamOrder order :
         {cuda_host::StreamOrder::Issue, cuda_host::StreamOrder::Shuffled}) {
        cuda_host::set_stream_order(order);
        Pinned<int> value(1, 0);
        cuda_host::launch(dim3(1), dim3(1), a_, write_value)(value.get(), 7);
        EXPECT_EQ(cudaStreamSynchronize(b_), cudaSuccess);
        EXPECT_EQ(value[0], order == cuda_host::StreamOrder::Issue ? 7 : 0);
        EXPECT_EQ(cudaStreamSynchronize(a_), cudaSuccess);
        EXPECT_EQ(value[0], 7);
    }
}

TEST_F(StreamOrder, EachStreamKeepsItsOwnOrder) {
    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 3);
    constexpr int kCount = 32;
    Pinned<int> log_a(kCount, -1), log_b(kCount, -1), next(2, 0);
    for (int k = 0; k < kCount; ++k) {
        cuda_host::launch(dim3(1), dim3(1), a_, append)(log_a.get(), next.get(), k);
        cuda_host::launch(dim3(1), dim3(1), b_, append)(log_b.get(), next.get() + 1, k);
    }
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    std::vector<int> expected(kCount);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(log_a.values(), expected);
    EXPECT_EQ(log_b.values(), expected);
}

// The runtime takes pageable source memory at the call, so the caller may reuse it at once, while the
// device side still waits for the stream's earlier work.
TEST_F(StreamOrder, APageableSourceIsTakenAtTheCall) {
    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 2);
    Pinned<int> back(1, 0);
    int source = 5;
    cuda_host::launch(dim3(1), dim3(1), a_, write_value)(x_, 1);
    ASSERT_EQ(cudaMemcpyAsync(x_, &source, sizeof(int), cudaMemcpyHostToDevice, a_), cudaSuccess);
    source = 6;
    ASSERT_EQ(cudaMemcpyAsync(back.get(), x_, sizeof(int), cudaMemcpyDeviceToHost, a_), cudaSuccess);
    EXPECT_EQ(cudaStreamSynchronize(a_), cudaSuccess);
    EXPECT_EQ(back[0], 5);
}

// The setting is read once per process, so each case runs in a fresh one.
TEST(StreamOrderDeathTest, TheEnvironmentSelectsTheOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value;
        int code;  // exit code: 0 issue order, 1 shuffled; -1 for a refused value
    };
    const Case cases[] = {{"issue", 0},     {"shuffle", 1},     {"shuffle:42", 1}, {"shuffle:", -1},
                          {"shuffled", -1}, {"shuffle:-1", -1}, {"random", -1}};
    for (const Case& c : cases) {
        const auto run = [&c] {
            setenv("PELM_HOST_STREAM_ORDER", c.value, 1);
            cudaDeviceSynchronize();
            std::exit(cuda_host::stream_order() == cuda_host::StreamOrder::Shuffled ? 1 : 0);
        };
        if (c.code < 0) {
            EXPECT_DEATH(run(), "PELM_HOST_STREAM_ORDER must be issue, shuffle or shuffle:<seed>") << c.value;
        } else {
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.code), "") << c.value;
        }
    }
}

}  // namespace
