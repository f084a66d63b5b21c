#pragma once

#include <cstdio>
#include <cstdlib>

#include "gpu/cuda_portable.hpp"

namespace gpu {

// Does nothing for cudaSuccess. Otherwise prints "CUDA error occurred: <runtime text>" and
// "While running <action>   (file <file>, line <line>)" on standard output and ends the process at once
// with exit status 1 (std::_Exit, after flushing standard output): a failing runtime call leaves the device
// work of a proof in an unknown state. (Refused memory is the one failure that does not come here: the
// allocation wrappers throw gpu::gpu_alloc_error.)
inline void cuda_check(cudaError_t status, const char* action, const char* file, int line) {
    if (status == cudaSuccess) {
        return;
    }
    std::printf("CUDA error occurred: %s\n", cudaGetErrorString(status));
    std::printf("While running %s   (file %s, line %d)\n", action, file, line);
    std::fflush(stdout);
    // Without exit handlers or static destructors: the other threads of the proof go on running and use
    // process-wide objects that those would tear down under them.
    std::_Exit(1);
}

// Blocks of per_block threads for count work items, 0 for none. The sum is taken in 64 bits: in int it
// wraps for counts near 2^31, and the launch would be skipped or cover too few items.
inline int blocks_for(long long count, long long per_block) {
    return int((count + per_block - 1) / per_block);
}

// Where a kernel is launched, for the report of a failed launch: the launch as the source writes it, and its
// file and line.
struct LaunchSite {
    const char* action;
    const char* file;
    int line;
};

#define GPU_LAUNCH_SITE(kernel, grid, block, stream) \
    (::gpu::LaunchSite{#kernel "<<<" #grid ", " #block ", 0, " #stream ">>>", __FILE__, __LINE__})

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// Queues kernel(args...) on stream with the given geometry and reads the launch's status: a launch the
// runtime refuses (a grid or block the device cannot run, an invalid stream, a device without code for the
// kernel) ends the process through cuda_check with the site, so that no result is ever read from kernels
// that did not run. Failures of earlier unchecked calls of this thread are dropped first, so the status is
// this launch's own (a device's sticky errors come back all the same).
template <class Kernel, class... Args>
void launch_checked(const LaunchSite& site, Kernel kernel, dim3 grid, dim3 block, CudaStream stream,
                    const Args&... args) {
    cudaGetLastError();
    GPU_KERNEL_CALL(kernel, grid, block, stream)(args...);
    cuda_check(cudaGetLastError(), site.action, site.file, site.line);
}

#endif

}  // namespace gpu

// Every kernel launch of the GPU sources: GPU_LAUNCH(kernel_x, grid, block, stream, arguments...) queues
// kernel_x with no dynamic shared memory and checks the launch (gpu::launch_checked). A kernel name with a
// comma in it goes in parentheses.
#define GPU_LAUNCH(kernel, grid, block, stream, ...)                                                 \
    ::gpu::launch_checked(GPU_LAUNCH_SITE(kernel, grid, block, stream), kernel, grid, block, stream, \
                          ##__VA_ARGS__)
