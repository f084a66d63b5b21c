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

httplib::Server::HandlerWithContentReader with_request_body(httplib::Server::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& read) {
        httplib::Request full = request;
        bool complete = false;
        if (request.is_multipart_form_data()) {
            complete = read([](const httplib::MultipartFormData&) { return true; },
                            [](const char*, size_t) { return true; });
        } else {
            complete = read([&full](const char* data, size_t size) {
                full.body.append(data, size);
                return true;
            });
        }
        if (!complete) {
            // The library sets its refusal (413 over the payload limit); a body cut short has none.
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
