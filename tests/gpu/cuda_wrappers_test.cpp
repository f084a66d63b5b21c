/*
 * Checks the host-side CUDA wrappers. When a runtime call fails, each checked wrapper must print
 * the runtime's error text and the call it was running, with its source position, and then exit
 * with status 1. On success the wrappers do nothing. A parameterised death test pairs each wrapper
 * with the runtime call to fail, a lambda that drives it and the report it must produce. Inside
 * the death-test child, cuda_host::fail_call arms the failure before the lambda runs. Further
 * tests cover block counts near the int limit and the unchecked stream wrappers, which return
 * their status instead of exiting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "cuda_host/failure_injection.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/gpu_support.hpp"

namespace {

// One parameter row. name becomes the test name, call is the runtime entry point armed to fail,
// and run drives the wrapper. action is matched against the second report line, and line is the
// position in cgbn_math.cu that the report must cite.
struct CheckedWrapper {
    const char* name;
    cuda_host::Call call;
    std::function<void()> run;
    const char* action;  // as a regular expression
    int line;
};

// Allocates with the raw runtime call rather than a wrapper, so the failure armed on the wrapper's
// own call does not hit it; the free and copy rows need a real device pointer to hand over.
void* device_block() {
    void* p = nullptr;
    cudaMalloc(&p, 64);
    return p;
}

class CheckedWrapperDeathTest : public ::testing::TestWithParam<CheckedWrapper> {};

// The reports go to standard output; the death test reads standard error, so the child sends one to the
// other.
TEST_P(CheckedWrapperDeathTest, FailurePrintsTheTwoLinesAndExitsWithStatusOne) {
    const CheckedWrapper& w = GetParam();
    const std::string expected = std::string("^CUDA error occurred: unknown error\nWhile running ") +
                                 w.action + "   \\(file .*cgbn_math\\.cu, line " + std::to_string(w.line) +
                                 "\\)\n$";
    // Both dup2 and fail_call run only in the child; the failure is armed before run() so that the
    // wrapper's own call is the one that fails.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            cuda_host::fail_call(w.call, 1, cudaErrorUnknown);
            w.run();
        },
        ::testing::ExitedWithCode(1), expected);
}

// The three copy rows all fail MemcpyAsync and differ only in the direction named in the action.
// The final lambda turns each row's name into the test name, so the names must be unique and
// usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, CheckedWrapperDeathTest,
    ::testing::Values(
        CheckedWrapper{"malloc", cuda_host::Call::Malloc,
                       [] {
                           void* p;
                           gpu::gpu_malloc(&p, 32);
                       },
                       "cudaMalloc\\(ptr, size\\)", 10},
        CheckedWrapper{"malloc_host", cuda_host::Call::MallocHost,
                       [] {
                           void* p;
                           gpu::gpu_malloc_host(&p, 32);
                       },
                       "cudaMallocHost\\(ptr, size\\)", 15},
        CheckedWrapper{"set_zero", cuda_host::Call::MemsetAsync,
                       [] { gpu::gpu_set_zero(device_block(), 8, 0); },
                       "cudaMemsetAsync\\(ptr, 0, size, stream\\)", 18},
        CheckedWrapper{"free", cuda_host::Call::Free, [] { gpu::gpu_free(device_block()); },
                       "cudaFree\\(ptr\\)", 23},
        CheckedWrapper{"free_host", cuda_host::Call::FreeHost, [] { gpu::gpu_free_host(nullptr); },
                       "cudaFreeHost\\(ptr\\)", 27},
        CheckedWrapper{"to_gpu", cuda_host::Call::MemcpyAsync,
                       [] {
                           char host[8] = {};
                           gpu::copy_cpu_to_gpu(device_block(), host, 8, 0);
                       },
                       "cudaMemcpyAsync\\(dst, src, size, cudaMemcpyHostToDevice, stream\\)", 30},
        CheckedWrapper{"to_cpu", cuda_host::Call::MemcpyAsync,
                       [] {
                           char host[8] = {};
                           gpu::copy_gpu_to_cpu(host, device_block(), 8, 0);
                       },
                       "cudaMemcpyAsync\\(dst, src, size, cudaMemcpyDeviceToHost, stream\\)", 35},
        CheckedWrapper{"gpu_to_gpu", cuda_host::Call::MemcpyAsync,
                       [] { gpu::copy_gpu_to_gpu(device_block(), device_block(), 8, 0); },
                       "cudaMemcpyAsync\\(dst, src, size, cudaMemcpyDeviceToDevice, stream\\)", 40},
        CheckedWrapper{"sync_device", cuda_host::Call::DeviceSynchronize, [] { gpu::sync_device(); },
                       "cudaDeviceSynchronize\\(\\)", 59},
        CheckedWrapper{"create_stream", cuda_host::Call::StreamCreate,
                       [] {
                           CudaStream stream;
                           gpu::create_stream_checked(&stream);
                       },
                       "cudaStreamCreate\\(stream\\)", 69}),
    [](const ::testing::TestParamInfo<CheckedWrapper>& info) { return std::string(info.param.name); });

// cuda_check prints the runtime's own text for the status given, "out of memory" for
// cudaErrorMemoryAllocation, and copies the action, file and line verbatim into the second line.
TEST(CheckedWrapper, RuntimeStatusTextIsReported) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            gpu::cuda_check(cudaErrorMemoryAllocation, "an action", "some/file.cu", 77);
        },
        ::testing::ExitedWithCode(1),
        "^CUDA error occurred: out of memory\nWhile running an action   \\(file some/file.cu, line 77\\)\n$");
}

// With cudaSuccess cuda_check returns without output or exit. A zero-size gpu_malloc is expected
// to leave the pointer null, and the unchecked copy with zero bytes reports cudaSuccess.
TEST(CheckedWrapper, SuccessDoesNothing) {
    gpu::cuda_check(cudaSuccess, "an action", "some/file.cu", 1);
    void* p = nullptr;
    gpu::gpu_malloc(&p, 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(gpu::copy_cpu_to_gpu(nullptr, nullptr, 0, 0), cudaSuccess);
}

// Block counts for item counts up to the largest a record holds: an int sum wraps near 2^31 and would launch
// nothing.
TEST(BlocksFor, CoversEveryItemUpToTheLargestCount) {
    struct Case {
        long long count;
        long long per_block;
        int blocks;
    };
    // Rows near the limit: 2147483647 items of 64 per block need 33554432 blocks. Computed in int,
    // 2147483647 + 63 would pass INT_MAX. With one per block the count equals the item count.
    const Case cases[] = {
        {0, 512, 0},
        {1, 512, 1},
        {512, 512, 1},
        {513, 512, 2},
        {2147483646, 512, 4194304},
        {2147483647, 64, 33554432},
        {2147483647, 1, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpu::blocks_for(c.count, c.per_block), c.blocks) << c.count << " / " << c.per_block;
    }
}

// These wrappers hand back the runtime status rather than exiting, so an error can be compared
// directly.
TEST(UncheckedWrapper, StreamsAndResetReturnTheirStatus) {
    CudaStream stream = nullptr;
    ASSERT_EQ(gpu::create_stream(&stream), cudaSuccess);
    EXPECT_EQ(gpu::sync(stream), cudaSuccess);
    EXPECT_EQ(gpu::release_stream(stream), cudaSuccess);
    // release_stream does not null the caller's handle, so the next two calls present a released
    // handle and both get cudaErrorInvalidResourceHandle.
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(gpu::sync(stream), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(gpu::release_stream(stream), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(gpu::gpu_reset(), cudaSuccess);
}

}  // namespace
