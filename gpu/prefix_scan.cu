#include "gpu/prefix_scan.hpp"

#if defined(__CUDACC__)

#include <thrust/execution_policy.h>
#include <thrust/scan.h>
#include <thrust/system/cuda/error.h>
#include <thrust/system_error.h>

namespace gpu {

namespace {

void wait_for(CudaStream stream, const char* operation) {
    const cudaError_t status = cudaStreamSynchronize(stream);
    if (status != cudaSuccess) {
        throw thrust::system_error(status, thrust::cuda_category(), operation);
    }
}
}  // namespace

void exclusive_scan_int32(const int* in, int* out, int n, CudaStream stream) {
    if (n > 0) {
        thrust::exclusive_scan(thrust::cuda::par.on(stream), in, in + n, out, 0);
    }
    wait_for(stream, "exclusive_scan_int32");
}

void inclusive_scan_int32(int* data, int n, CudaStream stream) {
    if (n > 0) {
        thrust::inclusive_scan(thrust::cuda::par.on(stream), data, data + n, data);
    }
    wait_for(stream, "inclusive_scan_int32");
}

}  // namespace gpu

#else

#include <algorithm>
#include <cstdint>

#include "gpu/device_scratch.hpp"

namespace gpu {

namespace {

// Below this many elements per part, starting threads costs more than it saves.
constexpr int kMinPart = 1 << 16;

// Two passes over contiguous parts: the parts' totals (into total), then each part's scan from its offset.
// Sums are taken in unsigned arithmetic so that they wrap as on the device.
template <bool Inclusive>
void scan_parts(const int* in, int* out, int n, int parts, std::uint32_t* total) {
    const auto begin = [n, parts](int p) { return int(std::int64_t(n) * p / parts); };
    cuda_host::run_parts(parts, [=](std::int64_t p) {
        std::uint32_t sum = 0;
        for (int i = begin(int(p)); i < begin(int(p) + 1); ++i) {
            sum += std::uint32_t(in[i]);
        }
        total[p] = sum;
    });
    std::uint32_t running = 0;
    for (int p = 0; p < parts; ++p) {
        const std::uint32_t t = total[p];
        total[p] = running;
        running += t;
    }
    cuda_host::run_parts(parts, [=](std::int64_t p) {
        std::uint32_t sum = total[p];
        for (int i = begin(int(p)); i < begin(int(p) + 1); ++i) {
            const std::uint32_t value = std::uint32_t(in[i]);
            if (Inclusive) {
                sum += value;
                out[i] = int(sum);
            } else {
                out[i] = int(sum);
                sum += value;
            }
        }
    });
}

// A failing stream shows before any work, as with the toolkit; the sums then run as the stream's work,
// ordered with its other work as the toolkit's kernels would be.
template <bool Inclusive>
void scan(const int* in, int* out, int n, CudaStream stream, const char* operation) {
    throw_on_cuda_error(cudaStreamSynchronize(stream), operation);
    if (n == 0) {
        return;
    }
    require_device_array(in, n, operation);
    require_device_array(out, n, operation);
    const int parts = std::max(1, std::min(cuda_host::part_threads(), n / kMinPart));
    DeviceScratch<std::uint32_t> totals(std::size_t(parts), stream, operation);
    std::uint32_t* const total = totals.get();
    throw_on_cuda_error(
        cuda_host::run_on_stream(stream, [=] { scan_parts<Inclusive>(in, out, n, parts, total); }),
        operation);
}

}  // namespace

void exclusive_scan_int32(const int* in, int* out, int n, CudaStream stream) {
    scan<false>(in, out, n, stream, "exclusive_scan_int32");
}

void inclusive_scan_int32(int* data, int n, CudaStream stream) {
    scan<true>(data, data, n, stream, "inclusive_scan_int32");
}

}  // namespace gpu

#endif
