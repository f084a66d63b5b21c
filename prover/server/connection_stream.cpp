#include "prover/server/connection_stream.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "prover/server/answer_head.hpp"
#include "prover/server/poll_until.hpp"

namespace pelm::server {

namespace {

using Clock = ConnectionStream::Clock;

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
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Bad Request";
    }
}

// Room before the data of a chunk shown to the library for its size line: 16 hex digits and CRLF.
constexpr size_t kSizeLineRoom = 18;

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
    paced_ = false;
    refusal_ = 0;
    max_body_ = max_body;
    body_dropped_ = false;
    answer_head_pending_ = true;
    framing_ = BodyFraming();
    chunked_.reset();
    if (!read_head()) {
        return false;
    }
    if (refusal_ != 0) {
        return true;
    }
    const FramedHead framed = frame_request_head(head_, max_body);
    refusal_ = framed.refusal;
    if (refusal_ != 0) {
        return true;
    }
    framing_ = framed.framing;
    if (framing_.kind != BodyFraming::Kind::none && !library_reads_body(framed.method)) {
        if (!drop_body()) {
            return refusal_ != 0;
        }
        head_ = without_body_headers(head_);
        framing_ = BodyFraming();
        body_dropped_ = true;
    }
    phase_ = Phase::head;
    head_read_ = 0;
    return true;
}

bool ConnectionStream::read_head() {
    // The head is read whole into the buffer, from its start.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    constexpr std::string_view kHeadEnd = "\r\n\r\n";
    size_t searched = 0;
    for (;;) {
        const std::string_view ahead(buffer_.data(), end_);
        const size_t found =
            ahead.find(kHeadEnd, searched < kHeadEnd.size() ? 0 : searched - kHeadEnd.size());
        // What follows the head is the body's, whatever bytes it holds.
        const size_t head_length = found == std::string_view::npos ? end_ : found + kHeadEnd.size();
        if (has_bare_line_end(ahead.substr(0, head_length), searched)) {
            refusal_ = 400;
            return true;
        }
        if (found != std::string_view::npos) {
            head_.assign(buffer_.data(), head_length);
            begin_ = head_length;
            return true;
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
}

void ConnectionStream::begin_body() {
    switch (framing_.kind) {
        case BodyFraming::Kind::none:
            phase_ = Phase::ended;
            break;
        case BodyFraming::Kind::length:
            phase_ = Phase::length_body;
            left_ = framing_.length;
            break;
        case BodyFraming::Kind::chunked:
            phase_ = Phase::chunked_body;
            chunked_.emplace(max_body_);
            presented_.clear();
            presented_read_ = 0;
            break;
    }
}

bool ConnectionStream::drop_body() {
    begin_body();
    return skip_body();
}

bool ConnectionStream::skip_body() {
    if (phase_ == Phase::head) {
        return false;
    }
    std::array<char, 16 * 1024> dropped;
    while (phase_ != Phase::ended) {
        if (read(dropped.data(), dropped.size()) < 0) {
            return false;
        }
    }
    return true;
}

void ConnectionStream::hold_body_to_pace(Clock::duration grace) {
    paced_ = true;
    pace_start_ = Clock::now();
    grace_ = grace;
    // What was received with the head is the body's (or that of requests after it, when the body is
    // shorter: then it has come whole).
    body_received_ = end_ - begin_;
    paced_length_ = framing_.kind == BodyFraming::Kind::length ? framing_.length : max_body_;
}

Clock::time_point ConnectionStream::pace_limit() const {
    if (!paced_ || body_received_ >= paced_length_) {
        return Clock::time_point::max();
    }
    // Off course once the time since the start passes 2 r T / (L + r) for r bytes received of L, T the
    // time the body may take: past it, the rest at the pace so far takes over twice the time left.
    const auto received = static_cast<double>(body_received_);
    const double share = 2 * received / (static_cast<double>(paced_length_) + received);
    const auto on_course = std::chrono::duration_cast<Clock::duration>((deadline_ - pace_start_) * share);
    return pace_start_ + std::max(grace_, on_course);
}

bool ConnectionStream::caller_gone() const {
    pollfd fd = {socket_, POLLRDHUP, 0};
    if (poll_until(&fd, 1, Clock::now()) <= 0) {
        return false;
    }
    if ((fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return true;
    }
    if ((fd.revents & POLLRDHUP) == 0) {
        return false;
    }
    // A caller may close its sending side once its whole request is sent; it then still reads the answer.
    int unread = 0;
    return framing_.kind != BodyFraming::Kind::length || ioctl(socket_, FIONREAD, &unread) != 0 ||
           end_ - begin_ + static_cast<uint64_t>(unread) < framing_.length;
}

bool ConnectionStream::stop_raised() const {
    pollfd fd = {stop_fd_, POLLIN, 0};
    return poll_until(&fd, 1, Clock::now()) > 0;
}

void ConnectionStream::send_refusal() {
    std::string answer = "HTTP/1.1 " + std::to_string(refusal_) + " " + reason_of(refusal_) + "\r\n";
    if (refusal_ == 503) {
        answer += "Retry-After: " + std::to_string(kRetryAfterSeconds) + "\r\n";
    }
    answer += "Connection: close\r\nContent-Length: 0\r\n\r\n";
    send_all(answer);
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
    return std::min(deadline_ - now < read_timeout_ ? deadline_ : now + read_timeout_, pace_limit());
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
        // A paced body whose bytes stopped short of its course is cut, and told so.
        if (received < 0 && refusal_ == 0 && Clock::now() >= pace_limit() && !stop_raised()) {
            refusal_ = 408;
        }
        broken_ = true;
        return false;
    }
    end_ += static_cast<size_t>(received);
    if (paced_) {
        body_received_ += static_cast<uint64_t>(received);
    }
    return true;
}

bool ConnectionStream::is_readable() const {
    // The head and decoded chunks are at hand; at the end of the request a read gives the end of the
    // stream at once.
    switch (phase_) {
        case Phase::head:
        case Phase::ended:
            return true;
        case Phase::chunked_body:
            return presented_read_ < presented_.size() || wait_readable(read_limit());
        case Phase::length_body:
            break;
    }
    return wait_readable(read_limit());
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
    size_t count = 0;
    switch (phase_) {
        case Phase::head:
            count = std::min(size, head_.size() - head_read_);
            std::memcpy(data, head_.data() + head_read_, count);
            head_read_ += count;
            if (head_read_ == head_.size()) {
                begin_body();
            }
            break;
        case Phase::length_body:
            // A body cut short by the end of the connection is no body: the read fails rather than end.
            if (begin_ == end_ && !receive()) {
                return -1;
            }
            count = static_cast<size_t>(std::min<uint64_t>(std::min(size, end_ - begin_), left_));
            std::memcpy(data, buffer_.data() + begin_, count);
            begin_ += count;
            left_ -= count;
            if (left_ == 0) {
                phase_ = Phase::ended;
            }
            break;
        case Phase::chunked_body:
            if (presented_read_ == presented_.size() && !present_chunks()) {
                return -1;
            }
            count = std::min(size, presented_.size() - presented_read_);
            std::memcpy(data, presented_.data() + presented_read_, count);
            presented_read_ += count;
            if (presented_read_ == presented_.size() && chunked_->done()) {
                phase_ = Phase::ended;
            }
            break;
        case Phase::ended:
            break;
    }
    return static_cast<ssize_t>(count);
}

bool ConnectionStream::present_chunks() {
    presented_.assign(kSizeLineRoom, '\0');
    // Framing alone decodes to nothing: receive until data comes or the body ends.
    while (presented_.size() == kSizeLineRoom && !chunked_->done()) {
        if (begin_ == end_ && !receive()) {
            return false;
        }
        begin_ += chunked_->take(buffer_.data() + begin_, end_ - begin_, presented_);
        if (chunked_->refusal() != 0) {
            refusal_ = chunked_->refusal();
            return false;
        }
    }
    presented_read_ = kSizeLineRoom;
    const size_t data = presented_.size() - kSizeLineRoom;
    if (data > 0) {
        char line[kSizeLineRoom + 1];
        const int length = std::snprintf(line, sizeof line, "%zx\r\n", data);
        presented_read_ -= static_cast<size_t>(length);
        presented_.replace(presented_read_, static_cast<size_t>(length), line, static_cast<size_t>(length));
        presented_ += "\r\n";
    }
    if (chunked_->done()) {
        presented_ += "0\r\n\r\n";
    }
    return true;
}

ssize_t ConnectionStream::write(const char* data, size_t size) {
    // After a refusal the library's answer is not the one the caller gets.
    if (refusal_ != 0) {
        return static_cast<ssize_t>(size);
    }
    const std::string_view written(data, size);
    if (answer_head_pending_) {
        // The library writes an answer's head in one piece; an interim answer (100 Continue) comes
        // before the head of the real one.
        const size_t head_end = written.find("\r\n\r\n");
        if (head_end != std::string_view::npos && written.rfind("HTTP/1.1 1", 0) != 0) {
            answer_head_pending_ = false;
            if (phase_ != Phase::ended) {
                const size_t head_length = head_end + 4;
                std::string closing = closing_answer_head(written.substr(0, head_length));
                closing += written.substr(head_length);
                return send_all(closing) ? static_cast<ssize_t>(size) : -1;
            }
        }
    }
    return send_now(data, size);
}

bool ConnectionStream::send_all(std::string_view data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t count = send_now(data.data() + sent, data.size() - sent);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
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
