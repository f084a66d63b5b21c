#include "prover/server/connection_stream.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

const char* reason_of(int status) {
    switch (status) {
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Bad Request";
    }
}

}  // namespace

ConnectionStream::ConnectionStream(socket_t socket, int stop_fd, Clock::duration read_timeout,
                                   Clock::duration write_timeout)
    : socket_(socket),
      stop_fd_(stop_fd),
      read_timeout_(read_timeout),
      write_timeout_(write_timeout),
      buffer_(kMaxHead) {}

bool ConnectionStream::next_request(Clock::duration idle, Clock::duration limit) {
    // The wait between requests is bound by `idle` alone.
    deadline_ = Clock::time_point::max();
    if (broken_ || !wait_readable(Clock::now() + idle)) {
        return false;
    }
    deadline_ = Clock::now() + limit;
    return true;
}

bool ConnectionStream::open_request(uint64_t max_body) {
    phase_ = Phase::ended;
    refusal_ = 0;
    chunked_.reset();
    // The head is read whole into the buffer, from its start.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    constexpr std::string_view kHeadEnd = "\r\n\r\n";
    size_t searched = 0;
    size_t head_length = 0;
    for (;;) {
        const std::string_view ahead(buffer_.data(), end_);
        const size_t found =
            ahead.find(kHeadEnd, searched < kHeadEnd.size() ? 0 : searched - kHeadEnd.size());
        if (found != std::string_view::npos) {
            head_length = found + kHeadEnd.size();
            break;
        }
        if (end_ == buffer_.size()) {
            refusal_ = 431;
            return true;
        }
        searched = end_;
        if (!receive()) {
            return false;
        }
    }
    const FramedHead framed = frame_request_head(std::string_view(buffer_.data(), head_length), max_body);
    refusal_ = framed.refusal;
    if (refusal_ == 0) {
        framing_ = framed.framing;
        phase_ = Phase::head;
        left_ = head_length;
        if (framing_.kind == BodyFraming::Kind::chunked) {
            chunked_.emplace(max_body);
        }
    }
    return true;
}

void ConnectionStream::send_refusal() {
    const std::string answer = "HTTP/1.1 " + std::to_string(refusal_) + " " + reason_of(refusal_) +
                               "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    size_t sent = 0;
    while (sent < answer.size()) {
        const ssize_t count = send_now(answer.data() + sent, answer.size() - sent);
        if (count <= 0) {
            return;
        }
        sent += static_cast<size_t>(count);
    }
}

void ConnectionStream::drain(Clock::duration linger) {
    ::shutdown(socket_, SHUT_WR);
    const Clock::time_point until = Clock::now() + linger;
    while (receive_until(until, buffer_.data(), buffer_.size()) > 0) {
    }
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

ssize_t ConnectionStream::receive_until(Clock::time_point until, char* into, size_t size) const {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (poll_until(fds, 2, until) <= 0 || fds[1].revents != 0) {
        return -1;
    }
    ssize_t received = 0;
    do {
        received = recv(socket_, into, size, 0);
    } while (received < 0 && errno == EINTR);
    return received;
}

bool ConnectionStream::receive() {
    if (begin_ == end_) {
        begin_ = end_ = 0;
    }
    const ssize_t received = Clock::now() < deadline_ && end_ < buffer_.size()
                                 ? receive_until(read_limit(), buffer_.data() + end_, buffer_.size() - end_)
                                 : -1;
    if (received <= 0) {
        broken_ = true;
        return false;
    }
    end_ += static_cast<size_t>(received);
    return true;
}

bool ConnectionStream::is_readable() const {
    // At the end of the request a read gives the end of the stream at once.
    return phase_ == Phase::ended || wait_readable(read_limit());
}

bool ConnectionStream::is_writable() const {
    pollfd fd = {socket_, POLLOUT, 0};
    return poll_until(&fd, 1, Clock::now() + write_timeout_) > 0 && (fd.revents & POLLOUT) != 0;
}

ssize_t ConnectionStream::read(char* data, size_t size) {
    if (refusal_ != 0 || broken_) {
        return -1;
    }
    if (phase_ == Phase::ended || size == 0) {
        return 0;
    }
    if (Clock::now() >= deadline_) {
        broken_ = true;
        return -1;
    }
    // A body cut short by the end of the connection is no body: the read fails rather than end.
    if (begin_ == end_ && !receive()) {
        return -1;
    }
    const size_t count = readable_part(size);
    if (count == 0) {
        refusal_ = chunked_->refusal();
        return -1;
    }
    std::memcpy(data, buffer_.data() + begin_, count);
    consume(count);
    return static_cast<ssize_t>(count);
}

size_t ConnectionStream::readable_part(size_t size) {
    const size_t ahead = std::min(size, end_ - begin_);
    if (phase_ == Phase::chunked_body) {
        return chunked_->take(buffer_.data() + begin_, ahead);
    }
    return static_cast<size_t>(std::min<uint64_t>(ahead, left_));
}

void ConnectionStream::consume(size_t count) {
    begin_ += count;
    if (phase_ == Phase::chunked_body) {
        if (chunked_->done()) {
            phase_ = Phase::ended;
        }
        return;
    }
    left_ -= count;
    if (left_ > 0) {
        return;
    }
    if (phase_ == Phase::length_body || framing_.kind == BodyFraming::Kind::none) {
        phase_ = Phase::ended;
    } else if (framing_.kind == BodyFraming::Kind::length) {
        phase_ = Phase::length_body;
        left_ = framing_.length;
    } else {
        phase_ = Phase::chunked_body;
    }
}

ssize_t ConnectionStream::write(const char* data, size_t size) {
    // After a refusal the library's answer is not the one the caller gets.
    if (refusal_ != 0) {
        return static_cast<ssize_t>(size);
    }
    return send_now(data, size);
}

ssize_t ConnectionStream::send_now(const char* data, size_t size) {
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
