#include "gpu/pair_sort.hpp"

#if defined(__CUDACC__)

#include <thrust/execution_policy.h>
#include <thrust/sort.h>
#include <thrust/system/cuda/error.h>
#include <thrust/system_error.h>

namespace gpu {

void stable_sort_pairs_int32(int* keys, int* values, int n, CudaStream stream) {
    if (n > 0) {
        thrust::stable_sort_by_key(thrust::cuda::par.on(stream), keys, keys + n, values);
    }
    const cudaError_t status = cudaStreamSynchronize(stream);
    if (status != cudaSuccess) {
        throw thrust::system_error(status, thrust::cuda_category(), "stable_sort_pairs_int32");
    }
}

}  // namespace gpu

#else

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gpu/device_scratch.hpp"

namespace gpu {

namespace {

// Below this many elements per part, starting threads costs more than it saves.
constexpr int kMinPart = 1 << 16;

constexpr int kDigitBits = 8;
constexpr int kDigits = 1 << kDigitBits;
constexpr int kPasses = 32 / kDigitBits;

// The radix digit of a key in signed order: flipping the sign bit makes unsigned order match it.
inline unsigned digit(int key, int pass) {
    return ((std::uint32_t(key) ^ 0x80000000u) >> (pass * kDigitBits)) & (kDigits - 1);
}

// Least significant digit first; every pass is a stable counting sort whose parts scatter their own
// contiguous input in order, so equal keys keep their input order. The even number of passes leaves the
// result in keys and values. offset holds parts · kDigits counters.
void radix_passes(int* keys, int* values, int* scratch_keys, int* scratch_values, int n, int parts,
                  std::vector<int>& offset) {
    const auto begin = [n, parts](int p) { return int(std::int64_t(n) * p / parts); };
    int* from_keys = keys;
    int* from_values = values;
    int* to_keys = scratch_keys;
    int* to_values = scratch_values;
    for (int pass = 0; pass < kPasses; ++pass) {
        cuda_host::run_parts(parts, [&](std::int64_t p) {
            int* const count = &offset[std::size_t(p) * kDigits];
            std::fill(count, count + kDigits, 0);
            for (int i = begin(int(p)); i < begin(int(p) + 1); ++i) {
                ++count[digit(from_keys[i], pass)];
            }
        });
        int running = 0;
        for (int d = 0; d < kDigits; ++d) {
            for (int p = 0; p < parts; ++p) {
                const int c = offset[std::size_t(p) * kDigits + d];
                offset[std::size_t(p) * kDigits + d] = running;
                running += c;
            }
        }
        cuda_host::run_parts(parts, [&](std::int64_t p) {
            int* const next = &offset[std::size_t(p) * kDigits];
            for (int i = begin(int(p)); i < begin(int(p) + 1); ++i) {
                const int at = next[digit(from_keys[i], pass)]++;
                to_keys[at] = from_keys[i];
                to_values[at] = from_values[i];
            }
        });
        std::swap(from_keys, to_keys);
        std::swap(from_values, to_values);
    }
}

}  // namespace

// A failing stream shows before any work, as with the toolkit; the passes then run as the stream's work,
// ordered with its other work as the toolkit's kernels would be.
void stable_sort_pairs_int32(int* keys, int* values, int n, CudaStream stream) {
    const char* const operation = "stable_sort_pairs_int32";
    throw_on_cuda_error(cudaStreamSynchronize(stream), operation);
    if (n == 0) {
        return;
    }
    require_device_array(keys, n, operation);
    require_device_array(values, n, operation);
    DeviceScratch<int> other_keys(std::size_t(n), stream, operation);
    DeviceScratch<int> other_values(std::size_t(n), stream, operation);
    const int parts = std::max(1, std::min(cuda_host::part_threads(), n / kMinPart));
    std::vector<int> offset(std::size_t(parts) * kDigits);
    int* const scratch_keys = other_keys.get();
    int* const scratch_values = other_values.get();
    throw_on_cuda_error(
        cuda_host::run_on_stream(
            stream, [&] { radix_passes(keys, values, scratch_keys, scratch_values, n, parts, offset); }),
        operation);
}

}  // namespace gpu

#endif
