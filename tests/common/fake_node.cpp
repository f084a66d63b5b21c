/*
 * Runs a loopback HTTP test server that reads raw bytes with plain sockets: a thread in
 * accept_loop takes connections and starts one serve thread for each, which reads a single
 * request, records it, asks the handler for a reply and sends it. The mutex guards the handler,
 * the recorded requests, stopping_ and the thread list, and the condition variable changed_ wakes
 * both test waiters and held or trickling replies. The destructor sets stopping_, then writes to
 * the wake pipe so the blocked poll returns, and joins every thread. RefusingPort only binds a
 * port and never listens.
 */
#include "tests/common/fake_node.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace node_test {

namespace {

// A socket bound to 127.0.0.1 at a port the system picks; returns the port.
int bind_loopback(int fd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The value of the Content-Length header of a request head, 0 without one.
std::size_t content_length(const std::string& head) {
    const std::string lowered = lower(head);
    // The search runs on a lowercased copy so any header capitalisation matches, and the leading
    // CRLF keeps a header such as X-Content-Length from matching; offsets in the copy equal those
    // in head.
    const auto at = lowered.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    // The 17 skips "\r\ncontent-length:" exactly, and stoul skips the spaces after the colon, so
    // "\r\nContent-Length: 20\r\n" yields 20.
    return std::stoul(head.substr(at + 17));
}

bool send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one request; false when the peer closed or broke the connection before it was complete.
bool read_request(int fd, NodeRequest& request) {
    char buffer[65536];
    std::size_t head_end = std::string::npos;
    std::size_t wanted = 0;
    while (true) {
        if (head_end == std::string::npos) {
            // The head end is searched for again after each read until found, then fixed, so a
            // head split across reads is still found.
            head_end = request.raw.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                head_end += 4;
                // Example: a head of 96 bytes plus the 4-byte blank line gives head_end 100, and
                // with Content-Length 20, wanted is 120.
                wanted = head_end + content_length(request.raw.substr(0, head_end));
            }
        }
        // Reading stops once the body is complete; any bytes past it stay in raw but are cut from
        // body.
        if (head_end != std::string::npos && request.raw.size() >= wanted) {
            break;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        request.raw.append(buffer, static_cast<std::size_t>(n));
    }
    const auto path_start = request.raw.find(' ') + 1;
    // The path is the text between the first and second spaces of the request line, as in "GET
    // /blocks HTTP/1.1".
    request.path = request.raw.substr(path_start, request.raw.find(' ', path_start) - path_start);
    request.body = request.raw.substr(head_end, wanted - head_end);
    return true;
}

}  // namespace

FakeNode::FakeNode(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0 || pipe(wake_pipe_) != 0) {
        throw std::runtime_error("fake node: no socket");
    }
    port_ = bind_loopback(listen_fd_);
    // The backlog of 64 lets connections queue while accept_loop starts threads for earlier ones.
    if (listen(listen_fd_, 64) != 0) {
        throw std::runtime_error(std::string("listen: ") + std::strerror(errno));
    }
    acceptor_ = std::thread(&FakeNode::accept_loop, this);
}

FakeNode::~FakeNode() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Setting stopping_ under the lock makes the held and trickling waits in serve and trickle
        // see it when notified.
        stopping_ = true;
    }
    changed_.notify_all();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_pipe_[1], &byte, 1);
    // The acceptor is joined before the connection threads, so connections_ has stopped growing
    // when it is walked.
    acceptor_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    close(listen_fd_);
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
}

void FakeNode::set_handler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

std::string FakeNode::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<NodeRequest> FakeNode::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> FakeNode::paths() const {
    std::vector<std::string> paths;
    for (const NodeRequest& request : requests()) {
        paths.push_back(request.path);
    }
    return paths;
}

std::size_t FakeNode::count(const std::string& path) const {
    const std::vector<std::string> all = paths();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
}

bool FakeNode::wait_until(const std::function<bool(const std::vector<NodeRequest>&)>& holds,
                          std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked at once and again after each notification; serve notifies after
    // recording every request.
    return changed_.wait_for(lock, limit, [&] { return holds(requests_); });
}

bool FakeNode::wait_for(const std::string& path, std::size_t n, std::chrono::milliseconds limit) const {
    return wait_until(
        [&](const std::vector<NodeRequest>& requests) {
            return static_cast<std::size_t>(
                       std::count_if(requests.begin(), requests.end(),
                                     [&](const NodeRequest& r) { return r.path == path; })) >= n;
        },
        limit);
}

void FakeNode::accept_loop() {
    while (true) {
        pollfd watched[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake pipe is checked before accepting, so shutdown wins even while a connection is
        // pending.
        if (watched[1].revents != 0) {
            return;
        }
        const int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // A failed accept does not end the loop; it polls again.
            continue;
        }
        // connections_ is locked because the destructor reads it once this loop has ended.
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back(&FakeNode::serve, this, connection);
    }
}

void FakeNode::serve(int connection) {
    NodeRequest request;
    if (read_request(connection, request)) {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The request is recorded and the handler copied under one lock, so a set_handler call
            // made during this reply only affects later requests.
            requests_.push_back(request);
            handler = handler_;
        }
        changed_.notify_all();
        const NodeReply reply = handler ? handler(request) : NodeReply();
        if (reply.hold) {
            std::unique_lock<std::mutex> lock(mutex_);
            // A held reply waits here until the destructor sets stopping_ and notifies changed_.
            changed_.wait(lock, [this] { return stopping_; });
        }
        const std::string answer =
            reply.raw ? *reply.raw
                      : "HTTP/1.1 " + std::to_string(reply.status) +
                            " Fake\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        if (reply.trickle.count() > 0) {
            trickle(connection, answer, reply.trickle);
        } else {
            // A failed send is ignored; the connection is closed below either way.
            send_all(connection, answer);
        }
        if (reply.reset) {
            // A zero linger time makes the close send a reset.
            const linger abort{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            close(connection);
            return;
        }
    }
    // A request that never completed, like a normal reply, ends with an orderly half-close and
    // then a close.
    shutdown(connection, SHUT_WR);
    close(connection);
}

bool FakeNode::trickle(int connection, const std::string& bytes, std::chrono::milliseconds pause) {
    for (const char byte : bytes) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The wait ends early only when stopping_ is set, so a 3-byte answer with a 10 ms
            // pause takes at least 30 ms.
            if (changed_.wait_for(lock, pause, [this] { return stopping_; })) {
                return false;
            }
        }
        if (!send_all(connection, std::string(1, byte))) {
            return false;
        }
    }
    return true;
}

RefusingPort::RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        throw std::runtime_error("refusing port: no socket");
    }
    // Holding the bound socket keeps the port reserved, and without listen a connection to it is
    // refused.
    port_ = bind_loopback(fd_);
}

RefusingPort::~RefusingPort() {
    close(fd_);
}

std::string RefusingPort::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace node_test
