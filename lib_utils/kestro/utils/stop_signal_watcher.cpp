#include "kestro/utils/stop_signal_watcher.hpp"

#include <pthread.h>

#include <system_error>

#include "kestro/utils/interrupt.hpp"

namespace kestro::utils {

StopSignalWatcher::StopSignalWatcher() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    const int error = pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "blocking SIGINT and SIGTERM");
    }
    watcher_ = std::thread(&StopSignalWatcher::watch, this);
}

StopSignalWatcher::~StopSignalWatcher() {
    closing_.store(true);
    // Directed at the watcher alone, so it stays pending there until the watcher is back in sigwait.
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
}

void StopSignalWatcher::watch() {
    while (true) {
        int signal = 0;
        // sigwait fails only for a set of invalid signals, which this one is not.
        if (sigwait(&signals_, &signal) != 0 || closing_.load()) {
            return;
        }
        safe_exit(signal);
    }
}

}  // namespace kestro::utils
