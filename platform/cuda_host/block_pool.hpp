#pragma once

// The CPU threads that run the blocks of kernel launches: one pool for the process, shared by the launches
// of every stream as a GPU's multiprocessors are shared by its streams. The thread that runs a launch takes
// part in it, and a launch never waits for a helper that has not started on it yet, so a launch finishes
// as soon as its blocks have run, however busy the machine is. Idle helpers sleep.

#include <cstdint>
#include <functional>

namespace cuda_host::detail {

// Runs part(i) for every i in [0, count) and returns when all have run. Consecutive parts go together in
// chunks of at least `grain` parts; the chunks are spread over the calling thread and the pool's helpers.
// With a single chunk everything runs on the calling thread and no helper is woken. Calls from several
// threads at once share the helpers. part must not throw.
void run_parts(std::int64_t count, std::int64_t grain, const std::function<void(std::int64_t)>& part);

// The number of threads that run parts: the helpers and one calling thread (OpenMP's default thread
// count, which OMP_NUM_THREADS sets).
int part_threads();

// For the runtime's fork handlers, called while no call of run_parts is running: the child of a fork has
// no helper threads and starts its own.
void block_pool_before_fork();
void block_pool_after_fork_in_parent();
void block_pool_after_fork_in_child();

}  // namespace cuda_host::detail
