#ifndef PROVER_SERVER_REQUEST_BODY_HPP_
#define PROVER_SERVER_REQUEST_BODY_HPP_

#include <httplib.h>

namespace pelm::server {

/// A POST handler that reads the request body itself and then calls `handler` with the request as the
/// library would have handed it over, but for form bodies: for a body whose media type is
/// "application/x-www-form-urlencoded" (is_form_media_type: in any letter case, with or without
/// parameters), the body's fields (add_form_fields) are added after the query parameters and `body` is
/// left empty, so that the body is not held twice; other bodies are in `body`. Multipart bodies are read
/// and dropped (their fields are no parameters).
///
/// The library collects form fields only from bodies of at most 8 KiB, a limit fixed when it was built,
/// while witnesses are hundreds of KiB. The length of a body is bound by the connection it comes on
/// (ConnectionServer). A body that cannot be read whole is answered with status 400 without calling
/// `handler`; a form body of more than kMaxFormFields fields with status 413 and a plain text saying so,
/// before any of its fields is decoded.
httplib::Server::HandlerWithContentReader with_request_body(httplib::Server::Handler handler);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_BODY_HPP_
