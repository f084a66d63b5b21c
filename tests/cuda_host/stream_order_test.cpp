#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "cuda_host/launch.hpp"
#include "cuda_host/runtime.hpp"
#include "cuda_host/stream_order.hpp"
#include "tests/cuda_host/fresh_runtime.hpp"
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
class StreamOrder : public FreshRuntime<> {
  protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        ASSERT_EQ(cudaStreamCreate(&a_), cudaSuccess);
        ASSERT_EQ(cudaStreamCreate(&b_), cudaSuccess);
        ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&x_), kRounds * sizeof(int)), cudaSuccess);
    }
    void TearDown() override {
        cudaDeviceSynchronize();
        cudaFree(x_);
        cudaStreamDestroy(a_);
        cudaStreamDestroy(b_);
        cuda_host::set_stream_order(cuda_host::StreamOrder::Concurrent);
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
    cuda_host::set_stream_order(cuda_host::StreamOrder::Issue);
    EXPECT_TRUE(stale_rounds(a_, b_, nothing).empty());

    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 5);
    const std::vector<int> stale = stale_rounds(a_, b_, nothing);
    EXPECT_FALSE(stale.empty());
    EXPECT_LT(stale.size(), 64u);
    cuda_host::set_stream_order(cuda_host::StreamOrder::Shuffled, 5);
    EXPECT_EQ(stale_rounds(a_, b_, nothing), stale);
}

TEST_F(StreamOrder, EverySynchronisationEdgeHoldsInTheShuffledAndConcurrentOrders) {
    for (const cuda_host::StreamOrder order :
         {cuda_host::StreamOrder::Shuffled, cuda_host::StreamOrder::Concurrent}) {
        cuda_host::set_stream_order(order, 11);
        cudaStream_t a = a_;
        EXPECT_TRUE(stale_rounds(a_, b_, [a] { cudaStreamSynchronize(a); }).empty()) << "host waits for a";
        EXPECT_TRUE(stale_rounds(a_, nullptr, [] {}).empty()) << "consumer on the default stream";
        EXPECT_TRUE(stale_rounds(nullptr, b_, [] {}).empty()) << "producer on the default stream";
        EXPECT_TRUE(stale_rounds(a_, a_, [] {}).empty()) << "one stream";
    }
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
    for (const cuda_host::StreamOrder order :
         {cuda_host::StreamOrder::Shuffled, cuda_host::StreamOrder::Concurrent}) {
        cuda_host::set_stream_order(order, 3);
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
}

// Sets *flag, then waits (sleeping) up to a few seconds for *other; records in *saw whether it came.
void meet(int* flag, const int* other, int* saw) {
    __atomic_store_n(flag, 1, __ATOMIC_RELEASE);
    for (int tries = 0; tries < 5000 && __atomic_load_n(other, __ATOMIC_ACQUIRE) == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    *saw = __atomic_load_n(other, __ATOMIC_ACQUIRE);
}

// In the concurrent order two streams run at the same time: a kernel on each waits for the other to have
// started, which one worker running both streams in turn could not give.
TEST_F(StreamOrder, TheConcurrentOrderRunsStreamsSideBySide) {
    Pinned<int> started(2, 0), saw(2, 0);
    cuda_host::launch(dim3(1), dim3(1), a_, meet)(started.get(), started.get() + 1, saw.get());
    cuda_host::launch(dim3(1), dim3(1), b_, meet)(started.get() + 1, started.get(), saw.get() + 1);
    EXPECT_EQ(cudaStreamSynchronize(a_), cudaSuccess);
    EXPECT_EQ(cudaStreamSynchronize(b_), cudaSuccess);
    EXPECT_EQ(saw.values(), std::vector<int>({1, 1}));
}

void nap(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Nothing spins while the device works: the host thread that waits sleeps, and so do the workers and block
// threads that have nothing to run.
TEST_F(StreamOrder, AWaitForTheDeviceUsesNoProcessor) {
    const double before = process_cpu_ms();
    cuda_host::launch(dim3(1), dim3(1), a_, nap)(300);
    EXPECT_EQ(cudaStreamSynchronize(a_), cudaSuccess);
    cuda_host::launch(dim3(1), dim3(1), nullptr, nap)(300);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_LT(process_cpu_ms() - before, 100.0);
}

// A launch of few threads runs on the thread that runs its stream's work alone; larger launches spread
// their blocks over the block threads.
void record_thread(std::thread::id* ids) {
    ids[blockIdx.x * blockDim.x + threadIdx.x] = std::this_thread::get_id();
}

TEST_F(StreamOrder, ALaunchOfFewThreadsRunsOnOneThread) {
    constexpr int kBlocks = 4, kThreads = 32;
    Pinned<std::thread::id> ids(kBlocks * kThreads);
    cuda_host::launch(dim3(kBlocks), dim3(kThreads), a_, record_thread)(ids.get());
    EXPECT_EQ(cudaStreamSynchronize(a_), cudaSuccess);
    const std::vector<std::thread::id> seen = ids.values();
    EXPECT_EQ(std::set<std::thread::id>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen[0], std::this_thread::get_id());
}

// A stream-ordered free: the memory stays for the work queued before it and is invalid from the call on.
TEST_F(StreamOrder, AnAsynchronousFreeWaitsForItsStreamsEarlierWork) {
    int* d = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&d), sizeof(int)), cudaSuccess);
    Pinned<int> back(1, 0);
    cuda_host::launch(dim3(1), dim3(1), a_, nap)(50);
    cuda_host::launch(dim3(1), dim3(1), a_, write_value)(d, 9);
    ASSERT_EQ(cudaMemcpyAsync(back.get(), d, sizeof(int), cudaMemcpyDeviceToHost, a_), cudaSuccess);
    EXPECT_EQ(cudaFreeAsync(d, a_), cudaSuccess);
    EXPECT_EQ(cudaMemsetAsync(d, 0, sizeof(int), a_), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFreeAsync(d, a_), cudaErrorInvalidValue);
    cudaGetLastError();
    EXPECT_EQ(cudaStreamSynchronize(a_), cudaSuccess);
    EXPECT_EQ(back[0], 9);
    EXPECT_EQ(cudaFreeAsync(nullptr, a_), cudaSuccess);
    cudaStream_t gone;
    ASSERT_EQ(cudaStreamCreate(&gone), cudaSuccess);
    ASSERT_EQ(cudaStreamDestroy(gone), cudaSuccess);
    EXPECT_EQ(cudaFreeAsync(nullptr, gone), cudaErrorInvalidResourceHandle);
    cudaGetLastError();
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
        const char* value;  // nullptr: unset
        int code;           // exit code: the order's value; -1 for a refused value
    };
    const int concurrent = int(cuda_host::StreamOrder::Concurrent);
    const int issue = int(cuda_host::StreamOrder::Issue);
    const int shuffled = int(cuda_host::StreamOrder::Shuffled);
    const Case cases[] = {{nullptr, concurrent}, {"concurrent", concurrent}, {"issue", issue},
                          {"shuffle", shuffled}, {"shuffle:42", shuffled},   {"shuffle:", -1},
                          {"shuffled", -1},      {"shuffle:-1", -1},         {"random", -1}};
    for (const Case& c : cases) {
        const auto run = [&c] {
            if (c.value == nullptr) {
                unsetenv("PELM_HOST_STREAM_ORDER");
            } else {
                setenv("PELM_HOST_STREAM_ORDER", c.value, 1);
            }
            cudaDeviceSynchronize();
            std::exit(int(cuda_host::stream_order()));
        };
        const char* const shown = c.value == nullptr ? "unset" : c.value;
        if (c.code < 0) {
            EXPECT_DEATH(run(), "PELM_HOST_STREAM_ORDER must be concurrent, issue, shuffle or shuffle:<seed>")
                << shown;
        } else {
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.code), "") << shown;
        }
    }
}

}  // namespace
