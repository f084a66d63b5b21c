#include "prover/server/request_body.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "prover/server/connection_limits.hpp"
#include "prover/server/form_fields.hpp"

namespace pelm::server {

namespace {

bool is_form(const httplib::Request& request) {
    return is_form_media_type(request.get_header_value("Content-Type"));
}

// Reads the body of `request` into its `body` (the parts of a multipart body are read and dropped);
// whether it was read whole. A body of announced length is read into room for exactly that length.
bool read_body(httplib::Request& request, const httplib::ContentReader& read) {
    if (request.is_multipart_form_data()) {
        return read([](const httplib::MultipartFormData&) { return true; },
                    [](const char*, size_t) { return true; });
    }
    const std::string announced = request.get_header_value("Content-Length");
    if (!announced.empty()) {
        request.body.reserve(
            std::min<size_t>(std::strtoull(announced.c_str(), nullptr, 10), kMaxRequestBody));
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
            const bool taken = add_form_fields(full.body, full.params);
            // The fields hold what the handler needs; a body of a witness is not kept twice meanwhile.
            std::string().swap(full.body);
            if (!taken) {
                response.status = 413;
                response.set_content(
                    "a form body may hold at most " + std::to_string(kMaxFormFields) + " fields",
                    "text/plain");
                return;
            }
        }
        handler(full, response);
    };
}

}  // namespace pelm::server
