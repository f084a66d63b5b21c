#pragma once

// Host memory that kernels may read and write: pinned (cudaMallocHost), which a GPU maps into the address
// space of its kernels; the host runtime refuses kernel arguments in any other host memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "cuda_host/runtime.hpp"

template <class T>
class Pinned {
  public:
    explicit Pinned(std::size_t count, T value = T()) : count_(count) {
        EXPECT_EQ(cudaMallocHost(reinterpret_cast<void**>(&ptr_), count * sizeof(T)), cudaSuccess);
        std::fill(ptr_, ptr_ + count, value);
    }
    ~Pinned() { cudaFreeHost(ptr_); }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

    T* get() const { return ptr_; }
    T& operator[](std::size_t i) const { return ptr_[i]; }
    std::vector<T> values() const { return std::vector<T>(ptr_, ptr_ + count_); }

  private:
    std::size_t count_;
    T* ptr_ = nullptr;
};
