#ifndef PROVER_SERVER_CONNECTION_LIMITS_HPP_
#define PROVER_SERVER_CONNECTION_LIMITS_HPP_

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace pelm::server {

/// Largest request body the service takes, whatever the request's path, method and framing: ten times a
/// real 64-slot witness (about 1.6 MB). A longer body is refused with status 413 and its connection
/// closed: an announced length before any of the body is read, a chunked body as soon as a chunk would
/// take it past the limit.
constexpr size_t kMaxRequestBody = size_t{16} << 20;

/// Memory that one byte of a request body may cost while its request is in flight: at most the body and
/// the form field decoded from it, then that field and the witness parsed from it (at most
/// kWitnessMemoryPerByte per byte of its text) with the parser's copy of its longest token.
constexpr uint64_t kBodyMemoryFactor = 6;

/// The smallest memory budget of the service: room for one request with a body of the largest size.
constexpr uint64_t kMinMemoryBudget = kMaxRequestBody * kBodyMemoryFactor;

/// How long a connection of the HTTP proof service may hold one of its workers, and how many workers
/// there are. Besides these, each read of a request waits at most the library's read timeout (5 s) for
/// data and each write at most its write timeout (5 s), and a connection serves at most the library's
/// keep-alive count (5) of requests.
struct ConnectionLimits {
    /// Time from the first byte of a request to the last byte of its body (request line, headers and
    /// body). A body of the largest size taken (16 MiB) passes at 1 MiB/s with room to spare; a real
    /// witness of 64 slots (about 1.6 MB) at about 55 KB/s. The handler's work, a proof, is not counted.
    std::chrono::milliseconds request_deadline = std::chrono::seconds(30);
    /// Time a connection may wait idle for its next request (whole seconds: the library announces it in
    /// its "Keep-Alive" header).
    std::chrono::seconds keep_alive_timeout{5};
    /// Connections served at once; more wait until a worker is free. Each one holds its worker for its
    /// whole life, idle keep-alive waits included, and a "/prove" request holds it for its proof too.
    /// 128 lets 64 slow callers trickle their requests while 64 more are served: status requests, and
    /// proofs, which wait for a free prover of the engine anyway.
    size_t workers = 128;
    /// Largest request body (kMaxRequestBody).
    size_t max_request_body = kMaxRequestBody;
    /// Time a connection closed before the end of its request (a refused or unread body) is still read
    /// and what arrives dropped, so that a caller still sending gets to read the answer.
    std::chrono::milliseconds refusal_linger = std::chrono::seconds(2);
    /// Time a body holding room in the memory budget may take to get going: from then on it must stay on
    /// course to end by its deadline (ConnectionStream::hold_body_to_pace), or it is cut with 408 and its
    /// room goes to the next request. Long enough for a caller that waits a moment for "100 Continue" and
    /// for a connection's first round trips.
    std::chrono::milliseconds body_grace = std::chrono::seconds(2);
};

/// The limits the service applies from its next start on. Only tests change them, and only while the
/// service does not listen.
extern ConnectionLimits connection_limits;

}  // namespace pelm::server

#endif  // PROVER_SERVER_CONNECTION_LIMITS_HPP_
