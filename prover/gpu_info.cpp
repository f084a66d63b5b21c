#include "prover/gpu_info.hpp"

#include <cstdlib>
#include <string>

#include "gpu/cuda_portable.hpp"
#include "kestro/utils/failure.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/string.hpp"

namespace {

// A failed query records its status as the thread's last error; clearing it keeps a later launch check
// of the GPU code from reporting a query that has long been handled.
bool succeeded(cudaError_t status) {
    if (status == cudaSuccess) {
        return true;
    }
    cudaGetLastError();
    return false;
}

// CUDA_VISIBLE_DEVICES hides every device when it holds nothing but quotes and white space.
bool devices_hidden() {
    const char* visible = std::getenv("CUDA_VISIBLE_DEVICES");
    if (visible == nullptr) {
        return false;
    }
    std::string value = kestro::string::trim(visible, [](char c) { return c == '\''; });
    value = kestro::string::trim(value, [](char c) { return c == '"'; });
    return kestro::string::trim(value).empty();
}

}  // namespace

int GetGPUDeviceCountImpl() {
    int driver = 0;
    if (!succeeded(cudaDriverGetVersion(&driver)) || driver == 0) {
        LOG(WARNING) << "GPU Driver Version can't be detected. No GPU driver!";
        return 0;
    }
    if (devices_hidden()) {
        return 0;
    }
    int count = 0;
    if (!succeeded(cudaGetDeviceCount(&count)) || count < 0) {
        return 0;
    }
    return count;
}

int GetGPUDeviceCount() {
    static const int count = GetGPUDeviceCountImpl();
    return count;
}

int GetGPUComputeCapability(int id) {
    const int count = GetGPUDeviceCount();
    KESTRO_ASSERT_EXIT(id >= 0 && id < count)
        << "Device id must be less than GPU count! (id " << id << ", count " << count << ")";
    int major = 0;
    int minor = 0;
    if (!succeeded(cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, id))) {
        major = 0;
    }
    if (!succeeded(cudaDeviceGetAttribute(&minor, cudaDevAttrComputeCapabilityMinor, id))) {
        minor = 0;
    }
    return major * 10 + minor;
}

int GetGPURuntimeVersion(int /*id*/) {
    int version = 0;
    return succeeded(cudaRuntimeGetVersion(&version)) ? version : 0;
}

int GetGPUDriverVersion(int /*id*/) {
    int version = 0;
    return succeeded(cudaDriverGetVersion(&version)) ? version : 0;
}

void InitGpuProperties(int id, int* compute_capability, int* runtime_version, int* driver_version) {
    *compute_capability = GetGPUComputeCapability(id);
    *driver_version = GetGPUDriverVersion(id);
    *runtime_version = GetGPURuntimeVersion(id);
}
