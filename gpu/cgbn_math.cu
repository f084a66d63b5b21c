#include "gpu/cgbn_math.hpp"

#include <string>

#include "gpu/gpu_alloc_error.hpp"
#include "gpu/gpu_support.hpp"

// The line numbers passed to cuda_check are fixed, not __LINE__: operators match the reports by them, and
// they must not move when this file is edited.

namespace gpu {

namespace {

// Memory that the runtime refuses fails the calling proof with gpu_alloc_error naming what(); any other
// failing status ends the process through cuda_check.
template <class Describe>
void check_allocation(cudaError_t status, Describe what, const char* action, int line) {
    if (status == cudaErrorMemoryAllocation) {
        throw refused_memory(what(), status);
    }
    cuda_check(status, action, __FILE__, line);
}

}  // namespace

// A refused allocation leaves *ptr null, whatever the runtime left there.
void gpu_malloc(void** ptr, size_t size) {
    const cudaError_t status = cudaMalloc(ptr, size);
    if (status != cudaSuccess) {
        *ptr = nullptr;
    }
    check_allocation(
        status, [&] { return device_allocation(size); }, "cudaMalloc(ptr, size)", 10);
}

void gpu_malloc_host(void** ptr, size_t size) {
    const cudaError_t status = cudaMallocHost(ptr, size);
    if (status != cudaSuccess) {
        *ptr = nullptr;
    }
    check_allocation(
        status, [&] { return "allocate " + std::to_string(size) + " bytes of pinned host memory"; },
        "cudaMallocHost(ptr, size)", 15);
}

cudaError_t gpu_set_zero(void* ptr, size_t size, CudaStream stream) {
    const cudaError_t status = cudaMemsetAsync(ptr, 0, size, stream);
    cuda_check(status, "cudaMemsetAsync(ptr, 0, size, stream)", __FILE__, 18);
    return status;
}

void gpu_free(void* ptr) {
    cuda_check(cudaFree(ptr), "cudaFree(ptr)", __FILE__, 23);
}

void gpu_free_host(void* ptr) {
    cuda_check(cudaFreeHost(ptr), "cudaFreeHost(ptr)", __FILE__, 27);
}

cudaError_t copy_cpu_to_gpu(void* dst, const void* src, size_t size, CudaStream stream) {
    const cudaError_t status = cudaMemcpyAsync(dst, src, size, cudaMemcpyHostToDevice, stream);
    cuda_check(status, "cudaMemcpyAsync(dst, src, size, cudaMemcpyHostToDevice, stream)", __FILE__, 30);
    return status;
}

cudaError_t copy_gpu_to_cpu(void* dst, const void* src, size_t size, CudaStream stream) {
    const cudaError_t status = cudaMemcpyAsync(dst, src, size, cudaMemcpyDeviceToHost, stream);
    cuda_check(status, "cudaMemcpyAsync(dst, src, size, cudaMemcpyDeviceToHost, stream)", __FILE__, 35);
    return status;
}

cudaError_t copy_gpu_to_gpu(void* dst, const void* src, size_t size, CudaStream stream) {
    const cudaError_t status = cudaMemcpyAsync(dst, src, size, cudaMemcpyDeviceToDevice, stream);
    cuda_check(status, "cudaMemcpyAsync(dst, src, size, cudaMemcpyDeviceToDevice, stream)", __FILE__, 40);
    return status;
}

cudaError_t sync_device() {
    const cudaError_t status = cudaDeviceSynchronize();
    cuda_check(status, "cudaDeviceSynchronize()", __FILE__, 59);
    return status;
}

void sync_checked(CudaStream stream) {
    cuda_check(cudaStreamSynchronize(stream), "cudaStreamSynchronize(stream)", __FILE__, 64);
}

cudaError_t create_stream(CudaStream* stream) {
    return cudaStreamCreate(stream);
}

void create_stream_checked(CudaStream* stream) {
    const cudaError_t status = cudaStreamCreate(stream);
    if (status != cudaSuccess) {
        *stream = nullptr;
    }
    check_allocation(
        status,
        [] {
            int device = 0;
            cudaGetDevice(&device);
            return "create a stream on device " + std::to_string(device);
        },
        "cudaStreamCreate(stream)", 69);
}

cudaError_t release_stream(CudaStream& stream) {
    return cudaStreamDestroy(stream);
}

cudaError_t sync(CudaStream stream) {
    return cudaStreamSynchronize(stream);
}

cudaError_t gpu_reset() {
    return cudaDeviceReset();
}

// The record is empty between the free and the allocation, so a refused allocation leaves an empty record
// behind, never one that names freed storage.
void gpu_meta::resize(size_t new_size) {
    if (size >= new_size) {
        return;
    }
    if (size != 0) {
        gpu_free(ptr);
        ptr = nullptr;
        size = 0;
    }
    gpu_malloc(&ptr, new_size);
    size = new_size;
}

void gpu_meta::release() {
    if (size != 0 && ptr != nullptr) {
        gpu_free(ptr);
    }
}

namespace {
size_t bytes_of(int numbers) {
    return size_t(numbers) * sizeof(cgbn_mem_t<256>);
}
}  // namespace

void gpu_buffer::resize(int new_n) {
    grow(new_n, gpu_free, gpu_malloc);
}

void gpu_buffer::resize_host(int new_n) {
    grow(new_n, gpu_free_host, gpu_malloc_host);
}

// As gpu_meta::resize: empty between the free and the allocation.
void gpu_buffer::grow(int new_n, void (*free_storage)(void*), void (*allocate)(void**, size_t)) {
    if (total_n != 0 && total_n >= new_n) {
        n = new_n;
        return;
    }
    if (total_n != 0) {
        free_storage(ptr);
    }
    ptr = nullptr;
    total_n = n = 0;
    allocate(reinterpret_cast<void**>(&ptr), bytes_of(new_n));
    total_n = n = new_n;
}

// Frees whenever storage exists, also after a resize to zero numbers in use, so that no proof leaks device
// memory.
cudaError_t gpu_buffer::release() {
    return ptr != nullptr ? cudaFree(ptr) : cudaSuccess;
}

void gpu_buffer::release_host() {
    gpu_free_host(ptr);
}

cudaError_t gpu_buffer::copy_from_host(gpu_buffer& buf, CudaStream stream) {
    return copy_cpu_to_gpu(ptr, buf.ptr, bytes_of(n), stream);
}

cudaError_t gpu_buffer::copy_to_host(gpu_buffer& buf, CudaStream stream) {
    return copy_gpu_to_cpu(buf.ptr, ptr, bytes_of(n), stream);
}

cudaError_t gpu_buffer::copy_from_host(const uint32_t* data, uint32_t count, CudaStream stream) {
    return copy_cpu_to_gpu(ptr, data, size_t(count) * sizeof(uint32_t), stream);
}

cudaError_t gpu_buffer::copy_to_host(uint32_t* data, uint32_t count, CudaStream stream) {
    return copy_gpu_to_cpu(data, ptr, size_t(count) * sizeof(uint32_t), stream);
}

}  // namespace gpu
