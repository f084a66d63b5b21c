#include "prover/server/connection_stream.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pelm::server {

namespace {

using Clock = ConnectionStream::Clock;

// Milliseconds from now to `until` for poll: rounded up, so a wait never ends before `until`.
int poll_timeout(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Polls `fds` until something is ready or `until`; the number of ready entries, 0 at `until`, -1 on
// an error.
int poll_until(pollfd* fds, nfds_t count, Clock::time_point until) {
    for (;;) {
        const int ready = poll(fds, count, poll_timeout(until));
        if (ready >= 0 || errno != EINTR) {
            return ready;
        }
    }
}

// The numeric address and port of `socket`'s own end (getsockname) or its peer's (getpeername).
void address_of(int (*name_of)(int, sockaddr*, socklen_t*), socket_t socket, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (name_of(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

}  // namespace

ConnectionStream::ConnectionStream(socket_t socket, int stop_fd, Clock::duration read_timeout,
                                   Clock::duration write_timeout)
    : socket_(socket), stop_fd_(stop_fd), read_timeout_(read_timeout), write_timeout_(write_timeout) {}

bool ConnectionStream::next_request(Clock::duration idle, Clock::duration limit) {
    // The wait between requests is bound by `idle` alone.
    deadline_ = Clock::time_point::max();
    if (broken_ || !wait_readable(Clock::now() + idle)) {
        return false;
    }
    deadline_ = Clock::now() + limit;
    return true;
}

bool ConnectionStream::wait_readable(Clock::time_point until) const {
    const bool read_ahead = begin_ != end_;
    // With bytes read ahead only the stop is looked at, without waiting; poll skips a negative fd.
    pollfd fds[2] = {{read_ahead ? -1 : socket_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    const int ready = poll_until(fds, 2, read_ahead ? Clock::now() : until);
    if (ready < 0 || fds[1].revents != 0) {
        return false;
    }
    return read_ahead || fds[0].revents != 0;
}

Clock::time_point ConnectionStream::read_limit() const {
    const Clock::time_point now = Clock::now();
    return deadline_ - now < read_timeout_ ? deadline_ : now + read_timeout_;
}

bool ConnectionStream::is_readable() const {
    return wait_readable(read_limit());
}

bool ConnectionStream::is_writable() const {
    pollfd fd = {socket_, POLLOUT, 0};
    return poll_until(&fd, 1, Clock::now() + write_timeout_) > 0 && (fd.revents & POLLOUT) != 0;
}

ssize_t ConnectionStream::read(char* data, size_t size) {
    if (Clock::now() >= deadline_) {
        broken_ = true;
        return -1;
    }
    if (begin_ == end_) {
        ssize_t received = -1;
        if (wait_readable(read_limit())) {
            do {
                received = recv(socket_, buffer_.data(), buffer_.size(), 0);
            } while (received < 0 && errno == EINTR);
        }
        if (received <= 0) {
            broken_ = true;
            return received < 0 ? -1 : 0;
        }
        begin_ = 0;
        end_ = static_cast<size_t>(received);
    }
    const size_t count = std::min(size, end_ - begin_);
    std::memcpy(data, buffer_.data() + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* data, size_t size) {
    if (!is_writable()) {
        return -1;
    }
    ssize_t sent = 0;
    do {
        // No SIGPIPE for a peer that has gone.
        sent = send(socket_, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    address_of(getpeername, socket_, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    address_of(getsockname, socket_, ip, port);
}

}  // namespace pelm::server
