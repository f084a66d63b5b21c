#pragma once

// The grid shape shared by the FFT and QAP launchers: blocks of 64 threads, enough blocks for one thread per
// work item, and no launch at all for no work (a grid of zero blocks is a launch error on a device).

#include <cstdint>

#include "gpu/cuda_portable.hpp"
#include "gpu/gpu_support.hpp"

namespace gpu {

constexpr int kQapBlockSize = 64;

// Blocks of kQapBlockSize threads for `threads` work items; 0 when there is nothing to do.
inline unsigned qap_grid(int64_t threads) {
    return threads > 0 ? unsigned((threads + kQapBlockSize - 1) / kQapBlockSize) : 0u;
}

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// Queues kernel(args...) on the default stream in the grid qap_grid(threads) gives, or nothing when that grid
// is empty; the launch is checked (launch_checked) and reported at `site`.
template <class... Params, class... Args>
void launch_qap_grid(const LaunchSite& site, int64_t threads, void (*kernel)(Params...), Args... args) {
    const unsigned grid = qap_grid(threads);
    if (grid == 0) {
        return;
    }
    launch_checked(site, kernel, grid, kQapBlockSize, nullptr, args...);
}

#endif

}  // namespace gpu

// launch_qap_grid reported at the calling launcher: GPU_QAP_LAUNCH(threads, kernel_x, arguments...).
#define GPU_QAP_LAUNCH(threads, kernel, ...)                                                            \
    ::gpu::launch_qap_grid(GPU_LAUNCH_SITE(kernel, qap_grid(threads), kQapBlockSize, nullptr), threads, \
                           kernel, __VA_ARGS__)
