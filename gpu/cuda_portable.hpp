#pragma once

// The one place where the GPU sources differ between the two builds. Under nvcc they are CUDA; under the
// host compiler the same text is C++ that runs on our CPU runtime (platform/cuda_host): the qualifiers
// vanish, launches go through the host launcher, and the built-in variables are per host thread.
//
// Kernels must not use shared memory, warp intrinsics, inline PTX or block barriers: the host runtime runs
// the threads of a block one after another.

#include <cstdint>

#if defined(__CUDACC__)

#include <cuda_runtime.h>

// Queues kernel on stream with the given grid and block sizes and no dynamic shared memory, unchecked; the
// kernel's arguments follow in parentheses. Launch through GPU_LAUNCH (gpu_support.hpp), which checks.
#define GPU_KERNEL_CALL(kernel, grid, block, stream) kernel<<<(grid), (block), 0, (stream)>>>

// A device function that stays a call (libstdc++ itself spells the attribute __noinline__, so the host build
// cannot define that name).
#define GPU_NOINLINE __noinline__

#elif defined(PELM_GPU_CUDA)

// Host-compiler code of the CUDA build (callers of the GPU component): the real runtime's declarations;
// kernels, launches and device functions live only in the nvcc-built sources.
#include <cuda_runtime.h>

#else

#include <cstdio>

#include "cuda_host/atomics.hpp"
#include "cuda_host/builtins.hpp"
#include "cuda_host/launch.hpp"
#include "cuda_host/runtime.hpp"

#define __global__
#define __device__
#define __host__
#define __forceinline__ inline __attribute__((always_inline))
#define GPU_NOINLINE __attribute__((noinline))

#define GPU_KERNEL_CALL(kernel, grid, block, stream) ::cuda_host::launch((grid), (block), (stream), kernel)

#endif

// The runtime's stream handle; the null handle is the default stream.
typedef cudaStream_t CudaStream;

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

namespace gpu {

// The full 128-bit product of two 64-bit words: the only arithmetic primitive of the device code, so that
// the host build runs exactly the arithmetic a GPU runs.
__device__ __forceinline__ uint64_t mul_lo(uint64_t a, uint64_t b) {
    return a * b;
}

__device__ __forceinline__ uint64_t mul_hi(uint64_t a, uint64_t b) {
#if defined(__CUDACC__)
    return __umul64hi(a, b);
#else
    return uint64_t((unsigned __int128)a * b >> 64);
#endif
}

}  // namespace gpu

#endif
