#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

namespace kestro::utils {

// Carries SIGINT and SIGTERM (which service managers send) to the stop procedure: a watcher thread takes
// them with sigwait and calls safe_exit for each one, so the first starts the orderly stop and every later
// one only writes safe_exit's WARNING line. No work is done inside a signal handler.
//
// The constructor blocks both signals in the calling thread; threads started afterwards inherit that
// mask. Build it before the process starts any other thread: a thread that does not block the signals
// would take their default action and end the process at once. One watcher per process at a time.
// Throws std::system_error when the mask cannot be set or the thread cannot be started.
class StopSignalWatcher {
  public:
    StopSignalWatcher();
    // Ends the watcher once it has finished a stop it is carrying, so that the process never tears down
    // what the stop procedure still uses. The signals stay blocked: one arriving later is left pending
    // and ends nothing.
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

  private:
    void watch();

    sigset_t signals_;
    std::atomic<bool> closing_{false};
    std::thread watcher_;
};

}  // namespace kestro::utils
