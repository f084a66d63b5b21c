#pragma once

// The order in which the host runtime runs queued device work: a test setting. A GPU runs the streams of a
// process side by side, so work that two streams queue without a synchronisation between them may run in
// any order, and a host thread that waits for one stream may find another stream's work not yet run. The
// shuffled order lets tests see that; programs that synchronise correctly compute the same in both orders.

#include <cstdint>

namespace cuda_host {

enum class StreamOrder {
    // Whenever a host thread waits for anything, all queued work runs in the order it was issued. The
    // default.
    Issue,
    // A wait runs only the work it needs: the stream's own earlier work and what that work waits for.
    // Among the streams whose next work is ready, a random choice from a generator seeded with the seed
    // picks the next to run. Each stream keeps its own order and every edge the runtime guarantees (the
    // default stream waits for the streams of its device and they wait for it).
    Shuffled,
};

// Sets the order for the work that runs from now on. Without a call, the environment variable
// PELM_HOST_STREAM_ORDER decides at the runtime's first use: unset or "issue" for Issue, "shuffle" for
// Shuffled with seed 1, "shuffle:<seed>" for Shuffled with that decimal seed; any other value ends the
// process with a message naming the variable.
void set_stream_order(StreamOrder order, std::uint64_t seed = 1);

StreamOrder stream_order();

}  // namespace cuda_host
