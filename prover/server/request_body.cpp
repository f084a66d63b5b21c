#include "prover/server/request_body.hpp"

#include <string>
#include <utility>

namespace pelm::server {

namespace {

constexpr char kFormContentType[] = "application/x-www-form-urlencoded";

bool is_form(const httplib::Request& request) {
    return request.get_header_value("Content-Type").rfind(kFormContentType, 0) == 0;
}

// Reads the body of `request` into its `body` (the parts of a multipart body are read and dropped);
// whether it was read whole.
bool read_body(httplib::Request& request, const httplib::ContentReader& read) {
    if (request.is_multipart_form_data()) {
        return read([](const httplib::MultipartFormData&) { return true; },
                    [](const char*, size_t) { return true; });
    }
    return read([&request](const char* data, size_t size) {
        request.body.append(data, size);
        return true;
    });
}

}  // namespace

httplib::Server::HandlerWithContentReader with_request_body(httplib::Server::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& read) {
        httplib::Request full = request;
        if (!read_body(full, read)) {
            response.status = 400;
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
