#include "prover/server/request_body.hpp"

#include <string>
#include <utility>

namespace pelm::server {

namespace {

constexpr char kFormContentType[] = "application/x-www-form-urlencoded";

bool is_form(const httplib::Request& request) {
    return request.get_header_value("Content-Type").rfind(kFormContentType, 0) == 0;
}

// Reads the body of `request` into its `body` (the parts of a multipart body are read and dropped),
// counting at most `max_body` bytes (of the parts' contents for a multipart body). Returns 0 when the
// body was read whole, otherwise the status that refuses the request; `response` holds the library's
// own refusal, if any.
int read_body(httplib::Request& request, const httplib::ContentReader& read, size_t max_body,
              const httplib::Response& response) {
    size_t received = 0;
    bool too_long = false;
    const auto take = [&](size_t size) {
        too_long = size > max_body - received;
        received += too_long ? 0 : size;
        return !too_long;
    };
    bool complete = false;
    if (request.is_multipart_form_data()) {
        complete = read([](const httplib::MultipartFormData&) { return true; },
                        [&take](const char*, size_t size) { return take(size); });
    } else {
        complete = read([&](const char* data, size_t size) {
            if (!take(size)) {
                return false;
            }
            request.body.append(data, size);
            return true;
        });
    }
    if (too_long) {
        return 413;
    }
    if (!complete) {
        // The library sets its refusal (413 over its payload limit); a body cut short has none.
        return response.status == -1 ? 400 : response.status;
    }
    return 0;
}

}  // namespace

httplib::Server::HandlerWithContentReader with_request_body(size_t max_body,
                                                            httplib::Server::Handler handler) {
    return
        [max_body, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                                 const httplib::ContentReader& read) {
            httplib::Request full = request;
            const int refusal = read_body(full, read, max_body, response);
            if (refusal != 0) {
                response.status = refusal;
                return;
            }
            if (is_form(full)) {
                // The library's own parser, so that form fields are the same parameters as the library
                // collects from the query and from small bodies.
                httplib::detail::parse_query_text(full.body, full.params);
            }
            handler(full, response);
        };
}

}  // namespace pelm::server
