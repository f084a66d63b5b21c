#pragma once

// Temporary device memory of the host build's toolkit operations, and their error reporting, shaped after
// the toolkit's: allocation failures throw std::bad_alloc, other runtime failures std::runtime_error.

#if !defined(__CUDACC__)

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "gpu/cuda_portable.hpp"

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
// goes out of scope: freeing waits neither for the stream nor for the other streams.
template <class T>
class DeviceScratch {
  public:
    DeviceScratch(std::size_t count, CudaStream stream, const char* operation) : stream_(stream) {
        throw_on_cuda_error(cudaMalloc(reinterpret_cast<void**>(&ptr_), count * sizeof(T)), operation);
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
