#pragma once

// The failure of a device or pinned host allocation. Unlike every other CUDA runtime failure, which leaves
// the device work of a proof in an unknown state and ends the process (gpu::cuda_check), memory that is
// short now fails only the proof that asked for it: the device is sound, and the next proof may find the
// memory free again.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "gpu/cuda_portable.hpp"

namespace gpu {

// Thrown where the runtime refuses an allocation with cudaErrorMemoryAllocation. A std::bad_alloc, so code
// that handles exhausted memory handles it too, whose what() is one line saying what could not be
// allocated, e.g. "cannot allocate 123456 bytes of device memory on device 1: out of memory".
class gpu_alloc_error : public std::bad_alloc {
  public:
    explicit gpu_alloc_error(const std::string& message) : message_(message) {}

    const char* what() const noexcept override { return message_.what(); }

  private:
    // Holds the text; copying it cannot throw, as an exception's copy must not.
    std::runtime_error message_;
};

// The error of memory that the runtime refused with `status`: `context` + "cannot " + `what` + ": " + the
// runtime's text. Clears the thread's last error, which the error now reports.
gpu_alloc_error refused_memory(const std::string& what, cudaError_t status, const std::string& context = "");

// "allocate <bytes> bytes of device memory on device <d>", d the calling thread's current device: what a
// refused device allocation names.
std::string device_allocation(std::size_t bytes);

}  // namespace gpu
