#pragma once

// Prefix sums of 32-bit integers in device memory, on a stream: the toolkit's scans in the CUDA build, our
// own parallel code in the host build. Each waits until the stream has finished before it returns. Sums wrap
// modulo 2^32. Temporary device memory is allocated and freed inside; a CUDA failure throws
// std::runtime_error (thrust::system_error in the CUDA build) and an allocation failure std::bad_alloc.

#include "gpu/cuda_portable.hpp"

namespace gpu {

// out[i] = in[0] + ... + in[i - 1], out[0] = 0, for i < n. in and out hold n integers in device memory and
// may be the same array (not otherwise overlapping). n = 0 does nothing.
void exclusive_scan_int32(const int* in, int* out, int n, CudaStream stream);

// data[i] = data[0] + ... + data[i] for i < n, in place in device memory. n = 0 does nothing.
void inclusive_scan_int32(int* data, int n, CudaStream stream);

}  // namespace gpu
