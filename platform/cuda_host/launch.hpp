#pragma once

// Kernel launch on the CPU. A launch is checked as a device checks it and queued like any other device work
// (see runtime.hpp and device_work.hpp). When it runs, the blocks of the grid run in parallel on the
// runtime's block threads (block_pool.hpp), a launch of few threads on the thread that runs it alone; the
// threads of a block run one after another on the thread of their block, each seeing its own threadIdx,
// blockIdx, blockDim and gridDim.

#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "cuda_host/block_pool.hpp"
#include "cuda_host/builtins.hpp"
#include "cuda_host/runtime.hpp"

namespace cuda_host {

namespace detail {
// Checks a launch as the runtime does and queues run on the stream when it passes: a valid stream, 1 to 1024
// threads per block (z at most 64), a grid of 1 to 2^31 - 1 blocks in x and 1 to 65535 in y and z, and every
// pointer among the kernel's arguments null or inside a live device or pinned allocation (a GPU would fault
// on any other). Otherwise records cudaErrorInvalidResourceHandle, cudaErrorInvalidConfiguration,
// cudaErrorIllegalAddress (or an injected failure) as the last error, queues nothing and returns false.
bool launch_kernel(dim3 grid, dim3 block, cudaStream_t stream, const std::vector<const void*>& pointers,
                   std::function<void()> run);

template <class T, class = void>
struct carries_device_pointers : std::false_type {};
template <class T>
struct carries_device_pointers<T, std::void_t<decltype(device_pointers(std::declval<const T&>()))>>
    : std::true_type {};

// The pointers a kernel argument hands to the device: a pointer itself, or those of a record whose type
// declares `device_pointers(const T&)` (a range of const void*) in its own namespace.
template <class T>
void collect_device_pointers(const T& argument, std::vector<const void*>& pointers) {
    if constexpr (std::is_pointer<T>::value) {
        pointers.push_back(static_cast<const void*>(argument));
    } else if constexpr (carries_device_pointers<T>::value) {
        for (const void* p : device_pointers(argument)) {
            pointers.push_back(p);
        }
    }
}

// Device threads that one block thread runs at least before it looks for more: fewer cost less than
// handing them to another thread.
constexpr std::int64_t kThreadsPerChunk = 256;

// Runs body() for every block of the grid, in parallel, after setting blockIdx, blockDim and gridDim for
// the thread that runs it.
template <class Body>
void for_each_block(dim3 grid, dim3 block, Body&& body) {
    const std::int64_t blocks = std::int64_t(grid.x) * grid.y * grid.z;
    const std::int64_t threads = std::int64_t(block.x) * block.y * block.z;
    run_parts(blocks, (kThreadsPerChunk + threads - 1) / threads, [&](std::int64_t b) {
        gridDim = grid;
        blockDim = block;
        blockIdx = uint3{unsigned(b % grid.x), unsigned(b / grid.x % grid.y), unsigned(b / grid.x / grid.y)};
        body();
    });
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
        std::tuple<std::decay_t<Params>...> params(std::forward<Args>(args)...);
        std::vector<const void*> pointers;
        std::apply([&pointers](const auto&... p) { (detail::collect_device_pointers(p, pointers), ...); },
                   params);
        detail::launch_kernel(grid_, block_, stream_, pointers,
                              [grid = grid_, block = block_, kernel = kernel_, params = std::move(params)] {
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
