// The toolkit operations of the host build on int32 arrays in host-runtime device memory.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "gpu/cuda_portable.hpp"
#include "gpu/pair_sort.hpp"
#include "gpu/prefix_scan.hpp"

namespace {

// n ints are allocated on the device and their copy is queued on the null stream, the same stream
// the toolkit calls below are given. The caller frees the memory with cudaFree.
int* device_copy(const std::vector<int>& v) {
    int* d = nullptr;
    cudaMalloc(reinterpret_cast<void**>(&d), v.size() * sizeof(int));
    cudaMemcpyAsync(d, v.data(), v.size() * sizeof(int), cudaMemcpyHostToDevice, nullptr);
    return d;
}

std::vector<int> random_ints(int n, int range) {
    // The fixed seed 7 makes every call with the same n and range return the same values, drawn
    // from 0 to range inclusive.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(0, range);
    std::vector<int> v(static_cast<size_t>(n));
    for (int& x : v) {
        x = value(rng);
    }
    return v;
}

void BM_exclusive_scan_int32(benchmark::State& state) {
    const int n = int(state.range(0));
    int* in = device_copy(random_ints(n, 100));
    // out is zero-filled device memory of n entries that receives the scan's result.
    int* out = device_copy(std::vector<int>(size_t(n)));
    for (auto _ : state) {
        gpu::exclusive_scan_int32(in, out, n, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
    cudaFree(in);
    cudaFree(out);
}
// Range with multiplier 16 runs n = 2^16, 2^20 and 2^24.
BENCHMARK(BM_exclusive_scan_int32)->RangeMultiplier(16)->Range(1 << 16, 1 << 24)->UseRealTime();

void BM_inclusive_scan_int32(benchmark::State& state) {
    const int n = int(state.range(0));
    int* data = device_copy(random_ints(n, 100));
    for (auto _ : state) {
        // The scan works in place on data, so later iterations scan the previous result rather
        // than the random input.
        gpu::inclusive_scan_int32(data, n, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
    cudaFree(data);
}
BENCHMARK(BM_inclusive_scan_int32)->RangeMultiplier(16)->Range(1 << 16, 1 << 24)->UseRealTime();

// Bucket ids of a window of 16 bits, as the multi-exponentiation sorts them.
void BM_stable_sort_pairs_int32(benchmark::State& state) {
    const int n = int(state.range(0));
    // Keys run from 0 to 65535, the 2^16 bucket ids of a 16-bit window; values run from 0 to 2^30.
    const std::vector<int> keys = random_ints(n, (1 << 16) - 1), values = random_ints(n, 1 << 30);
    int* k = device_copy(keys);
    int* v = device_copy(values);
    for (auto _ : state) {
        // Only the keys are copied back before each sort, outside the timed part, so every sort
        // starts from the same key order.
        state.PauseTiming();
        cudaMemcpyAsync(k, keys.data(), keys.size() * sizeof(int), cudaMemcpyHostToDevice, nullptr);
        state.ResumeTiming();
        gpu::stable_sort_pairs_int32(k, v, n, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
    cudaFree(k);
    cudaFree(v);
}
BENCHMARK(BM_stable_sort_pairs_int32)->RangeMultiplier(16)->Range(1 << 16, 1 << 24)->UseRealTime();

}  // namespace
