#ifndef PROVER_SERVER_REQUEST_FRAMING_HPP_
#define PROVER_SERVER_REQUEST_FRAMING_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelm::server {

/// Where the body of one request ends, as its head says.
struct BodyFraming {
    enum class Kind {
        /// No body: the request ends with its head.
        none,
        /// "Content-Length": exactly `length` bytes follow the head.
        length,
        /// "Transfer-Encoding: chunked": chunks follow, up to the last (empty) one.
        chunked,
    };
    Kind kind = Kind::none;
    uint64_t length = 0;
};

/// The framing of a request head, or the status that refuses the request (0 when it is not refused).
struct FramedHead {
    int refusal = 0;
    BodyFraming framing;
    /// The request line's method: its text up to the first space.
    std::string method;
};

/// Frames the request whose head (request line and header lines, each ending in CRLF, up to and including
/// the empty line) is `head`, so that the service and anything in front of it (a proxy that checks
/// callers) agree where the request ends and the next begins, and so that the body is taken as sent.
/// Refuses what two readers of the message could take apart:
/// - 400 for a CR or LF that is not part of a CRLF, a header line whose name is not a token directly
///   followed by ":" (also a folded continuation line), more than one "Content-Length" or
///   "Transfer-Encoding", a "Content-Length" that is not plain decimal digits, a "Transfer-Encoding"
///   other than exactly "chunked" (in any letter case), both headers together, and a
///   "Transfer-Encoding" in an HTTP/1.0 request (which a 1.0 reader in front cannot frame);
/// - 415 for a "Content-Encoding" other than "identity" (in any letter case): bodies are taken as sent,
///   never inflated;
/// - 413 for a "Content-Length" over `max_body`.
/// Otherwise the request line is not examined. Pure; thread-safe.
FramedHead frame_request_head(std::string_view head, uint64_t max_body);

/// Whether `received`, the start of a head, holds a CR or LF that is not part of a CRLF (a CR at its very
/// end still may be), looking from index `from` on (one before it, for a CR that was last): a head that
/// does is refused however it goes on, without waiting for its end. Pure.
bool has_bare_line_end(std::string_view received, size_t from = 0);

/// Whether the HTTP library reads the body of a request of `method` (POST, PUT, PATCH, DELETE and PRI): it
/// answers every other method without reading one, so the rest of the connection would be that body.
/// Pure.
bool library_reads_body(std::string_view method);

/// `head` without its "Content-Length" and "Transfer-Encoding" lines: the head of the same request once
/// its body has been taken away. `head` must have been framed without refusal. Pure.
std::string without_body_headers(std::string_view head);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_FRAMING_HPP_
