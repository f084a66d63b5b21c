#include "prover/server/form_fields.hpp"

#include <cctype>
#include <cstddef>
#include <string>

#include "ethsnarks/src/utils.hpp"
#include "prover/server/http_syntax.hpp"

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

// Calls `take` with the name and the undecoded value of each field of `body` that has a name, in order,
// until it returns false.
template <class Take>
void for_each_field(std::string_view body, Take take) {
    while (!body.empty()) {
        const size_t end = body.find('&');
        const std::string_view field = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        const size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        if (!name.empty() &&
            !take(name, equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1))) {
            return;
        }
    }
}

}  // namespace

bool is_form_media_type(std::string_view content_type) {
    std::string_view type = content_type.substr(0, content_type.find(';'));
    while (!type.empty() && is_space_or_tab(type.front())) {
        type.remove_prefix(1);
    }
    while (!type.empty() && is_space_or_tab(type.back())) {
        type.remove_suffix(1);
    }
    return equals_ignoring_case(type, "application/x-www-form-urlencoded");
}

bool add_form_fields(std::string_view body, httplib::Params& params, size_t max_fields) {
    // Counted to one past the bound at most: a body of millions of fields is refused at its start.
    size_t fields = 0;
    for_each_field(body, [&](std::string_view, std::string_view) { return ++fields <= max_fields; });
    if (fields > max_fields) {
        return false;
    }
    for_each_field(body, [&params](std::string_view name, std::string_view value) {
        params.emplace(decoded(name), decoded(value));
        return true;
    });
    return true;
}

}  // namespace pelm::server
