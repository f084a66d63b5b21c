#include "gpu/gpu_alloc_error.hpp"

namespace gpu {

gpu_alloc_error refused_memory(const std::string& what, cudaError_t status, const std::string& context) {
    cudaGetLastError();
    return gpu_alloc_error(context + "cannot " + what + ": " + cudaGetErrorString(status));
}

std::string device_allocation(std::size_t bytes) {
    int device = 0;
    cudaGetDevice(&device);
    return "allocate " + std::to_string(bytes) + " bytes of device memory on device " +
           std::to_string(device);
}

}  // namespace gpu
