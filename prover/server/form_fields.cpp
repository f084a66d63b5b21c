#include "prover/server/form_fields.hpp"

#include <cctype>
#include <cstddef>
#include <string>

#include "ethsnarks/src/utils.hpp"

namespace pelm::server {

namespace {

bool is_hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
            out +=
                static_cast<char>(ethsnarks::char2int(text[i + 1]) * 16 + ethsnarks::char2int(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void add_form_fields(std::string_view body, httplib::Params& params) {
    while (!body.empty()) {
        const size_t end = body.find('&');
        const std::string_view field = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        const size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        if (name.empty()) {
            continue;
        }
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
        params.emplace(decoded(name), decoded(value));
    }
}

}  // namespace pelm::server
