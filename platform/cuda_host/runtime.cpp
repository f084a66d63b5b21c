#include "cuda_host/runtime.hpp"

#include <omp.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "cuda_host/builtins.hpp"
#include "cuda_host/failure_injection.hpp"
#include "cuda_host/launch.hpp"

struct CUstream_st {
    int device;
};

thread_local uint3 threadIdx;
thread_local uint3 blockIdx;
thread_local dim3 blockDim;
thread_local dim3 gridDim;

namespace {

constexpr int kMaxDevices = 64;
constexpr int kMaxThreadsPerBlock = 1024;
constexpr unsigned kMaxGridYZ = 65535;

thread_local cudaError_t last_error = cudaSuccess;
thread_local int current_device = 0;

struct Allocation {
    std::size_t size;
    int device;
};

// Every live device and pinned allocation by start address, and the live streams.
struct Registry {
    std::mutex mutex;
    std::map<std::uintptr_t, Allocation> device;
    std::map<std::uintptr_t, Allocation> pinned;
    std::set<cudaStream_t> streams;
};

// Never destroyed: threads may still call the runtime while the process exits.
Registry& registry() {
    static Registry* const r = new Registry;
    return *r;
}

// Queued device work (fills, copies, kernels) of every stream in issue order. It runs when a caller
// synchronises, frees memory or copies to or from pageable memory, as on a GPU; running it in issue order
// keeps every stream in order and the default stream ordered with all others. One thread runs work at a time.
struct WorkQueue {
    std::mutex queue_mutex;
    std::deque<std::function<void()>> pending;
    std::mutex run_mutex;
};

WorkQueue& work_queue() {
    static WorkQueue* const q = new WorkQueue;
    return *q;
}

void enqueue(std::function<void()> op) {
    WorkQueue& q = work_queue();
    const std::lock_guard<std::mutex> lock(q.queue_mutex);
    q.pending.push_back(std::move(op));
}

// Runs every queued operation, including those other threads queue meanwhile, and returns when none is left.
void drain() {
    WorkQueue& q = work_queue();
    const std::lock_guard<std::mutex> running(q.run_mutex);
    for (;;) {
        std::function<void()> op;
        {
            const std::lock_guard<std::mutex> lock(q.queue_mutex);
            if (q.pending.empty()) {
                return;
            }
            op = std::move(q.pending.front());
            q.pending.pop_front();
        }
        op();
    }
}

cudaError_t fail(cudaError_t error) {
    last_error = error;
    return error;
}

// The device count from PELM_HOST_DEVICES, or -1 when the variable holds no valid count.
int configured_device_count() {
    const char* text = std::getenv("PELM_HOST_DEVICES");
    if (text == nullptr) {
        return 1;
    }
    char* end = nullptr;
    errno = 0;
    const long count = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || count < 0 || count > kMaxDevices) {
        return -1;
    }
    return int(count);
}

// Whether [ptr, ptr + size) lies inside one of the allocations. Caller holds the registry lock.
bool inside(const std::map<std::uintptr_t, Allocation>& allocations, const void* ptr, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(ptr);
    auto it = allocations.upper_bound(address);
    if (it == allocations.begin()) {
        return false;
    }
    --it;
    const std::uintptr_t offset = address - it->first;
    return offset <= it->second.size && size <= it->second.size - offset;
}

bool inside_device_allocation(const Registry& r, const void* ptr, std::size_t size) {
    return inside(r.device, ptr, size);
}

bool is_device_pointer(const Registry& r, const void* ptr) {
    return inside(r.device, ptr, 1);
}

// Whether a stream handle may be used. Caller holds the registry lock.
bool valid_stream(const Registry& r, cudaStream_t stream) {
    return stream == nullptr || r.streams.count(stream) != 0;
}

cudaError_t checked_stream(cudaStream_t stream) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return valid_stream(r, stream) ? cudaSuccess : fail(cudaErrorInvalidResourceHandle);
}

using AllocationMap = std::map<std::uintptr_t, Allocation> Registry::*;

// Device and pinned memory are both plain host memory here; they differ only in the registry map that
// tracks them and in the call name failure injection knows them by.
cudaError_t allocate(cuda_host::Call call, AllocationMap allocations, void** ptr, std::size_t size) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(call)) {
        return fail(e);
    }
    if (ptr == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    *ptr = nullptr;
    if (size == 0) {
        return cudaSuccess;
    }
    void* p = std::malloc(size);
    if (p == nullptr) {
        return fail(cudaErrorMemoryAllocation);
    }
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    (r.*allocations).emplace(reinterpret_cast<std::uintptr_t>(p), Allocation{size, current_device});
    *ptr = p;
    return cudaSuccess;
}

// Queued work may still use the memory, so it runs before the memory goes.
cudaError_t release(cuda_host::Call call, AllocationMap allocations, void* ptr) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(call)) {
        return fail(e);
    }
    if (ptr == nullptr) {
        return cudaSuccess;
    }
    drain();
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if ((r.*allocations).erase(reinterpret_cast<std::uintptr_t>(ptr)) == 0) {
        return fail(cudaErrorInvalidValue);
    }
    std::free(ptr);
    return cudaSuccess;
}

}  // namespace

void __syncthreads() {
    std::fputs(
        "cuda_host: __syncthreads() called in a kernel; the host runtime runs the threads of a block one "
        "after "
        "another and cannot honour a block barrier\n",
        stderr);
    std::abort();
}

cudaError_t cudaMalloc(void** ptr, std::size_t size) {
    return allocate(cuda_host::Call::Malloc, &Registry::device, ptr, size);
}

cudaError_t cudaFree(void* ptr) {
    return release(cuda_host::Call::Free, &Registry::device, ptr);
}

cudaError_t cudaMallocHost(void** ptr, std::size_t size) {
    return allocate(cuda_host::Call::MallocHost, &Registry::pinned, ptr, size);
}

cudaError_t cudaFreeHost(void* ptr) {
    return release(cuda_host::Call::FreeHost, &Registry::pinned, ptr);
}

cudaError_t cudaMemsetAsync(void* dst, int value, std::size_t count, cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::MemsetAsync)) {
        return fail(e);
    }
    Registry& r = registry();
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        if (!valid_stream(r, stream)) {
            return fail(cudaErrorInvalidResourceHandle);
        }
        if (count == 0) {
            return cudaSuccess;
        }
        if (!inside_device_allocation(r, dst, count)) {
            return fail(cudaErrorInvalidValue);
        }
    }
    enqueue([dst, value, count] { std::memset(dst, value, count); });
    return cudaSuccess;
}

cudaError_t cudaMemcpyAsync(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind,
                            cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::MemcpyAsync)) {
        return fail(e);
    }
    if (kind < cudaMemcpyHostToHost || kind > cudaMemcpyDefault) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    Registry& r = registry();
    bool pageable = false;
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        if (!valid_stream(r, stream)) {
            return fail(cudaErrorInvalidResourceHandle);
        }
        if (count == 0) {
            return cudaSuccess;
        }
        bool src_on_device = kind == cudaMemcpyDeviceToHost || kind == cudaMemcpyDeviceToDevice;
        bool dst_on_device = kind == cudaMemcpyHostToDevice || kind == cudaMemcpyDeviceToDevice;
        if (kind == cudaMemcpyDefault) {
            src_on_device = is_device_pointer(r, src);
            dst_on_device = is_device_pointer(r, dst);
        }
        if ((src_on_device && !inside_device_allocation(r, src, count)) ||
            (dst_on_device && !inside_device_allocation(r, dst, count))) {
            return fail(cudaErrorInvalidValue);
        }
        if (dst == nullptr || src == nullptr) {
            return fail(cudaErrorInvalidValue);
        }
        // A copy from or to pageable host memory has finished when the call returns, as the runtime does it.
        pageable = (!src_on_device && !inside(r.pinned, src, count)) ||
                   (!dst_on_device && !inside(r.pinned, dst, count));
    }
    enqueue([dst, src, count] { std::memcpy(dst, src, count); });
    if (pageable) {
        drain();
    }
    return cudaSuccess;
}

cudaError_t cudaStreamCreate(cudaStream_t* stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::StreamCreate)) {
        return fail(e);
    }
    if (stream == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    *stream = new CUstream_st{current_device};
    r.streams.insert(*stream);
    return cudaSuccess;
}

cudaError_t cudaStreamDestroy(cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::StreamDestroy)) {
        return fail(e);
    }
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (stream == nullptr || r.streams.erase(stream) == 0) {
        return fail(cudaErrorInvalidResourceHandle);
    }
    delete stream;
    return cudaSuccess;
}

cudaError_t cudaStreamSynchronize(cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::StreamSynchronize)) {
        return fail(e);
    }
    const cudaError_t status = checked_stream(stream);
    if (status == cudaSuccess) {
        drain();
    }
    return status;
}

cudaError_t cudaSetDevice(int device) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::SetDevice)) {
        return fail(e);
    }
    const int count = configured_device_count();
    if (count <= 0) {
        return fail(cudaErrorNoDevice);
    }
    if (device < 0 || device >= count) {
        return fail(cudaErrorInvalidDevice);
    }
    current_device = device;
    return cudaSuccess;
}

cudaError_t cudaGetDevice(int* device) {
    if (device == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    *device = current_device;
    return cudaSuccess;
}

cudaError_t cudaSetDeviceFlags(unsigned int flags) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::SetDeviceFlags)) {
        return fail(e);
    }
    const unsigned schedule = flags & 0x07u;
    const bool one_schedule = schedule == cudaDeviceScheduleAuto || schedule == cudaDeviceScheduleSpin ||
                              schedule == cudaDeviceScheduleYield ||
                              schedule == cudaDeviceScheduleBlockingSync;
    if (!one_schedule || (flags & ~0x1fu) != 0) {
        return fail(cudaErrorInvalidValue);
    }
    return cudaSuccess;
}

cudaError_t cudaDeviceSynchronize() {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::DeviceSynchronize)) {
        return fail(e);
    }
    drain();
    return cudaSuccess;
}

cudaError_t cudaDeviceReset() {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::DeviceReset)) {
        return fail(e);
    }
    drain();
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.device.begin(); it != r.device.end();) {
        if (it->second.device == current_device) {
            std::free(reinterpret_cast<void*>(it->first));
            it = r.device.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = r.streams.begin(); it != r.streams.end();) {
        if ((*it)->device == current_device) {
            delete *it;
            it = r.streams.erase(it);
        } else {
            ++it;
        }
    }
    last_error = cudaSuccess;
    return cudaSuccess;
}

cudaError_t cudaGetDeviceCount(int* count) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::GetDeviceCount)) {
        return fail(e);
    }
    if (count == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    const int configured = configured_device_count();
    if (configured <= 0) {
        *count = 0;
        return fail(cudaErrorNoDevice);
    }
    *count = configured;
    return cudaSuccess;
}

cudaError_t cudaDriverGetVersion(int* version) {
    if (version == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    *version = CUDART_VERSION;
    return cudaSuccess;
}

cudaError_t cudaRuntimeGetVersion(int* version) {
    if (version == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    *version = CUDART_VERSION;
    return cudaSuccess;
}

cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attr, int device) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::DeviceGetAttribute)) {
        return fail(e);
    }
    if (value == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    const int count = configured_device_count();
    if (count <= 0) {
        return fail(cudaErrorNoDevice);
    }
    if (device < 0 || device >= count) {
        return fail(cudaErrorInvalidDevice);
    }
    switch (attr) {
        case cudaDevAttrMaxThreadsPerBlock:
            *value = kMaxThreadsPerBlock;
            return cudaSuccess;
        case cudaDevAttrMultiProcessorCount:
            *value = omp_get_num_procs();
            return cudaSuccess;
        case cudaDevAttrComputeCapabilityMajor:
            *value = 8;
            return cudaSuccess;
        case cudaDevAttrComputeCapabilityMinor:
            *value = 0;
            return cudaSuccess;
    }
    return fail(cudaErrorInvalidValue);
}

cudaError_t cudaGetLastError() {
    const cudaError_t e = last_error;
    last_error = cudaSuccess;
    return e;
}

cudaError_t cudaPeekAtLastError() {
    return last_error;
}

const char* cudaGetErrorString(cudaError_t error) {
    switch (error) {
        case cudaSuccess:
            return "no error";
        case cudaErrorInvalidValue:
            return "invalid argument";
        case cudaErrorMemoryAllocation:
            return "out of memory";
        case cudaErrorInitializationError:
            return "initialization error";
        case cudaErrorInvalidConfiguration:
            return "invalid configuration argument";
        case cudaErrorInvalidDevicePointer:
            return "invalid device pointer";
        case cudaErrorInvalidMemcpyDirection:
            return "invalid copy direction for memcpy";
        case cudaErrorNoDevice:
            return "no CUDA-capable device is detected";
        case cudaErrorInvalidDevice:
            return "invalid device ordinal";
        case cudaErrorInvalidResourceHandle:
            return "invalid resource handle";
        case cudaErrorIllegalAddress:
            return "an illegal memory access was encountered";
        case cudaErrorLaunchFailure:
            return "unspecified launch failure";
        case cudaErrorNotSupported:
            return "operation not supported";
        case cudaErrorUnknown:
            return "unknown error";
    }
    return "unrecognized error code";
}

namespace cuda_host::detail {

bool accept_launch(dim3 grid, dim3 block, cudaStream_t stream) {
    if (const cudaError_t e = injected_failure(Call::Launch)) {
        fail(e);
        return false;
    }
    if (checked_stream(stream) != cudaSuccess) {
        return false;
    }
    const std::uint64_t threads = std::uint64_t(block.x) * block.y * block.z;
    if (threads == 0 || threads > kMaxThreadsPerBlock || grid.y > kMaxGridYZ || grid.z > kMaxGridYZ) {
        fail(cudaErrorInvalidConfiguration);
        return false;
    }
    return true;
}

void queue_launch(std::function<void()> run) {
    enqueue(std::move(run));
}

}  // namespace cuda_host::detail

namespace cuda_host {

bool is_device_range(const void* ptr, std::size_t size) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return inside_device_allocation(r, ptr, size);
}

}  // namespace cuda_host
