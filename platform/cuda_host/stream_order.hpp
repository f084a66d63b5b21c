#pragma once

// When and in which order the host runtime runs queued device work. A GPU runs the streams of a process
// side by side, so work that two streams queue without a synchronisation between them may run in any order,
// and a host thread that waits for one stream may find another stream's work not yet run. The concurrent
// order runs the streams that way, for speed; the issue and shuffled orders are test settings that run the
// work on the waiting host thread, deterministically: in issue order, or in a seeded random order that lets
// tests see a missing synchronisation. Programs that synchronise correctly compute the same in every order.

#include <cstdint>

namespace cuda_host {

enum class StreamOrder {
    // Each stream's work runs on a worker thread of its own as soon as its edges allow (the default stream
    // waits for the streams of its device and they wait for it), the streams side by side; the blocks of
    // their kernels share the runtime's block threads. A waiting host thread sleeps. The default.
    Concurrent,
    // Whenever a host thread waits for anything, all queued work runs on it in the order it was issued.
    Issue,
    // A wait runs only the work it needs: the stream's own earlier work and what that work waits for.
    // Among the streams whose next work is ready, a random choice from a generator seeded with the seed
    // picks the next to run. Each stream keeps its own order and every edge the runtime guarantees (the
    // default stream waits for the streams of its device and they wait for it).
    Shuffled,
};

// Runs all queued work, then sets the order for the work queued from now on. Without a call, the
// environment variable PELM_HOST_STREAM_ORDER decides at the runtime's first use: unset or "concurrent" for
// Concurrent, "issue" for Issue, "shuffle" for Shuffled with seed 1, "shuffle:<seed>" for Shuffled with
// that decimal seed; any other value ends the process with a message naming the variable.
void set_stream_order(StreamOrder order, std::uint64_t seed = 1);

StreamOrder stream_order();

}  // namespace cuda_host
