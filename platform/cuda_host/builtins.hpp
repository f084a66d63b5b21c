#pragma once

// The built-in variables of a kernel. Each host thread that runs kernel code has its own copy, set by the
// launcher before each (block, thread) runs; outside a kernel their values mean nothing.

#include "cuda_host/vector_types.hpp"

extern thread_local uint3 threadIdx;
extern thread_local uint3 blockIdx;
extern thread_local dim3 blockDim;
extern thread_local dim3 gridDim;

// A block barrier cannot be honoured when the threads of a block run one after another, so no kernel may
// need one: calling it ends the process with a message naming the problem.
[[noreturn]] void __syncthreads();
