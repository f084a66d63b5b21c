#ifndef PROVER_SERVER_CONNECTION_SERVER_HPP_
#define PROVER_SERVER_CONNECTION_SERVER_HPP_

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <httplib.h>

#include "prover/server/connection_limits.hpp"
#include "prover/server/free_memory_release.hpp"
#include "prover/server/memory_budget.hpp"

namespace pelm::server {

/// The HTTP library's server with connections that hold a worker only while they are used, so that slow
/// or idle callers can neither take every worker nor hold up a stop:
/// - a request (request line, headers and body) must arrive whole within the request deadline from its
///   first byte, and no read waits longer than the read timeout; a connection whose request did not
///   arrive whole is closed after the library's answer to it (if any);
/// - a connection idle before or between its requests is closed after the keep-alive timeout;
/// - `stop` closes at once, besides the listening socket, every connection that is reading a request or
///   idle; a connection whose handler runs (a proof) is closed after its answer has been written;
/// - a fixed number of workers serve connections, further connections wait for a free one;
/// - each request is framed before the library reads it (ConnectionStream::open_request): a request whose
///   framing is ambiguous, or whose body passes the body limit, whatever its path and method, is answered
///   with the refusal (400, 413, 431) and its connection closed; a connection whose request the library
///   answered without reading it to its end (a body it does not take) is closed after the answer. Either
///   way the connection is drained for a moment before it closes (refusal_linger), so that a caller still
///   sending gets to read the answer, and no byte of that request is read as a request;
/// - a request with a body that the library reads holds a share of the memory budget from before its body
///   is read until it is answered: kBodyMemoryFactor per byte of its announced length, or of the largest
///   body for a chunked one. Shares go out in the order requests ask; one that does not get its share
///   before its deadline (or the stop) is refused with 503 and "Retry-After", and its connection closed.
///   The time it waited is not counted against its deadline. A request whose caller goes while it waits
///   (ConnectionStream::caller_gone) gives up its place at once and is refused with 503 the same way.
///   Requests without a body need no share; a GET with a body is read, dropped and answered with
///   "Connection: close". Once a request of a share of 1 MiB or more is answered, the memory the
///   allocator keeps free goes back to the system within 0.1 s (FreeMemoryRelease), off the request's
///   thread;
/// - a body that holds a share must keep coming: after the body grace it must stay on course to end by its
///   deadline (ConnectionStream::hold_body_to_pace), or it is refused with 408 and "Connection: close",
///   and its share goes to the next request at once.
/// Everything else (routes, answers, the keep-alive count, read and write timeouts) is the library's
/// server as configured through its setters.
class ConnectionServer final : public httplib::Server {
  public:
    /// Throws std::system_error when the descriptor of the stop signal cannot be made.
    ConnectionServer();
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    /// Takes `limits` for the connections of the next listen (the keep-alive timeout through the library's
    /// setter). Only while the server does not listen.
    void set_limits(const ConnectionLimits& limits);

    /// Takes `bytes` as the memory budget of the requests in flight from the next listen on (the
    /// constructor's is kMinMemoryBudget). Only while the server does not listen.
    void set_memory_budget(uint64_t bytes);

    /// For a handler (the pre-routing one included) of a request of a ConnectionServer, on the thread that
    /// serves it: reads what is left of the request's body and drops it
    /// (ConnectionStream::skip_body), so that the handler can answer without it and the connection go on.
    /// Whether the body was read to its end; false too on a thread that serves no such request.
    static bool drop_request_body();

    /// bind_to_port, then listen_after_bind, with the listening socket's backlog raised to the system's
    /// maximum (SOMAXCONN, capped by the kernel's own setting). Returns what listen_after_bind returns, or
    /// false when the address cannot be bound.
    bool listen_on(const std::string& host, int port);

  private:
    bool process_and_close_socket(socket_t client) override;

    ConnectionLimits limits_;
    std::unique_ptr<MemoryBudget> budget_;
    // The memory a large request freed goes back to the system within this long of its answer.
    FreeMemoryRelease release_{std::chrono::milliseconds(100)};
    // An eventfd that is readable from the end of the accept loop (a stop) until the next listen begins.
    int stop_fd_;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_CONNECTION_SERVER_HPP_
