#ifndef PROVER_SERVER_POLL_UNTIL_HPP_
#define PROVER_SERVER_POLL_UNTIL_HPP_

#include <poll.h>

#include <chrono>

namespace pelm::server {

/// poll(2) on `fds` until one of them is ready or `until` (a time already past looks without waiting),
/// going on after a signal: the number of ready entries, 0 at `until`, -1 on an error. Thread-safe.
int poll_until(pollfd* fds, nfds_t count, std::chrono::steady_clock::time_point until);

}  // namespace pelm::server

#endif  // PROVER_SERVER_POLL_UNTIL_HPP_
