#pragma once

// Bucket counting of the multi-scalar multiplication and two helpers of the same design that the window
// pipeline does not call: the integer prefix sum twin and the pair-of-kernels form of the bucket-reduction
// bookkeeping. All device arrays; every launcher queues on its stream and returns without waiting unless
// it says so.

#include <cstdint>

#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// Adds 1 to bucket_counters[d] for every exponent i < data_length whose window digit d (bits k·c ..
// k·c + c - 1) is not 0; with with_density, only exponents whose density byte is nonzero count. The caller
// zeroes the 2^c counters first. bucket_nums is not used. Atomic adds: the result does not depend on thread
// order. The launch is checked (gpu::launch_checked); none is made for data_length 0.
void bucket_counter(bool with_density, const char* density, const cgbn_mem_t<256>* bn_exponents, int c, int k,
                    int data_length, int bucket_nums, int* bucket_counters, CudaStream stream);

// out[j] = in[0] + ... + in[j - 1], out[0] = 0, for j < n; waits for the stream. Throws what
// gpu::exclusive_scan_int32 throws.
void prefix_sum(const int* in, int* out, int n, CudaStream stream);

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// Kernels (also launched directly by tests of the host build). Geometry and contracts at the launchers and
// in the definitions.
__global__ void kernel_bucket_counter(const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length,
                                      int* bucket_counters);
__global__ void kernel_bucket_counter(const char* density, const cgbn_mem_t<256>* bn_exponents, int c, int k,
                                      int data_length, int* bucket_counters);

// One thread per bucket b < bucket_num: with size = ends[b] - starts[b] and min_size <= size < max_size,
// reserves h = size / 2 entries of instance_bucket_ids by an atomic add to *instance_total and, when
// size >= 2, writes b into them (the entries of one bucket are consecutive).
__global__ void kernel_get_instances_and_bucket_id(const int* starts, const int* ends, int bucket_num,
                                                   int* instance_total, int* instance_bucket_ids,
                                                   int min_size, int max_size);

// Grid-stride over the instance_count entries of the table written above: the first instance of each
// bucket's run of entries sets ends[b] = starts[b] + (ends[b] - starts[b]) / 2, taken from the size before
// the call; no other thread reads or writes that bucket's end.
__global__ void kernel_update_ends(const int* instance_bucket_ids, const int* starts, int* ends,
                                   int instance_count);

#endif

}  // namespace gpu
