#pragma once

// The device work of the host runtime (fills, copies, kernel runs): one queue per stream, and the edges that
// order queues as on a GPU. A queue runs its work in the order it was queued. Work queued to a device's
// default stream waits for all work queued before it to that device's other streams, and work queued to any
// other stream waits for the default-stream work queued before it. The stream order (stream_order.hpp)
// decides when work runs: in the concurrent order each queue has a worker thread of its own that runs its
// work as soon as the edges allow, so the streams run side by side as on a GPU; in the issue and shuffled
// orders nothing runs until a host thread waits, and that thread runs what the order picks.
//
// Every edge is a mark "queue Q has run its first N operations", the form a GPU event takes.

#include <functional>
#include <memory>

namespace cuda_host::detail {

class WorkQueue;
using QueueRef = std::shared_ptr<WorkQueue>;

// The most devices the runtime offers (PELM_HOST_DEVICES); every device index is below it.
constexpr int kMaxDevices = 64;

// A queue for a new stream of `device` (0 <= device < kMaxDevices).
QueueRef new_stream_queue(int device);
// The default stream's queue of `device`, the same object at every call.
QueueRef default_stream_queue(int device);
// Marks the queue of a destroyed stream; its queued work still runs, as on a GPU.
void retire_queue(const QueueRef& queue);

// Queues op behind the queue's earlier work and the edges above. op must not throw.
void enqueue(const QueueRef& queue, std::function<void()> op);

// Returns when everything queued to `queue` so far has run, with what it waits for (for a default stream,
// that is all work queued to its device so far).
void wait_for_queue(const QueueRef& queue);
// Returns when all work queued so far has run. The waiting thread sleeps (concurrent order) or runs the
// work itself (the other orders).
void wait_for_all();

}  // namespace cuda_host::detail
