#include "prover/server/request_log.hpp"

#include <cstdio>

namespace pelm::server {

std::string escape_control(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string accept_request_line(const httplib::Request& request) {
    std::string line = ">>> Accept Request " + request.method + "Request Params: ";
    for (const auto& param : request.params) {
        line += "|" + escape_control(param.first) + "|";
    }
    return line;
}

}  // namespace pelm::server
