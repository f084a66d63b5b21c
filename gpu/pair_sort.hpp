#pragma once

// Key-value sort of 32-bit integers in device memory, on a stream: the toolkit's radix sort in the CUDA
// build, our own parallel radix sort in the host build. Waits until the stream has finished before it
// returns. Temporary device memory is allocated and freed inside; a CUDA failure throws std::runtime_error
// (thrust::system_error in the CUDA build) and an allocation failure std::bad_alloc.

#include "gpu/cuda_portable.hpp"

namespace gpu {

// Sorts the n pairs (keys[i], values[i]) by ascending signed key, keeping pairs of equal keys in their input
// order. keys and values are distinct arrays of n integers in device memory. n = 0 does nothing.
void stable_sort_pairs_int32(int* keys, int* values, int n, CudaStream stream);

}  // namespace gpu
