#pragma once

// Checked wrappers over the CUDA runtime and the growable raw buffers. A checked wrapper ends the process
// through gpu::cuda_check on any failure but one: memory the runtime refuses (cudaErrorMemoryAllocation) to
// an allocation or a stream creation throws gpu::gpu_alloc_error, failing only the proof that asked, and
// leaves the thread's last error clear. The statuses they return are therefore always cudaSuccess. Copies
// and fills are asynchronous on the given stream: wait with gpu::sync before reading host memory they fill.

#include <cstddef>
#include <cstdint>

#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// Device memory of size bytes into *ptr (nullptr for 0 bytes). Checked; refused memory throws
// gpu::gpu_alloc_error ("cannot allocate <size> bytes of device memory on device <d>: out of memory") with
// *ptr null.
void gpu_malloc(void** ptr, size_t size);
// Pinned host memory of size bytes into *ptr. Checked; refused memory throws gpu::gpu_alloc_error
// ("cannot allocate <size> bytes of pinned host memory: out of memory") with *ptr null.
void gpu_malloc_host(void** ptr, size_t size);
// Fills size bytes of device memory with zero. Checked.
cudaError_t gpu_set_zero(void* ptr, size_t size, CudaStream stream);
// Frees device memory from gpu_malloc (nullptr allowed). Checked.
void gpu_free(void* ptr);
// Frees pinned memory from gpu_malloc_host (nullptr allowed). Checked.
void gpu_free_host(void* ptr);
// size bytes between host and device or within the device; the regions must not overlap. Checked.
cudaError_t copy_cpu_to_gpu(void* dst, const void* src, size_t size, CudaStream stream);
cudaError_t copy_gpu_to_cpu(void* dst, const void* src, size_t size, CudaStream stream);
cudaError_t copy_gpu_to_gpu(void* dst, const void* src, size_t size, CudaStream stream);
// Waits for all work of the current device. Checked.
cudaError_t sync_device();
// Waits until every operation queued on the stream has finished. Checked: callers that read results back
// use it, so that work that failed on the device is never read as a result.
void sync_checked(CudaStream stream);

// A new stream on the current device into *stream. Checked; a device without the memory for it throws
// gpu::gpu_alloc_error ("cannot create a stream on device <d>: out of memory") with *stream null.
void create_stream_checked(CudaStream* stream);

// Unchecked: the caller decides what a failure means.
cudaError_t create_stream(CudaStream* stream);
// Leaves the handle as it was; it must not be used again.
cudaError_t release_stream(CudaStream& stream);
// Waits until every operation queued on the stream has finished.
cudaError_t sync(CudaStream stream);
cudaError_t gpu_reset();

// A raw device buffer that only grows. Copies share the storage; never freed implicitly.
struct gpu_meta {
    void* ptr = nullptr;
    size_t size = 0;  // bytes allocated

    // Allocates size bytes unless at least that many are held; contents are not kept. The old storage is
    // freed first; when the new allocation is refused (gpu::gpu_alloc_error) the record is left empty.
    void resize(size_t size);
    // Frees the storage if any; the record must not be used afterwards.
    void release();
};

// A growable array of 256-bit numbers in device memory (or pinned host memory for the _host operations).
// Invariant: n <= total_n and the storage holds total_n numbers. Copies share the storage.
struct gpu_buffer {
    int total_n = 0;  // capacity in numbers
    int n = 0;        // numbers in use; every copy moves n numbers
    cgbn_mem_t<256>* ptr = nullptr;

    // Uses new_n numbers. Within the capacity the storage and contents stay; beyond it the old storage is
    // freed and new storage of exactly new_n numbers allocated, dropping the contents. When the allocation
    // is refused (gpu::gpu_alloc_error) the buffer is left empty (no storage, both counts 0).
    void resize(int new_n);
    // The same with pinned host memory.
    void resize_host(int new_n);
    // Frees the device storage; the status is returned, not checked.
    cudaError_t release();
    // Frees the pinned storage. Checked.
    void release_host();

    // n numbers from buf's (host) storage into this (device) storage.
    cudaError_t copy_from_host(gpu_buffer& buf, CudaStream stream);
    // n numbers from this (device) storage into buf's (host) storage.
    cudaError_t copy_to_host(gpu_buffer& buf, CudaStream stream);
    // count 32-bit words between host memory and the start of this storage, which must hold them.
    cudaError_t copy_from_host(const uint32_t* data, uint32_t count, CudaStream stream);
    cudaError_t copy_to_host(uint32_t* data, uint32_t count, CudaStream stream);

  private:
    // resize and resize_host, each with its own kind of storage.
    void grow(int new_n, void (*free_storage)(void*), void (*allocate)(void**, size_t));
};

}  // namespace gpu
