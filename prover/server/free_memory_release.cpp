/*
 * Runs malloc_trim on one background thread, started by the first request; requests are merged
 * through wanted_, releases are spaced by interval_, and the destructor sets ending_ under the
 * lock and joins the thread.
 */
#include "prover/server/free_memory_release.hpp"

#include <malloc.h>

namespace pelm::server {

FreeMemoryRelease::~FreeMemoryRelease() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FreeMemoryRelease::request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    changed_.notify_all();
}

void FreeMemoryRelease::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return wanted_ || ending_; });
        if (ending_) {
            return;
        }
        // wanted_ is cleared before the lock is dropped, so a request made during malloc_trim sets
        // it again and is served one interval later.
        wanted_ = false;
        lock.unlock();
        malloc_trim(0);
        lock.lock();
        // Requests meanwhile are served by the next release, one interval on.
        if (changed_.wait_for(lock, interval_, [this] { return ending_; })) {
            return;
        }
    }
}

}  // namespace pelm::server
