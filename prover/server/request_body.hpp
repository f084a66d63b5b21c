#ifndef PROVER_SERVER_REQUEST_BODY_HPP_
#define PROVER_SERVER_REQUEST_BODY_HPP_

#include <cstddef>

#include <httplib.h>

namespace pelm::server {

/// A POST handler that reads the request body itself and then calls `handler` with the request as the
/// library would have handed it over: `body` set and, for a "Content-Type" beginning with
/// "application/x-www-form-urlencoded", the body's fields added after the query parameters. Multipart
/// bodies are read and dropped (their fields are no parameters).
///
/// The library collects form fields only from bodies of at most 8 KiB, a limit fixed when it was built,
/// while witnesses are hundreds of KiB; and its payload limit (set_payload_max_length) holds only for a
/// body whose length is announced, not for a chunked one. So a body longer than `max_body` bytes is
/// refused here with status 413, as soon as it passes the limit, and `handler` is not called. A body the
/// library refuses itself (an announced length over its payload limit: 413) or cannot read (400) is
/// answered with that status, without calling `handler` either.
httplib::Server::HandlerWithContentReader with_request_body(size_t max_body,
                                                            httplib::Server::Handler handler);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_BODY_HPP_
