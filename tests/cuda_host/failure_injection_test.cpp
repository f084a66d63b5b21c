/*
 * Checks cuda_host's failure injection, where fail_call(call, n, error) makes the n-th later call
 * of one runtime function return error. The tests show that only that call fails, that a failed
 * call changes no state, and that the error also becomes the thread's last error. TearDown clears
 * the pending failures, so one a test never reached cannot fire in the next test.
 */
#include <gtest/gtest.h>

#include "cuda_host/failure_injection.hpp"
#include "cuda_host/launch.hpp"
#include "cuda_host/runtime.hpp"
#include "tests/cuda_host/fresh_runtime.hpp"
#include "tests/cuda_host/pinned.hpp"

namespace {

class FailureInjection : public FreshRuntime<> {
  protected:
    void TearDown() override { cuda_host::clear_injected_failures(); }
};

TEST_F(FailureInjection, OnlyTheChosenCallOfTheChosenFunctionFails) {
    // The 2 counts only cudaMalloc calls, so the cudaStreamCreate before it does not use up the
    // count.
    cuda_host::fail_call(cuda_host::Call::Malloc, 2, cudaErrorMemoryAllocation);
    void *first = nullptr, *second = nullptr, *third = nullptr;
    cudaStream_t stream;
    EXPECT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    EXPECT_EQ(cudaMalloc(&first, 16), cudaSuccess);
    EXPECT_EQ(cudaMalloc(&second, 16), cudaErrorMemoryAllocation);
    EXPECT_EQ(cudaGetLastError(), cudaErrorMemoryAllocation);
    // A failed allocation leaves the out-pointer null.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(cudaMalloc(&third, 16), cudaSuccess);
    EXPECT_EQ(cudaFree(first), cudaSuccess);
    EXPECT_EQ(cudaFree(third), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

TEST_F(FailureInjection, AFailedCallHasNoEffect) {
    void* d = nullptr;
    ASSERT_EQ(cudaMalloc(&d, 4), cudaSuccess);
    const int value = 7;
    int back = 0;
    cuda_host::fail_call(cuda_host::Call::MemcpyAsync, 1, cudaErrorIllegalAddress);
    EXPECT_EQ(cudaMemcpyAsync(d, &value, 4, cudaMemcpyHostToDevice, nullptr), cudaErrorIllegalAddress);
    cuda_host::fail_call(cuda_host::Call::Free, 1, cudaErrorUnknown);
    EXPECT_EQ(cudaFree(d), cudaErrorUnknown);
    EXPECT_EQ(cudaMemsetAsync(d, 0, 4, nullptr), cudaSuccess);
    EXPECT_EQ(cudaMemcpyAsync(&back, d, 4, cudaMemcpyDeviceToHost, nullptr), cudaSuccess);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(cudaFree(d), cudaSuccess);
}

void mark(int* hits) {
    ++*hits;
}

TEST_F(FailureInjection, AFailedLaunchRunsNoThreadAndSetsTheLastError) {
    Pinned<int> hits(1, 0);
    cuda_host::fail_call(cuda_host::Call::Launch, 1, cudaErrorLaunchFailure);
    // The launch returns nothing, so the injected failure shows only as the last error.
    // Synchronising still succeeds, and the kernel never ran.
    cuda_host::launch(dim3(1), dim3(1), nullptr, mark)(hits.get());
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_EQ(hits[0], 0);
    EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchFailure);
    // The failure was for the first launch only, so this one runs and hits becomes 1.
    cuda_host::launch(dim3(1), dim3(1), nullptr, mark)(hits.get());
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_EQ(hits[0], 1);
}

TEST_F(FailureInjection, ClearingDropsPendingFailures) {
    cuda_host::fail_call(cuda_host::Call::DeviceSynchronize, 1, cudaErrorUnknown);
    cuda_host::clear_injected_failures();
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
}

}  // namespace
