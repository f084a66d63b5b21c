/*
 * Connects NodeHttpClient's socket itself. It resolves the host with getaddrinfo within the set
 * address family, then tries each address in turn against one deadline taken from the connection
 * timeout. Each try is a non-blocking connect waited on with poll. The connected socket is made
 * blocking again and given the read and write timeouts. On failure, a readable reason is left in
 * connect_failure_ and the httplib error is set.
 */
#include "prover/client/node_http_client.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>
#include <system_error>

namespace pelm {

namespace {

using Clock = std::chrono::steady_clock;

// For EAI_SYSTEM the cause is in errno. That is why the caller saves errno right after
// getaddrinfo, before anything can overwrite it.
std::string resolver_reason(int code, int system_error) {
    return code == EAI_SYSTEM ? std::system_category().message(system_error) : gai_strerror(code);
}

// "a.b.c.d:port" or "[v6]:port".
std::string address_text(const addrinfo& address) {
    // INET6_ADDRSTRLEN is large enough for both the IPv4 and the IPv6 text forms.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ai_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address.ai_addr);
        inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(ipv6->sin6_port));
    }
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address.ai_addr);
    inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(ipv4->sin_port));
}

// A blocking socket connected to `address` by `deadline`, or -1 with the system's reason in `error`, 0
// when the deadline came first.
int connect_by(const addrinfo& address, Clock::time_point deadline, int& error) {
    // SOCK_NONBLOCK makes connect return at once with EINPROGRESS, so the wait can be bounded by
    // poll.
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // error stays 0 when the deadline passes. The caller reads a -1 with reason 0 as a timeout,
    // not a system failure.
    error = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            ::close(fd);
            return -1;
        }
        pollfd watched{fd, POLLOUT, 0};
        while (true) {
            // The time left is rounded up, so 0.3 ms left still polls for 1 ms instead of counting
            // as expired.
            const long long left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                ::close(fd);
                return -1;
            }
            // poll takes an int of milliseconds, so the time left is clamped to INT_MAX.
            const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
            if (ready > 0) {
                break;
            }
            // After EINTR, or a poll that timed out, the loop works out the time left again; when
            // it is gone, the try ends with reason 0.
            if (ready < 0 && errno != EINTR) {
                error = errno;
                ::close(fd);
                return -1;
            }
        }
        // Being writable only means the connect finished. SO_ERROR gives its outcome, which is 0
        // on success.
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::close(fd);
            return -1;
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The O_NONBLOCK flag was cleared just above, so httplib's reads and writes block, bounded by
    // the SO_RCVTIMEO and SO_SNDTIMEO limits.
    return fd;
}

void set_time_limit(int fd, int option, time_t sec, time_t usec) {
    timeval limit{};
    limit.tv_sec = sec;
    limit.tv_usec = static_cast<suseconds_t>(usec);
    ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit);
}

}  // namespace

bool NodeHttpClient::create_and_connect_socket(Socket& socket, httplib::Error& error) {
    // The limit is truncated to milliseconds: 5 s and 500000 µs give 5500 ms. One deadline covers
    // every address tried.
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(connection_timeout_sec_) + std::chrono::microseconds(connection_timeout_usec_));
    const Clock::time_point deadline = Clock::now() + limit;

    addrinfo hints{};
    hints.ai_family = address_family_;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The port goes to the resolver as decimal text.
    const int resolved = ::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found);
    const int system_error = errno;
    if (resolved != 0) {
        connect_failure_ =
            "the name '" + host_ + "' could not be resolved: " + resolver_reason(resolved, system_error);
        error = httplib::Error::Connection;
        return false;
    }
    // Frees the address list on every return path.
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);

    std::string tried;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        int reason = 0;
        const int fd = connect_by(*address, deadline, reason);
        if (fd >= 0) {
            set_time_limit(fd, SO_RCVTIMEO, read_timeout_sec_, read_timeout_usec_);
            set_time_limit(fd, SO_SNDTIMEO, write_timeout_sec_, write_timeout_usec_);
            socket.sock = fd;
            return true;
        }
        // Reason 0 means the shared deadline has passed, so the remaining addresses are not tried.
        if (reason == 0) {
            connect_failure_ = "no connection within " + std::to_string(limit.count()) + " ms";
            error = httplib::Error::ConnectionTimeout;
            return false;
        }
        // The failures are gathered as "address:port: reason", joined by "; ", so the final text
        // names every address tried.
        tried += (tried.empty() ? "" : "; ") + address_text(*address) + ": " +
                 std::system_category().message(reason);
    }
    connect_failure_ = "no connection to " + tried;
    error = httplib::Error::Connection;
    return false;
}

}  // namespace pelm
