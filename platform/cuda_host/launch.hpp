#pragma once

// Kernel launch on the CPU. A launch is queued like any other device work (see runtime.hpp) and runs at the
// next synchronisation point. Then the blocks of the grid run in parallel on OpenMP threads; the threads of a
// block run one after another on the thread of their block, each seeing its own threadIdx, blockIdx,
// blockDim and gridDim.

#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>

#include "cuda_host/builtins.hpp"
#include "cuda_host/runtime.hpp"

namespace cuda_host {

namespace detail {
// Checks a launch as the runtime does: a valid stream, 1 to 1024 threads per block, grid y and z below
// 65536. Records cudaErrorInvalidConfiguration or cudaErrorInvalidResourceHandle (or an injected failure)
// as the last error and returns false when the launch must not run.
bool accept_launch(dim3 grid, dim3 block, cudaStream_t stream);

// Queues the run of an accepted launch behind the device work queued before it.
void queue_launch(std::function<void()> run);

// Runs body(block index) for every block of the grid, in parallel, after setting blockIdx, blockDim and
// gridDim for the thread that runs it. A grid of zero blocks runs nothing.
template <class Body>
void for_each_block(dim3 grid, dim3 block, Body&& body) {
    const std::int64_t blocks = std::int64_t(grid.x) * grid.y * grid.z;
#pragma omp parallel for schedule(dynamic)
    for (std::int64_t b = 0; b < blocks; ++b) {
        gridDim = grid;
        blockDim = block;
        blockIdx = uint3{unsigned(b % grid.x), unsigned(b / grid.x % grid.y), unsigned(b / grid.x / grid.y)};
        body();
    }
}
}  // namespace detail

// The launch of one kernel with its geometry; calling it with the kernel's arguments queues the kernel (or,
// for a refused launch, sets the last error and queues nothing). The arguments are converted to the kernel's
// parameter types once, at the call, and every thread receives its own copy, as kernel parameters are passed
// on the device.
template <class... Params>
class KernelLaunch {
  public:
    KernelLaunch(dim3 grid, dim3 block, cudaStream_t stream, void (*kernel)(Params...))
        : grid_(grid), block_(block), stream_(stream), kernel_(kernel) {}

    template <class... Args>
    void operator()(Args&&... args) const {
        if (!detail::accept_launch(grid_, block_, stream_)) {
            return;
        }
        std::tuple<std::decay_t<Params>...> params(std::forward<Args>(args)...);
        detail::queue_launch([grid = grid_, block = block_, kernel = kernel_, params = std::move(params)] {
            detail::for_each_block(grid, block, [&] {
                for (unsigned z = 0; z < block.z; ++z) {
                    for (unsigned y = 0; y < block.y; ++y) {
                        for (unsigned x = 0; x < block.x; ++x) {
                            threadIdx = uint3{x, y, z};
                            std::apply(kernel, params);
                        }
                    }
                }
            });
        });
    }

  private:
    dim3 grid_;
    dim3 block_;
    cudaStream_t stream_;
    void (*kernel_)(Params...);
};

template <class... Params>
KernelLaunch<Params...> launch(dim3 grid, dim3 block, cudaStream_t stream, void (*kernel)(Params...)) {
    return KernelLaunch<Params...>(grid, block, stream, kernel);
}

}  // namespace cuda_host
