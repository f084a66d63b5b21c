#pragma once

// The failure of a device or pinned host allocation. Unlike every other CUDA runtime failure, which leaves
// the device work of a proof in an unknown state and ends the process (gpu::cuda_check), memory that is
// short now fails only the proof that asked for it: the device is sound, and the next proof may find the
// memory free again.

#include <new>
#include <stdexcept>
#include <string>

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

}  // namespace gpu
