#include "gpu/cgbn_multi_exp.hpp"

#include "gpu/gpu_support.hpp"
#include "gpu/kernel_curve.hpp"
#include "gpu/prefix_scan.hpp"
#include "gpu/window_digit.hpp"

namespace gpu {

namespace {

constexpr int kCounterThreads = 512;

}  // namespace

__global__ void kernel_bucket_counter(const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length,
                                      int* bucket_counters) {
    dev_count_window_digits(nullptr, bn_exponents, c, k, data_length, bucket_counters);
}

__global__ void kernel_bucket_counter(const char* density, const cgbn_mem_t<256>* bn_exponents, int c, int k,
                                      int data_length, int* bucket_counters) {
    dev_count_window_digits(density, bn_exponents, c, k, data_length, bucket_counters);
}

void bucket_counter(bool with_density, const char* density, const cgbn_mem_t<256>* bn_exponents, int c, int k,
                    int data_length, int, int* bucket_counters, CudaStream stream) {
    const int blocks = blocks_for(data_length, kCounterThreads);
    if (blocks <= 0) {
        return;
    }
    if (with_density) {
        void (*const counter)(const char*, const cgbn_mem_t<256>*, int, int, int, int*) =
            kernel_bucket_counter;
        GPU_LAUNCH(counter, blocks, kCounterThreads, stream, density, bn_exponents, c, k, data_length,
                   bucket_counters);
    } else {
        void (*const counter)(const cgbn_mem_t<256>*, int, int, int, int*) = kernel_bucket_counter;
        GPU_LAUNCH(counter, blocks, kCounterThreads, stream, bn_exponents, c, k, data_length,
                   bucket_counters);
    }
}

void prefix_sum(const int* in, int* out, int n, CudaStream stream) {
    exclusive_scan_int32(in, out, n, stream);
}

__global__ void kernel_get_instances_and_bucket_id(const int* starts, const int* ends, int bucket_num,
                                                   int* instance_total, int* instance_bucket_ids,
                                                   int min_size, int max_size) {
    const int64_t b = dev_thread_index();
    if (b >= bucket_num) {
        return;
    }
    const int size = ends[b] - starts[b];
    if (size < min_size || size >= max_size) {
        return;
    }
    const int h = size / 2;
    const int first = atomicAdd(instance_total, h);
    if (size >= 2) {
        for (int j = 0; j < h; ++j) {
            instance_bucket_ids[first + j] = int(b);
        }
    }
}

// The run's first entry is the one writer of its bucket's end: deciding by the current size instead would
// let a later instance of the same bucket, seeing the already halved size, halve it again.
__global__ void kernel_update_ends(const int* instance_bucket_ids, const int* starts, int* ends,
                                   int instance_count) {
    for (int64_t i = dev_thread_index(); i < instance_count; i += dev_grid_threads()) {
        const int b = instance_bucket_ids[i];
        if (i == 0 || instance_bucket_ids[i - 1] != b) {
            ends[b] = starts[b] + (ends[b] - starts[b]) / 2;
        }
    }
}

}  // namespace gpu
