#pragma once

// Temporary device memory of the host build's toolkit operations, and their error reporting, shaped after
// the toolkit's: allocation failures throw std::bad_alloc (gpu::gpu_alloc_error where the memory of the
// scratch is refused), other runtime failures std::runtime_error.

#if !defined(__CUDACC__)

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "gpu/cuda_portable.hpp"
#include "gpu/gpu_alloc_error.hpp"

namespace gpu {

// Throws for a failing status, naming the operation.
inline void throw_on_cuda_error(cudaError_t status, const char* operation) {
    if (status == cudaErrorMemoryAllocation) {
        throw std::bad_alloc();
    }
    if (status != cudaSuccess) {
        throw std::runtime_error(std::string(operation) + ": " + cudaGetErrorString(status));
    }
}

// Throws unless [ptr, ptr + count) of T lies in device memory, where the device would fault.
template <class T>
void require_device_array(const T* ptr, int count, const char* operation) {
    if (!cuda_host::is_device_range(ptr, std::size_t(count) * sizeof(T))) {
        throw_on_cuda_error(cudaErrorIllegalAddress, operation);
    }
}

// count elements of T in device memory for work queued on `stream`, freed in the stream's order when it
// goes out of scope: freeing waits neither for the stream nor for the other streams. Refused memory throws
// gpu::gpu_alloc_error "<operation>: cannot allocate <bytes> bytes of device memory on device <d>: out of
// memory" and leaves the thread's last error clear.
template <class T>
class DeviceScratch {
  public:
    DeviceScratch(std::size_t count, CudaStream stream, const char* operation) : stream_(stream) {
        const std::size_t bytes = count * sizeof(T);
        const cudaError_t status = cudaMalloc(reinterpret_cast<void**>(&ptr_), bytes);
        if (status == cudaErrorMemoryAllocation) {
            throw refused_memory(device_allocation(bytes), status, std::string(operation) + ": ");
        }
        throw_on_cuda_error(status, operation);
    }
    ~DeviceScratch() { cudaFreeAsync(ptr_, stream_); }
    DeviceScratch(const DeviceScratch&) = delete;
    DeviceScratch& operator=(const DeviceScratch&) = delete;

    T* get() const { return ptr_; }

  private:
    CudaStream stream_;
    T* ptr_ = nullptr;
};

}  // namespace gpu

#endif
