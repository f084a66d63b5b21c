/*
 * Checks cuda_host::launch, which runs kernels written as ordinary functions on the host. The
 * tests cover every thread of a 1D, 2D or 3D geometry running once with correct built-in indices,
 * atomics across parallel blocks, and refusal of bad geometries, destroyed streams and pointers
 * outside device or pinned memory. They also show that each thread gets its own argument copies,
 * that kernel printf reaches stdout, and that in Issue stream order work waits until the host
 * synchronises. A failed launch runs nothing and reports only through the thread's last error,
 * which FreshRuntime clears before each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cuda_host/atomics.hpp"
#include "cuda_host/builtins.hpp"
#include "cuda_host/launch.hpp"
#include "cuda_host/runtime.hpp"
#include "cuda_host/stream_order.hpp"
#include "tests/cuda_host/fresh_runtime.hpp"
#include "tests/cuda_host/pinned.hpp"

namespace {

// Records, per global thread, how often it ran and whether its built-ins were consistent with the launch.
void record_thread(unsigned* runs, unsigned* consistent, dim3 grid, dim3 block) {
    // Block and thread indices are flattened with x varying fastest. With grid (5,3) and block
    // (4,8), block (2,1) gives bx = 2 + 5*1 = 7, thread (3,2) gives tx = 3 + 4*2 = 11, and the id
    // is 7*32 + 11 = 235.
    const unsigned bx = blockIdx.x + gridDim.x * (blockIdx.y + gridDim.y * blockIdx.z);
    const unsigned tx = threadIdx.x + blockDim.x * (threadIdx.y + blockDim.y * threadIdx.z);
    const unsigned id = bx * (blockDim.x * blockDim.y * blockDim.z) + tx;
    // Blocks run in parallel, so the counters are updated atomically. A thread run twice or
    // skipped shows up as a count other than 1.
    atomicAdd(&runs[id], 1u);
    const bool ok = gridDim.x == grid.x && gridDim.y == grid.y && gridDim.z == grid.z &&
                    blockDim.x == block.x && blockDim.y == block.y && blockDim.z == block.z &&
                    threadIdx.x < block.x && threadIdx.y < block.y && threadIdx.z < block.z &&
                    blockIdx.x < grid.x && blockIdx.y < grid.y && blockIdx.z < grid.z;
    // Adds 1 only when every built-in matches the launch and every index is inside its dimension.
    atomicAdd(&consistent[id], ok ? 1u : 0u);
}

struct Geometry {
    dim3 grid;
    dim3 block;
};

class LaunchGeometry : public FreshRuntime<::testing::TestWithParam<Geometry>> {};

TEST_P(LaunchGeometry, EveryBlockAndThreadRunsOnceWithItsOwnIndices) {
    const Geometry g = GetParam();
    // The product is taken in size_t. The largest case, 40*70*16*2, needs 89600 slots.
    const std::size_t total =
        std::size_t(g.grid.x) * g.grid.y * g.grid.z * std::size_t(g.block.x) * g.block.y * g.block.z;
    Pinned<unsigned> runs(total, 0), consistent(total, 0);
    cuda_host::launch(g.grid, g.block, nullptr, record_thread)(runs.get(), consistent.get(), g.grid, g.block);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_THAT(runs.values(), ::testing::Each(1u));
    EXPECT_THAT(consistent.values(), ::testing::Each(1u));
}

INSTANTIATE_TEST_SUITE_P(Grids, LaunchGeometry,
                         ::testing::Values(Geometry{dim3(1), dim3(1)}, Geometry{dim3(7), dim3(33)},
                                           Geometry{dim3(500), dim3(64)}, Geometry{dim3(5, 3), dim3(4, 8)},
                                           Geometry{dim3(40, 70), dim3(16, 2)},
                                           Geometry{dim3(2, 3, 4), dim3(3, 2, 5)}),
                         [](const ::testing::TestParamInfo<Geometry>& info) {
                             const Geometry& g = info.param;
                             // Builds names such as grid5x3x1_block4x8x1, using only letters,
                             // digits and underscores as gtest requires.
                             return "grid" + std::to_string(g.grid.x) + "x" + std::to_string(g.grid.y) + "x" +
                                    std::to_string(g.grid.z) + "_block" + std::to_string(g.block.x) + "x" +
                                    std::to_string(g.block.y) + "x" + std::to_string(g.block.z);
                         });

void count_into(unsigned long long* total, int* signed_total) {
    atomicAdd(total, 3ull);
    atomicAdd(signed_total, -1);
}

class Launch : public FreshRuntime<> {};

TEST_F(Launch, AtomicsFromParallelBlocksLoseNoUpdate) {
    Pinned<unsigned long long> total(1, 0);
    Pinned<int> signed_total(1, 0);
    cuda_host::launch(dim3(2000), dim3(128), nullptr, count_into)(total.get(), signed_total.get());
    cudaDeviceSynchronize();
    // 2000 blocks of 128 threads make 256000 threads, so the sums are 768000 and -256000. Any lost
    // update would leave them short.
    EXPECT_EQ(total[0], 3ull * 2000 * 128);
    EXPECT_EQ(signed_total[0], -2000 * 128);
}

void mark(int* hits) {
    atomicAdd(hits, 1);
}

// Geometries a device refuses: an empty grid or block, a block of more than 1024 threads or deeper than 64,
// a grid past 2^31 - 1 blocks in x or 65535 in y and z.
TEST_F(Launch, BadConfigurationOrStreamRunsNothingAndSetsTheLastError) {
    Pinned<int> hits(1, 0);
    const Geometry refused[] = {
        {dim3(0), dim3(64)},          {dim3(4, 0), dim3(64)},       {dim3(1, 1, 0), dim3(1)},
        {dim3(1), dim3(0)},           {dim3(1), dim3(1025)},        {dim3(1), dim3(2, 1, 65)},
        {dim3(1), dim3(32, 64)},      {dim3(0x80000000u), dim3(1)}, {dim3(1, 65536), dim3(1)},
        {dim3(1, 1, 65536), dim3(1)},
    };
    for (const Geometry& g : refused) {
        cuda_host::launch(g.grid, g.block, nullptr, mark)(hits.get());
        EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidConfiguration)
            << g.grid.x << "x" << g.grid.y << "x" << g.grid.z << " blocks of " << g.block.x << "x"
            << g.block.y << "x" << g.block.z;
    }
    cudaStream_t stream;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    // Destroying the stream first makes its handle stale, which the launch must refuse.
    ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    cuda_host::launch(dim3(1), dim3(1), stream, mark)(hits.get());
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidResourceHandle);
    cudaDeviceSynchronize();
    // None of the refused launches ran the kernel.
    EXPECT_EQ(hits[0], 0);
}

// A record that hands device memory to a kernel, as the GPU component's arrays do.
struct Record {
    int* first;
    int* second;
};

// Lists both pointer fields of a Record, null included.
std::vector<const void*> device_pointers(const Record& r) {
    return {r.first, r.second};
}

void add_into_record(Record r, const int* from) {
    atomicAdd(r.first, *from);
    if (r.second != nullptr) {
        atomicAdd(r.second, *from);
    }
}

// A GPU faults on a kernel argument outside its memory; the host runtime refuses such a launch outright.
TEST_F(Launch, PointerArgumentsOutsideDeviceOrPinnedMemoryAreRefused) {
    int* device = nullptr;
    int* freed = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&device), 2 * sizeof(int)), cudaSuccess);
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&freed), sizeof(int)), cudaSuccess);
    // Pinned memory taken after the free could reuse the freed block's address.
    Pinned<int> one(1, 1);
    ASSERT_EQ(cudaFree(freed), cudaSuccess);
    ASSERT_EQ(cudaMemsetAsync(device, 0, 2 * sizeof(int), nullptr), cudaSuccess);
    int pageable = 1;
    struct Case {
        const char* what;
        Record record;
        const int* from;
        cudaError_t status;
    };
    const Case cases[] = {
        {"device and pinned", Record{device, device + 1}, one.get(), cudaSuccess},
        {"pageable host memory", Record{device, device + 1}, &pageable, cudaErrorIllegalAddress},
        {"freed device memory", Record{device, device + 1}, freed, cudaErrorIllegalAddress},
        {"pageable memory inside a record", Record{device, &pageable}, one.get(), cudaErrorIllegalAddress},
        {"past the end of an allocation", Record{device, device + 2}, one.get(), cudaErrorIllegalAddress},
        {"null", Record{device, nullptr}, one.get(), cudaSuccess},
    };
    for (const Case& c : cases) {
        cuda_host::launch(dim3(1), dim3(1), nullptr, add_into_record)(c.record, c.from);
        EXPECT_EQ(cudaGetLastError(), c.status) << c.what;
    }
    int sums[2] = {0, 0};
    ASSERT_EQ(cudaMemcpyAsync(sums, device, sizeof(sums), cudaMemcpyDeviceToHost, nullptr), cudaSuccess);
    EXPECT_EQ(sums[0], 2);
    EXPECT_EQ(sums[1], 1);
    EXPECT_EQ(cudaFree(device), cudaSuccess);
}

// Each thread gets its own copy of the arguments, as kernel parameters are on the device.
void consume_argument(int budget, int* seen) {
    budget -= 1;
    atomicAdd(seen, budget);
}

TEST_F(Launch, EveryThreadReceivesItsOwnCopyOfTheArguments) {
    Pinned<int> seen(1, 0);
    cuda_host::launch(dim3(3), dim3(4), nullptr, consume_argument)(10, seen.get());
    cudaDeviceSynchronize();
    // 3 blocks of 4 threads each decrement their own copy of 10 to 9. A shared copy would give
    // smaller, decreasing values.
    EXPECT_EQ(seen[0], 12 * 9);
}

void say_hello(int value) {
    std::printf("block %u thread %u value %d\n", blockIdx.x, threadIdx.x, value);
}

TEST_F(Launch, KernelsPrintToStandardOutput) {
    ::testing::internal::CaptureStdout();
    cuda_host::launch(dim3(1), dim3(1), nullptr, say_hello)(42);
    cudaDeviceSynchronize();
    // Flushing moves any buffered kernel output into the capture before it is read.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "block 0 thread 0 value 42\n");
}

void write_value(int* out, int value) {
    *out = value;
}

// In the issue order, work queued on streams runs only when the host synchronises or copies through
// pageable memory, in issue order: a host read of pinned memory before synchronising sees the old contents.
TEST_F(Launch, DeviceWorkRunsAtSynchronisationInIssueOrder) {
    cuda_host::set_stream_order(cuda_host::StreamOrder::Issue);
    int* device = nullptr;
    int* pinned = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&device), sizeof(int)), cudaSuccess);
    ASSERT_EQ(cudaMallocHost(reinterpret_cast<void**>(&pinned), sizeof(int)), cudaSuccess);
    cudaStream_t a, b;
    ASSERT_EQ(cudaStreamCreate(&a), cudaSuccess);
    ASSERT_EQ(cudaStreamCreate(&b), cudaSuccess);
    *pinned = -1;
    cuda_host::launch(dim3(1), dim3(1), a, write_value)(device, 5);
    cudaMemcpyAsync(pinned, device, sizeof(int), cudaMemcpyDeviceToHost, a);
    // The kernel and the copy are only queued, so pinned memory still holds -1.
    EXPECT_EQ(*pinned, -1);
    EXPECT_EQ(cudaStreamSynchronize(a), cudaSuccess);
    EXPECT_EQ(*pinned, 5);

    // Later work sees earlier work of any stream; a pageable copy finishes everything before it.
    cuda_host::launch(dim3(1), dim3(1), b, write_value)(device, 6);
    cudaMemsetAsync(device, 0, sizeof(int), nullptr);
    cuda_host::launch(dim3(1), dim3(1), a, write_value)(pinned, 7);
    int pageable = -1;
    // A copy into pageable memory drains everything queued first: the write of 6 on b, the zero
    // fill on the null stream, and the write of 7 on a. So it reads 0, and pinned memory shows 7.
    EXPECT_EQ(cudaMemcpyAsync(&pageable, device, sizeof(int), cudaMemcpyDeviceToHost, b), cudaSuccess);
    EXPECT_EQ(pageable, 0);
    EXPECT_EQ(*pinned, 7);

    // Freeing waits for the work queued before it.
    cuda_host::launch(dim3(1), dim3(1), a, write_value)(pinned, 8);
    // Freeing runs the queued write of 8 before it returns.
    EXPECT_EQ(cudaFree(device), cudaSuccess);
    EXPECT_EQ(*pinned, 8);
    EXPECT_EQ(cudaStreamDestroy(a), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(b), cudaSuccess);
    EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
    cuda_host::set_stream_order(cuda_host::StreamOrder::Concurrent);
}

void needs_barrier(int*) {
    __syncthreads();
}

class LaunchDeathTest : public FreshRuntime<> {};

TEST_F(LaunchDeathTest, BlockBarrierAbortsWithAClearMessage) {
    // Two threads in a block with a barrier must make the process abort. The parentheses are
    // escaped because the pattern is a regular expression.
    EXPECT_DEATH(
        {
            cuda_host::launch(dim3(1), dim3(2), nullptr, needs_barrier)(nullptr);
            cudaDeviceSynchronize();
        },
        "__syncthreads\\(\\) called in a kernel");
}

}  // namespace
