#ifndef PROVER_SERVER_REQUEST_FRAMING_HPP_
#define PROVER_SERVER_REQUEST_FRAMING_HPP_

#include <cstdint>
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
};

/// Frames the request whose head (request line and header lines, each ending in CRLF, up to and including
/// the empty line) is `head`, so that the service and anything in front of it (a proxy that checks
/// callers) agree where the request ends and the next begins. Refuses what two readers of the message
/// could take apart:
/// - 400 for a CR or LF that is not part of a CRLF, a header line whose name is not a token directly
///   followed by ":" (also a folded continuation line), more than one "Content-Length" or
///   "Transfer-Encoding", a "Content-Length" that is not plain decimal digits, a "Transfer-Encoding"
///   other than exactly "chunked" (in any letter case), and both headers together;
/// - 413 for a "Content-Length" over `max_body`.
/// The request line is not examined. Pure; thread-safe.
FramedHead frame_request_head(std::string_view head, uint64_t max_body);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_FRAMING_HPP_
