#include "prover/server/request_body.hpp"

#include <string>
#include <utility>

namespace pelm::server {

namespace {

constexpr char kFormContentType[] = "application/x-www-form-urlencoded";

bool is_form(const httplib::Request& request) {
    return request.get_header_value("Content-Type").rfind(kFormContentType, 0) == 0;
}

}  // namespace

httplib::Server::HandlerWithContentReader with_request_body(size_t max_body,
                                                            httplib::Server::Handler handler) {
    return
        [max_body, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                                 const httplib::ContentReader& read) {
            httplib::Request full = request;
            size_t received = 0;
            bool too_long = false;
            // Counts the bytes of the body (of the parts' contents for a multipart body) against the limit.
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
                    full.body.append(data, size);
                    return true;
                });
            }
            if (too_long) {
                response.status = 413;
                return;
            }
            if (!complete) {
                // The library has set its refusal (413 over its payload limit); a body cut short has none.
                if (response.status == -1) {
                    response.status = 400;
                }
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
