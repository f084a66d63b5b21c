#pragma once

#include <cstdio>
#include <cstdlib>

#include "gpu/cuda_portable.hpp"

namespace gpu {

// Does nothing for cudaSuccess. Otherwise prints "CUDA error occurred: <runtime text>" and
// "While running <action>   (file <file>, line <line>)" on standard output and ends the process with exit
// status 1: a failing runtime call leaves the device work of a proof in an unknown state.
inline void cuda_check(cudaError_t status, const char* action, const char* file, int line) {
    if (status == cudaSuccess) {
        return;
    }
    std::printf("CUDA error occurred: %s\n", cudaGetErrorString(status));
    std::printf("While running %s   (file %s, line %d)\n", action, file, line);
    std::exit(1);
}

}  // namespace gpu
