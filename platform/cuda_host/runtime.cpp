/*
 * Implements the CUDA runtime entry points on the host. Device and pinned allocations are malloc'd
 * memory tracked by start address in one locked registry, and a stream handle wraps a work queue
 * from device_work. Async memset, copy, free and kernel launch check their arguments under the
 * registry lock, then queue a closure outside it. Functions with an injection point consult
 * failure injection first. Failures go to a per-thread last error that cudaGetLastError reads and
 * clears. Synchronizing calls and frees block through wait_for_queue or wait_for_all.
 */
#include "cuda_host/runtime.hpp"

#include <omp.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "cuda_host/block_pool.hpp"
#include "cuda_host/builtins.hpp"
#include "cuda_host/device_work.hpp"
#include "cuda_host/failure_injection.hpp"
#include "cuda_host/launch.hpp"
#include "cuda_host/stream_order.hpp"

// device is the device that was current at creation; cudaDeviceReset uses it to choose which
// streams to destroy.
struct CUstream_st {
    int device;
    cuda_host::detail::QueueRef queue;
};

// for_each_block and the launch loop set these before each device thread runs; being thread_local,
// each block thread sees only its own block's values.
thread_local uint3 threadIdx;
thread_local uint3 blockIdx;
thread_local dim3 blockDim;
thread_local dim3 gridDim;

namespace {

// Launch limits checked by launch_kernel; kMaxThreadsPerBlock is also what cudaDeviceGetAttribute
// reports.
constexpr int kMaxThreadsPerBlock = 1024;
constexpr unsigned kMaxBlockXY = 1024;
constexpr unsigned kMaxBlockZ = 64;
constexpr unsigned kMaxGridX = 0x7fffffffu;
constexpr unsigned kMaxGridYZ = 65535;
// Pageable source bytes that a copy takes at the call in the concurrent order, instead of waiting for its
// stream (the CUDA runtime's staging does the same for small copies).
constexpr std::size_t kStagedCopyBytes = 64 * 1024;

// Both are per host thread, so cudaSetDevice and an error on one thread leave every other thread
// unaffected.
thread_local cudaError_t last_error = cudaSuccess;
thread_local int current_device = 0;

// size is in bytes; device is the calling thread's current device at allocation, which
// cudaDeviceReset matches against.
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

// Records error as the thread's last error and hands it back, so callers can write return fail(e).
cudaError_t fail(cudaError_t error) {
    last_error = error;
    return error;
}

// The device count from PELM_HOST_DEVICES, or -1 when the variable holds no valid count.
int configured_device_count() {
    // Unset means one device. "4" gives 4 and "0" gives 0, which callers also refuse with
    // cudaErrorNoDevice; "", "4x" or "65" give -1.
    const char* text = std::getenv("PELM_HOST_DEVICES");
    if (text == nullptr) {
        return 1;
    }
    char* end = nullptr;
    errno = 0;
    const long count = std::strtol(text, &end, 10);
    // end == text catches text with no digits, and *end != '\0' catches anything after them.
    if (errno != 0 || end == text || *end != '\0' || count < 0 || count > cuda_host::detail::kMaxDevices) {
        return -1;
    }
    return int(count);
}

// Whether [ptr, ptr + size) lies inside one of the allocations. Caller holds the registry lock.
bool inside(const std::map<std::uintptr_t, Allocation>& allocations, const void* ptr, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(ptr);
    // upper_bound finds the first allocation starting after address, so the one before it is the
    // only one that can contain it. Example: an allocation at 1000 of size 100; ptr 1050 with size
    // 50 gives offset 50 and 50 <= 50, true, while size 51 is false.
    auto it = allocations.upper_bound(address);
    if (it == allocations.begin()) {
        return false;
    }
    --it;
    const std::uintptr_t offset = address - it->first;
    // Testing size against size - offset avoids computing offset + size, which could overflow; a
    // range ending exactly at the allocation's end counts as inside.
    return offset <= it->second.size && size <= it->second.size - offset;
}

bool inside_device_allocation(const Registry& r, const void* ptr, std::size_t size) {
    return inside(r.device, ptr, size);
}

bool is_device_pointer(const Registry& r, const void* ptr) {
    // Tests one byte, so a pointer one past an allocation's end counts as host memory.
    return inside(r.device, ptr, 1);
}

// The work queue of a usable stream handle (the null handle: the calling thread's device's default stream),
// or nullptr. Caller holds the registry lock.
cuda_host::detail::QueueRef queue_of(const Registry& r, cudaStream_t stream) {
    // The null handle follows the calling thread's current device, so the same call reaches
    // different default streams after cudaSetDevice.
    if (stream == nullptr) {
        return cuda_host::detail::default_stream_queue(current_device);
    }
    // Membership is checked before the handle is dereferenced, so a destroyed or never-created
    // handle yields nullptr without its memory being read.
    return r.streams.count(stream) != 0 ? stream->queue : nullptr;
}

// The queue of a stream handle, or nullptr with cudaErrorInvalidResourceHandle as the last error.
cuda_host::detail::QueueRef checked_queue(cudaStream_t stream) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    cuda_host::detail::QueueRef queue = queue_of(r, stream);
    if (!queue) {
        fail(cudaErrorInvalidResourceHandle);
    }
    return queue;
}

// Whether a kernel may dereference ptr: a device allocation, or pinned host memory, which a GPU maps into
// the address space of its kernels. Caller holds the registry lock.
bool kernel_addressable(const Registry& r, const void* ptr) {
    // Only the first byte is checked; a null argument passes because kernels may take pointers
    // they never dereference.
    return ptr == nullptr || inside(r.device, ptr, 1) || inside(r.pinned, ptr, 1);
}

// The compute capability from PELM_HOST_COMPUTE_CAPABILITY ("<major>.<minor>", 8.0 when unset), or false
// when the variable holds no such value.
bool configured_capability(int& major, int& minor) {
    // Unset gives 8.0; "8.6" gives 8 and 6.
    const char* text = std::getenv("PELM_HOST_COMPUTE_CAPABILITY");
    if (text == nullptr) {
        major = 8;
        minor = 0;
        return true;
    }
    unsigned a = 0, b = 0;
    char tail = 0;
    // sscanf returns 2 only when nothing follows the minor digit: "8.6x" and "8.65" fill tail and
    // return 3, "86" returns 1. The first-character test refuses a leading space or sign, which %u
    // would otherwise skip or accept, and a == 0 refuses a major of 0.
    if (std::sscanf(text, "%2u.%1u%c", &a, &b, &tail) != 2 || a == 0 || text[0] < '0' || text[0] > '9') {
        return false;
    }
    major = int(a);
    minor = int(b);
    return true;
}

using AllocationMap = std::map<std::uintptr_t, Allocation> Registry::*;

// Device and pinned memory are both plain host memory here; they differ only in the registry map that
// tracks them and in the call name failure injection knows them by.
cudaError_t allocate(cuda_host::Call call, AllocationMap allocations, void** ptr, std::size_t size) {
    // An injected failure wins over every argument check, so the call fails even with a null ptr.
    if (const cudaError_t e = cuda_host::detail::injected_failure(call)) {
        return fail(e);
    }
    if (ptr == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    *ptr = nullptr;
    // *ptr has already been nulled, so both the zero-size success and the later malloc failure
    // leave it null, and a zero-size request registers nothing.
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
    // A null pointer succeeds at once. Otherwise the wait covers all queues of all devices, even
    // when ptr later turns out to be unknown.
    if (const cudaError_t e = cuda_host::detail::injected_failure(call)) {
        return fail(e);
    }
    if (ptr == nullptr) {
        return cudaSuccess;
    }
    cuda_host::detail::wait_for_all();
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Matches only an exact start address: an interior pointer, a pointer of the other kind or a
    // second free fails with cudaErrorInvalidValue and frees nothing.
    if ((r.*allocations).erase(reinterpret_cast<std::uintptr_t>(ptr)) == 0) {
        return fail(cudaErrorInvalidValue);
    }
    std::free(ptr);
    return cudaSuccess;
}

}  // namespace

// Block threads run one at a time to completion, so a barrier could never be reached by the
// others; aborting is the only outcome.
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

// The stream is checked before the null test, so a bad handle fails even for a null pointer.
// checked_queue has already set the last error. Unregistering at once makes later copies, memsets
// and launches refuse the pointer, while the memory itself is freed only when the queue reaches
// this point.
cudaError_t cudaFreeAsync(void* ptr, cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::FreeAsync)) {
        return fail(e);
    }
    const cuda_host::detail::QueueRef queue = checked_queue(stream);
    if (!queue) {
        return cudaErrorInvalidResourceHandle;
    }
    if (ptr == nullptr) {
        return cudaSuccess;
    }
    {
        Registry& r = registry();
        const std::lock_guard<std::mutex> lock(r.mutex);
        if (r.device.erase(reinterpret_cast<std::uintptr_t>(ptr)) == 0) {
            return fail(cudaErrorInvalidValue);
        }
    }
    cuda_host::detail::enqueue(queue, [ptr] { std::free(ptr); });
    return cudaSuccess;
}

cudaError_t cudaMallocHost(void** ptr, std::size_t size) {
    return allocate(cuda_host::Call::MallocHost, &Registry::pinned, ptr, size);
}

cudaError_t cudaFreeHost(void* ptr) {
    return release(cuda_host::Call::FreeHost, &Registry::pinned, ptr);
}

// After the stream check, a zero count succeeds without checking dst. Otherwise the whole range
// must lie inside a single device allocation, so a range spanning two adjacent allocations fails.
cudaError_t cudaMemsetAsync(void* dst, int value, std::size_t count, cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::MemsetAsync)) {
        return fail(e);
    }
    Registry& r = registry();
    cuda_host::detail::QueueRef queue;
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        queue = queue_of(r, stream);
        if (!queue) {
            return fail(cudaErrorInvalidResourceHandle);
        }
        if (count == 0) {
            return cudaSuccess;
        }
        if (!inside_device_allocation(r, dst, count)) {
            return fail(cudaErrorInvalidValue);
        }
    }
    cuda_host::detail::enqueue(queue, [dst, value, count] { std::memset(dst, value, count); });
    return cudaSuccess;
}

cudaError_t cudaMemcpyAsync(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind,
                            cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::MemcpyAsync)) {
        return fail(e);
    }
    // Relies on the runtime's kinds running from cudaMemcpyHostToHost to cudaMemcpyDefault without
    // gaps.
    if (kind < cudaMemcpyHostToHost || kind > cudaMemcpyDefault) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    Registry& r = registry();
    cuda_host::detail::QueueRef queue;
    bool pageable_src = false;
    bool pageable_dst = false;
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        queue = queue_of(r, stream);
        if (!queue) {
            return fail(cudaErrorInvalidResourceHandle);
        }
        if (count == 0) {
            return cudaSuccess;
        }
        // With an explicit kind the device side must lie inside a device allocation; with
        // cudaMemcpyDefault the side is inferred from the registry, so any unregistered pointer is
        // treated as host memory.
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
        // Host memory counts as pinned only when the whole range lies inside one pinned
        // allocation.
        pageable_src = !src_on_device && !inside(r.pinned, src, count);
        pageable_dst = !dst_on_device && !inside(r.pinned, dst, count);
    }
    const cuda_host::StreamOrder order = cuda_host::stream_order();
    const bool issue_order = order == cuda_host::StreamOrder::Issue;
    // Shuffled order always stages, issue order never does, and concurrent order stages only up to
    // kStagedCopyBytes.
    const bool staged = order == cuda_host::StreamOrder::Shuffled ||
                        (order == cuda_host::StreamOrder::Concurrent && count <= kStagedCopyBytes);
    // Only pageable-to-non-pageable copies stage. Example: in concurrent order, 4 KiB from a stack
    // buffer to device memory is snapshotted and the call returns without waiting; 1 MiB from the
    // same buffer takes the path below and blocks until its stream has run it.
    if (pageable_src && !pageable_dst && staged) {
        // The runtime takes pageable source memory before the call returns; the device side of the copy
        // still waits for its stream's earlier work.
        auto bytes = std::make_shared<std::vector<unsigned char>>(
            static_cast<const unsigned char*>(src), static_cast<const unsigned char*>(src) + count);
        // A shared_ptr holds the bytes because std::function requires a copyable callable.
        cuda_host::detail::enqueue(queue, [dst, bytes] { std::memcpy(dst, bytes->data(), bytes->size()); });
        return cudaSuccess;
    }
    // This closure reads src and writes dst when it runs, so only the wait below makes a pageable
    // buffer reusable on return; copies between device and pinned memory return at once.
    cuda_host::detail::enqueue(queue, [dst, src, count] { std::memcpy(dst, src, count); });
    // A copy from or to pageable memory has finished when the call returns: in issue order with all work
    // queued before it, in the other orders with what its stream has to run first.
    if (pageable_src || pageable_dst) {
        if (issue_order) {
            cuda_host::detail::wait_for_all();
        } else {
            cuda_host::detail::wait_for_queue(queue);
        }
    }
    return cudaSuccess;
}

// The stream belongs to the calling thread's current device, and its queue is created under the
// registry lock.
cudaError_t cudaStreamCreate(cudaStream_t* stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::StreamCreate)) {
        return fail(e);
    }
    if (stream == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    *stream = new CUstream_st{current_device, cuda_host::detail::new_stream_queue(current_device)};
    r.streams.insert(*stream);
    return cudaSuccess;
}

cudaError_t cudaStreamDestroy(cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::StreamDestroy)) {
        return fail(e);
    }
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // The null handle names a default stream and cannot be destroyed; a second destroy finds no
    // entry and fails the same way.
    if (stream == nullptr || r.streams.erase(stream) == 0) {
        return fail(cudaErrorInvalidResourceHandle);
    }
    cuda_host::detail::retire_queue(stream->queue);
    // Only the handle is freed here; queued work still runs after retire_queue, so destroy does
    // not wait.
    delete stream;
    return cudaSuccess;
}

// For the null handle this waits on the current device's default stream, which also waits for all
// earlier work on that device's other streams.
cudaError_t cudaStreamSynchronize(cudaStream_t stream) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::StreamSynchronize)) {
        return fail(e);
    }
    const cuda_host::detail::QueueRef queue = checked_queue(stream);
    if (!queue) {
        return cudaErrorInvalidResourceHandle;
    }
    cuda_host::detail::wait_for_queue(queue);
    return cudaSuccess;
}

cudaError_t cudaSetDevice(int device) {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::SetDevice)) {
        return fail(e);
    }
    // The count is read from the environment at every call, and the new device applies to the
    // calling thread only.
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

// Has no injection point and does not check the device count.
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
    // The low three bits select the schedule and must name one of the four; any bit above the low
    // five is refused. Valid flags are accepted and have no effect.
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
    cuda_host::detail::wait_for_all();
    return cudaSuccess;
}

// Waits for the work of every device, then frees only the current device's allocations and
// streams. Pinned memory and the default stream's queue are left, and only the calling thread's
// last error is cleared.
cudaError_t cudaDeviceReset() {
    if (const cudaError_t e = cuda_host::detail::injected_failure(cuda_host::Call::DeviceReset)) {
        return fail(e);
    }
    cuda_host::detail::wait_for_all();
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
            cuda_host::detail::retire_queue((*it)->queue);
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
    // An invalid or zero PELM_HOST_DEVICES reports zero devices along with cudaErrorNoDevice.
    if (configured <= 0) {
        *count = 0;
        return fail(cudaErrorNoDevice);
    }
    *count = configured;
    return cudaSuccess;
}

// Both version calls report the CUDART_VERSION this code is built against, with no injection
// point.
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
        case cudaDevAttrComputeCapabilityMinor: {
            int major = 0, minor = 0;
            if (!configured_capability(major, minor)) {
                return fail(cudaErrorInvalidValue);
            }
            *value = attr == cudaDevAttrComputeCapabilityMajor ? major : minor;
            return cudaSuccess;
        }
    }
    // The switch has no default, so every attribute it does not list ends here.
    return fail(cudaErrorInvalidValue);
}

// Reads and clears this thread's last error; cudaPeekAtLastError reads it without clearing.
cudaError_t cudaGetLastError() {
    const cudaError_t e = last_error;
    last_error = cudaSuccess;
    return e;
}

cudaError_t cudaPeekAtLastError() {
    return last_error;
}

// Codes this runtime can produce get a text; any other value falls through to the generic string.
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

// Checks run in this order: injection, stream handle, geometry, pointers; the first to fail sets
// the last error. Example: block (32, 32, 2) passes each per-axis limit, but its 2048 threads
// exceed 1024, so it fails with cudaErrorInvalidConfiguration.
bool launch_kernel(dim3 grid, dim3 block, cudaStream_t stream, const std::vector<const void*>& pointers,
                   std::function<void()> run) {
    if (const cudaError_t e = injected_failure(Call::Launch)) {
        fail(e);
        return false;
    }
    Registry& r = registry();
    QueueRef queue;
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        queue = queue_of(r, stream);
        if (!queue) {
            fail(cudaErrorInvalidResourceHandle);
            return false;
        }
        // The thread count is computed in 64 bits so the product of three unsigned extents cannot
        // wrap.
        const std::uint64_t threads = std::uint64_t(block.x) * block.y * block.z;
        const bool bad_block = block.x == 0 || block.y == 0 || block.z == 0 || block.x > kMaxBlockXY ||
                               block.y > kMaxBlockXY || block.z > kMaxBlockZ || threads > kMaxThreadsPerBlock;
        const bool bad_grid = grid.x == 0 || grid.y == 0 || grid.z == 0 || grid.x > kMaxGridX ||
                              grid.y > kMaxGridYZ || grid.z > kMaxGridYZ;
        if (bad_block || bad_grid) {
            fail(cudaErrorInvalidConfiguration);
            return false;
        }
        // Each pointer's first byte is checked, not the extent the kernel will touch.
        for (const void* ptr : pointers) {
            if (!kernel_addressable(r, ptr)) {
                fail(cudaErrorIllegalAddress);
                return false;
            }
        }
    }
    // Queued after the lock is released, as the other queueing calls also do.
    enqueue(queue, std::move(run));
    return true;
}

}  // namespace cuda_host::detail

namespace cuda_host {

// The range must lie wholly inside one device allocation; pinned memory does not count.
bool is_device_range(const void* ptr, std::size_t size) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return inside_device_allocation(r, ptr, size);
}

// Queues host work in stream order and returns only after it and the stream's earlier work have
// run; checked_queue has already set the last error on a bad handle.
cudaError_t run_on_stream(cudaStream_t stream, std::function<void()> work) {
    const detail::QueueRef queue = checked_queue(stream);
    if (!queue) {
        return cudaErrorInvalidResourceHandle;
    }
    detail::enqueue(queue, std::move(work));
    detail::wait_for_queue(queue);
    return cudaSuccess;
}

// Hands each part to the block threads one at a time, a chunk size of 1.
void run_parts(std::int64_t count, const std::function<void(std::int64_t)>& part) {
    detail::run_parts(count, 1, part);
}

int part_threads() {
    return detail::part_threads();
}

}  // namespace cuda_host
