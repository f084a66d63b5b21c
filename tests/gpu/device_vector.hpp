/*
 * Wraps one device allocation for a test: the constructor allocates room for the host vector and
 * copies it in on the default stream, `read()` copies it back and waits, and the destructor frees
 * it. Failed runtime calls are recorded as non-fatal expectations.
 */
#pragma once

// A test's array in host-runtime device memory, filled from and read back into std::vector.

#include <gtest/gtest.h>

#include <vector>

#include "gpu/cuda_portable.hpp"

template <class T>
class DeviceVector {
  public:
    explicit DeviceVector(const std::vector<T>& values) : size_(values.size()) {
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&ptr_), size_ * sizeof(T)), cudaSuccess);
        EXPECT_EQ(cudaMemcpyAsync(ptr_, values.data(), size_ * sizeof(T), cudaMemcpyHostToDevice, nullptr),
                  cudaSuccess);
    }
    ~DeviceVector() { cudaFree(ptr_); }
    // Copying is deleted because each copy would free the same `ptr_` in its destructor.
    DeviceVector(const DeviceVector&) = delete;
    DeviceVector& operator=(const DeviceVector&) = delete;

    T* get() const { return ptr_; }

    std::vector<T> read() const {
        std::vector<T> values(size_);
        EXPECT_EQ(cudaMemcpyAsync(values.data(), ptr_, size_ * sizeof(T), cudaMemcpyDeviceToHost, nullptr),
                  cudaSuccess);
        // The copy back is asynchronous, so `values` is complete only after this wait.
        EXPECT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
        return values;
    }

  private:
    std::size_t size_;
    T* ptr_ = nullptr;
};
