#ifndef PROVER_SERVER_FREE_MEMORY_RELEASE_HPP_
#define PROVER_SERVER_FREE_MEMORY_RELEASE_HPP_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pelm::server {

/// Hands the memory that the allocator keeps free back to the system (malloc_trim), on a thread of its own
/// and at most once per `interval`, so that the callers who ask for it never pay for it. Each thread that
/// allocates gets an arena of the allocator, which keeps what the thread freed for its own next use: with
/// many worker threads, a process would hold the peak of every one of them. Large blocks go back by
/// themselves (map_large_blocks); the small pieces of a parsed witness (millions of short strings) stay in
/// the arenas until a release. A release walks every arena in turn, taking its lock, so it is done seldom
/// and away from the requests. Thread-safe.
class FreeMemoryRelease {
  public:
    explicit FreeMemoryRelease(std::chrono::milliseconds interval) : interval_(interval) {}
    /// Ends the thread; a release under way is finished first.
    ~FreeMemoryRelease();
    FreeMemoryRelease(const FreeMemoryRelease&) = delete;
    FreeMemoryRelease& operator=(const FreeMemoryRelease&) = delete;

    /// Asks for a release and returns at once: it runs within `interval` of the last one (at once when
    /// there was none for that long). The thread starts with the first request.
    void request();

  private:
    void run();

    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool wanted_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_FREE_MEMORY_RELEASE_HPP_
