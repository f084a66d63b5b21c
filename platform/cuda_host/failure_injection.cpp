/*
 * Keeps one pending failure per runtime call behind a single mutex: fail_call sets a countdown and
 * an error for a call, and injected_failure, which runtime functions consult at their start,
 * counts the countdown down and returns the stored error on the call that reaches zero. An atomic
 * flag records whether any countdown is nonzero, so calls skip the lock while nothing is pending.
 */
#include "cuda_host/failure_injection.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace cuda_host {

namespace {

// Launch must stay the last enumerator so that every Call indexes a slot of the array.
constexpr std::size_t kCalls = std::size_t(Call::Launch) + 1;

struct Pending {
    unsigned remaining = 0;  // calls until the failing one; 0 when none is pending
    cudaError_t error = cudaSuccess;
};

struct Injections {
    std::mutex mutex;
    std::array<Pending, kCalls> pending;
    // Lets every call skip the lock while nothing is injected, the normal case.
    std::atomic<bool> armed{false};
};

Injections& injections() {
    static Injections i;
    return i;
}

void update_armed(Injections& i) {
    bool any = false;
    for (const Pending& p : i.pending) {
        any = any || p.remaining != 0;
    }
    i.armed.store(any, std::memory_order_release);
}

}  // namespace

void fail_call(Call call, unsigned nth, cudaError_t error) {
    if (error == cudaSuccess || nth == 0) {
        std::fputs("cuda_host::fail_call: needs nth >= 1 and a failing status\n", stderr);
        std::abort();
    }
    Injections& i = injections();
    const std::lock_guard<std::mutex> lock(i.mutex);
    i.pending[std::size_t(call)] = Pending{nth, error};
    update_armed(i);
}

void clear_injected_failures() {
    Injections& i = injections();
    const std::lock_guard<std::mutex> lock(i.mutex);
    i.pending.fill(Pending{});
    update_armed(i);
}

namespace detail {

cudaError_t injected_failure(Call call) {
    Injections& i = injections();
    if (!i.armed.load(std::memory_order_acquire)) {
        return cudaSuccess;
    }
    const std::lock_guard<std::mutex> lock(i.mutex);
    Pending& p = i.pending[std::size_t(call)];
    // Example: fail_call(Malloc, 2, e) sets remaining to 2; the next call drops it to 1 and
    // succeeds, the one after drops it to 0 and returns e, and update_armed then clears the flag
    // if no other slot is pending.
    if (p.remaining == 0 || --p.remaining != 0) {
        return cudaSuccess;
    }
    const cudaError_t error = p.error;
    update_armed(i);
    return error;
}

}  // namespace detail

}  // namespace cuda_host
