#ifndef TESTS_COMMON_FAKE_NODE_HPP_
#define TESTS_COMMON_FAKE_NODE_HPP_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace node_test {

// One request as it reached the node: every byte read (request line, headers, body), and the path and
// body taken from them.
struct NodeRequest {
    std::string raw;
    std::string path;
    std::string body;
};

// What the node answers: the status and the body with a Content-Length header, or, when `raw` is set,
// exactly those bytes (none at all for an empty text). A held answer is sent only when the node is
// destroyed (or never reaches the client, when the client gave up first). A trickled answer is sent one
// byte at a time with that pause before each byte, until it is all sent, the client has gone or the node
// is destroyed. A reset answer ends its connection with a reset instead of an orderly close.
struct NodeReply {
    NodeReply() = default;
    NodeReply(int status_, std::string body_, bool hold_ = false)
        : status(status_), body(std::move(body_)), hold(hold_) {}
    static NodeReply verbatim(std::string bytes) {
        NodeReply reply;
        reply.raw = std::move(bytes);
        return reply;
    }

    int status = 200;
    std::string body = "[]";
    bool hold = false;
    std::optional<std::string> raw;
    std::chrono::milliseconds trickle{0};
    bool reset = false;
};

// A rollup node for tests: a plain socket server on 127.0.0.1 at a port the system picks, written without
// the HTTP library so that it sees the bytes exactly as sent. Each connection is served on a thread of
// its own: one request, one answer ("Connection: close"), then the connection is closed. Every complete
// request is recorded, in arrival order, before it is answered.
class FakeNode {
  public:
    using Handler = std::function<NodeReply(const NodeRequest&)>;

    // Answers every request with `handler` (default: status 200, body "[]").
    explicit FakeNode(Handler handler = nullptr);
    // Releases held answers, closes every connection and joins the threads.
    ~FakeNode();
    FakeNode(const FakeNode&) = delete;
    FakeNode& operator=(const FakeNode&) = delete;

    void set_handler(Handler handler);

    int port() const { return port_; }
    // "http://127.0.0.1:" + port.
    std::string url() const;

    std::vector<NodeRequest> requests() const;
    // The paths of the requests, in arrival order.
    std::vector<std::string> paths() const;
    std::size_t count(const std::string& path) const;

    // Whether `holds` is true of the recorded requests within `limit`.
    bool wait_until(const std::function<bool(const std::vector<NodeRequest>&)>& holds,
                    std::chrono::milliseconds limit) const;
    // Whether `n` requests to `path` have arrived within `limit`.
    bool wait_for(const std::string& path, std::size_t n, std::chrono::milliseconds limit) const;

  private:
    void accept_loop();
    void serve(int connection);
    // Sends `bytes` one at a time, pausing `pause` before each; false when the client went away first or
    // the node is being destroyed.
    bool trickle(int connection, const std::string& bytes, std::chrono::milliseconds pause);

    int listen_fd_ = -1;
    int wake_pipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Handler handler_;
    std::vector<NodeRequest> requests_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A local port at which nothing listens (bound, never listening) for as long as the object lives, so a
// connection to it is refused.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url() const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace node_test

#endif  // TESTS_COMMON_FAKE_NODE_HPP_
