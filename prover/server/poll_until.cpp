#include "prover/server/poll_until.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace pelm::server {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from now to `until` for poll: rounded up, so a wait never ends before `until`.
int poll_timeout(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

int poll_until(pollfd* fds, nfds_t count, Clock::time_point until) {
    for (;;) {
        const int ready = poll(fds, count, poll_timeout(until));
        if (ready >= 0 || errno != EINTR) {
            return ready;
        }
    }
}

}  // namespace pelm::server
