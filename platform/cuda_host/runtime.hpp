#pragma once

// The subset of the CUDA runtime interface that the GPU sources call, implemented on the CPU so that those
// sources build with the host compiler and run without a GPU. Names, signatures, error codes and error texts
// are those of the CUDA runtime.
//
// Execution model: fills, copies and kernel launches are queued per stream, as on a GPU. Each stream runs in
// its own order; the default stream is ordered with every other stream of its device. When the queued work
// runs is the stream order of stream_order.hpp: by default each stream has a worker thread that runs its
// work as soon as it may, the streams side by side, while host threads that wait sleep; in the test orders
// work runs only when a host thread waits, which runs it: it synchronises a stream or the device
// (cudaStreamSynchronize, cudaDeviceSynchronize), frees memory (cudaFree, cudaFreeHost, cudaDeviceReset:
// they wait for all queued work), or copies from or to pageable host memory. In the issue order everything
// queued runs, in issue order; in the shuffled order only what the wait needs, the streams interleaved at
// random. Host code that reads pinned memory before synchronising sees stale data in the test orders, so
// missing synchronisation shows up in tests.
//
// Device memory is ordinary heap memory, tracked so that copies, fills, frees and kernel arguments that
// reach outside a live device allocation fail instead of corrupting memory. Every function is thread safe.
// A failing call records its status as the calling thread's last error.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "cuda_host/vector_types.hpp"

enum cudaError {
    cudaSuccess = 0,
    cudaErrorInvalidValue = 1,
    cudaErrorMemoryAllocation = 2,
    cudaErrorInitializationError = 3,
    cudaErrorInvalidConfiguration = 9,
    cudaErrorInvalidDevicePointer = 17,
    cudaErrorInvalidMemcpyDirection = 21,
    cudaErrorNoDevice = 100,
    cudaErrorInvalidDevice = 101,
    cudaErrorInvalidResourceHandle = 400,
    cudaErrorIllegalAddress = 700,
    cudaErrorLaunchFailure = 719,
    cudaErrorNotSupported = 801,
    cudaErrorUnknown = 999,
};
typedef enum cudaError cudaError_t;

enum cudaMemcpyKind {
    cudaMemcpyHostToHost = 0,
    cudaMemcpyHostToDevice = 1,
    cudaMemcpyDeviceToHost = 2,
    cudaMemcpyDeviceToDevice = 3,
    cudaMemcpyDefault = 4,
};

enum cudaDeviceAttr {
    cudaDevAttrMaxThreadsPerBlock = 1,
    cudaDevAttrMultiProcessorCount = 16,
    cudaDevAttrComputeCapabilityMajor = 75,
    cudaDevAttrComputeCapabilityMinor = 76,
};

#define cudaDeviceScheduleAuto 0x00
#define cudaDeviceScheduleSpin 0x01
#define cudaDeviceScheduleYield 0x02
#define cudaDeviceScheduleBlockingSync 0x04
#define cudaDeviceBlockingSync 0x04
#define cudaDeviceMapHost 0x08
#define cudaDeviceLmemResizeToMax 0x10

// Opaque stream object; the null handle is the default stream.
struct CUstream_st;
typedef struct CUstream_st* cudaStream_t;

// Device memory: *ptr receives size bytes (nullptr for size 0). cudaErrorInvalidValue for a null ptr,
// cudaErrorMemoryAllocation when the heap refuses.
cudaError_t cudaMalloc(void** ptr, size_t size);
// Frees a pointer from cudaMalloc; nullptr is accepted. Any other pointer: cudaErrorInvalidValue.
cudaError_t cudaFree(void* ptr);
// The same without waiting: the pointer is invalid from the call on, and its memory goes once the work
// queued to `stream` before the call has run. cudaErrorInvalidResourceHandle for an invalid stream.
cudaError_t cudaFreeAsync(void* ptr, cudaStream_t stream);
// Page-locked host memory (ordinary heap memory here); same contract as cudaMalloc/cudaFree.
cudaError_t cudaMallocHost(void** ptr, size_t size);
cudaError_t cudaFreeHost(void* ptr);

// Fills count bytes of device memory with the low byte of value. A zero count does nothing and succeeds.
cudaError_t cudaMemsetAsync(void* dst, int value, size_t count, cudaStream_t stream = nullptr);
// Copies count bytes. The device side of the copy must lie inside one live device allocation; the host side
// is not checked. cudaMemcpyDefault infers the direction from the pointers. A zero count succeeds. Source
// and destination must not overlap. With pageable (not cudaMallocHost) host memory on either side the copy
// has finished on return, together with all work queued before it (issue order) or with the work of its
// stream queued before it (the other orders), except that a copy from pageable memory to device or pinned
// memory may take the source bytes at the call and still run in its stream's order, as the CUDA runtime
// stages them: always in the shuffled order, up to 64 KiB in the concurrent order.
cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, cudaMemcpyKind kind,
                            cudaStream_t stream = nullptr);

cudaError_t cudaStreamCreate(cudaStream_t* stream);
// Destroying the null stream or an unknown handle: cudaErrorInvalidResourceHandle.
cudaError_t cudaStreamDestroy(cudaStream_t stream);
cudaError_t cudaStreamSynchronize(cudaStream_t stream);

// The calling thread's current device; cudaErrorInvalidDevice when out of range, cudaErrorNoDevice when the
// environment says there is none.
cudaError_t cudaSetDevice(int device);
cudaError_t cudaGetDevice(int* device);
// Accepts one scheduling mode plus the map-host and local-memory flags; other bits: cudaErrorInvalidValue.
cudaError_t cudaSetDeviceFlags(unsigned int flags);
cudaError_t cudaDeviceSynchronize();
// Releases every device allocation made on the calling thread's current device and clears its last error.
cudaError_t cudaDeviceReset();
// One device, or the count in the environment variable PELM_HOST_DEVICES (0 to 64). For a count of 0 or a
// value that is not such a count, *count is 0 and the status cudaErrorNoDevice.
cudaError_t cudaGetDeviceCount(int* count);
cudaError_t cudaDriverGetVersion(int* version);
cudaError_t cudaRuntimeGetVersion(int* version);
// Compute capability 8.0, or the "<major>.<minor>" of the environment variable PELM_HOST_COMPUTE_CAPABILITY
// (a test setting; for a value not of that form the capability queries fail with cudaErrorInvalidValue);
// also the threads per block limit and a multiprocessor count.
cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attr, int device);

// The calling thread's last error; GetLastError also resets it to cudaSuccess.
cudaError_t cudaGetLastError();
cudaError_t cudaPeekAtLastError();
// The runtime's text for a status, "unrecognized error code" for a value it does not know.
const char* cudaGetErrorString(cudaError_t error);

#define CUDART_VERSION 13000

namespace cuda_host {
// Whether [ptr, ptr + size) lies inside one live device allocation: what a GPU would fault on, checked by the
// host versions of the toolkit operations.
bool is_device_range(const void* ptr, std::size_t size);

// Runs `work` as device work of `stream`, the way the host versions of the toolkit operations stand in for
// kernels the toolkit would queue there: after everything an operation queued now would wait for, and
// returning once it has run. `work` must not call the runtime or throw. cudaErrorInvalidResourceHandle
// (nothing runs) for an invalid stream.
cudaError_t run_on_stream(cudaStream_t stream, std::function<void()> work);

// Runs part(i) for every i in [0, count) on the threads that run kernel blocks, and returns when all have
// run: for the device work of run_on_stream, which stands in for kernels. part must not throw.
void run_parts(std::int64_t count, const std::function<void(std::int64_t)>& part);
// The number of threads that run_parts spreads parts over.
int part_threads();
}  // namespace cuda_host
