#pragma once

// Makes a chosen runtime call fail, so that the error paths of GPU code can be tested without a GPU.

#include "cuda_host/runtime.hpp"

namespace cuda_host {

// The runtime functions whose failure can be injected. Launch stands for a kernel launch and stays last.
enum class Call {
    Malloc,
    MallocHost,
    Free,
    FreeAsync,
    FreeHost,
    MemsetAsync,
    MemcpyAsync,
    StreamCreate,
    StreamDestroy,
    StreamSynchronize,
    SetDevice,
    SetDeviceFlags,
    DeviceSynchronize,
    DeviceReset,
    GetDeviceCount,
    DeviceGetAttribute,
    Launch,
};

// The nth call of the function (1 = the next one), counted over all threads from now, returns error
// without doing anything (a failed launch runs no thread and sets the last error). Replaces an injection
// pending for the same function. error must not be cudaSuccess.
void fail_call(Call call, unsigned nth, cudaError_t error);

// Drops every pending injection.
void clear_injected_failures();

namespace detail {
// The status that the current call of the function must return: cudaSuccess unless a failure was injected
// for it.
cudaError_t injected_failure(Call call);
}  // namespace detail

}  // namespace cuda_host
