#ifndef TESTS_HTTP_SERVICE_RAW_CONNECTION_HPP_
#define TESTS_HTTP_SERVICE_RAW_CONNECTION_HPP_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace http_test {

// A connection to 127.0.0.1:`port` that the test drives byte by byte, as a slow or idle caller would.
// Waits for an answer at most 10 s (a hang guard: the answers waited for come at once).
class RawConnection {
  public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const timeval limit{10, 0};
        if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
            connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (fd_ >= 0) {
                close(fd_);
            }
            throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
        }
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Sends `bytes` whole; false when the connection is gone.
    bool send_bytes(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Closes the sending side: the service reads the end of the connection, and answers can still come.
    void close_sending() { shutdown(fd_, SHUT_WR); }

    // Sends `request` and returns the answer: its header and as many bytes of body as its Content-Length
    // says; what came when the connection ended or the wait gave up before.
    std::string exchange(const std::string& request) {
        received_.clear();
        if (!send_bytes(request)) {
            return "";
        }
        size_t header_end = std::string::npos;
        while ((header_end = received_.find("\r\n\r\n")) == std::string::npos && receive()) {
        }
        if (header_end == std::string::npos) {
            return received_;
        }
        const size_t length_at = received_.find("Content-Length: ");
        const size_t body =
            length_at < header_end ? std::strtoul(received_.c_str() + length_at + 16, nullptr, 10) : 0;
        while (received_.size() < header_end + 4 + body && receive()) {
        }
        return received_;
    }

    // Whether the server has closed the connection; reads what it sent meanwhile, without waiting.
    bool closed() {
        for (;;) {
            char buffer[4096];
            const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received_.append(buffer, static_cast<size_t>(got));
            } else if (got == 0) {
                return true;
            } else if (errno != EINTR) {
                return errno != EAGAIN && errno != EWOULDBLOCK;
            }
        }
    }

    // Whether the server closes the connection within `limit`.
    bool wait_closed(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!closed()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fd = {fd_, POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
        return true;
    }

    // Whether what was received since the last exchange holds `text` within `limit` (false too when the
    // connection ends first).
    bool wait_received(const std::string& text, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (received_.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd fd = {fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0 || !receive()) {
                return received_.find(text) != std::string::npos;
            }
        }
        return true;
    }

    // Everything received since the last exchange.
    const std::string& received() const { return received_; }

  private:
    // Appends what arrives next; false at the end of the connection or when nothing came in 10 s.
    bool receive() {
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        received_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    int fd_;
    std::string received_;
};

// Sends one more byte of a request that never ends to each of its connections every 50 ms, on a thread of
// its own, until it is destroyed; counts the sends that failed (a connection the server had closed).
class Trickler {
  public:
    explicit Trickler(std::vector<RawConnection*> connections)
        : connections_(std::move(connections)), thread_([this] { run(); }) {}
    ~Trickler() {
        done_ = true;
        thread_.join();
    }
    Trickler(const Trickler&) = delete;
    Trickler& operator=(const Trickler&) = delete;

    int failed_sends() const { return failed_; }

  private:
    void run() {
        while (!done_) {
            for (RawConnection* connection : connections_) {
                if (!connection->send_bytes("a")) {
                    ++failed_;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::vector<RawConnection*> connections_;
    std::atomic<bool> done_{false};
    std::atomic<int> failed_{0};
    std::thread thread_;
};

// Sends one byte to `connection` every 50 ms until the server closes it; whether it did within `limit`.
inline bool trickle_until_closed(RawConnection& connection, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!connection.closed()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        connection.send_bytes("a");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The starts of requests that a caller never finishes: headers cut off, and a body of which nothing came.
inline const std::vector<std::string>& unfinished_requests() {
    static const std::vector<std::string> starts = {
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ",
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 1000000\r\n\r\n",
    };
    return starts;
}

// A whole request for the service's status.
constexpr char kStatusRequest[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

}  // namespace http_test

#endif  // TESTS_HTTP_SERVICE_RAW_CONNECTION_HPP_
