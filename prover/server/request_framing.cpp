#include "prover/server/request_framing.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "kestro/utils/string.hpp"

namespace pelm::server {

namespace {

constexpr std::string_view kCrlf = "\r\n";

// The characters of a header name (a token).
bool is_token_char(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool is_space_or_tab(char c) {
    return c == ' ' || c == '\t';
}

// Every CR is followed by LF and every LF follows a CR.
bool line_ends_are_crlf(std::string_view head) {
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\r' && (i + 1 == head.size() || head[i + 1] != '\n')) {
            return false;
        }
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

// The value of a Content-Length made of digits only, capped just above `max_body` (a longer number is
// as much too long); nothing when it holds anything else.
std::optional<uint64_t> content_length(std::string_view value, uint64_t max_body) {
    if (value.empty()) {
        return std::nullopt;
    }
    uint64_t length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        if (length <= max_body) {
            length = length * 10 + static_cast<uint64_t>(c - '0');
        }
    }
    return length;
}

}  // namespace

FramedHead frame_request_head(std::string_view head, uint64_t max_body) {
    const FramedHead bad{400, {}};
    if (!line_ends_are_crlf(head)) {
        return bad;
    }
    std::optional<std::string> length_value;
    std::optional<std::string> encoding_value;
    // The request line is the library's to judge; header lines follow it up to the empty line.
    size_t at = head.find(kCrlf);
    if (at == std::string_view::npos) {
        return bad;
    }
    at += kCrlf.size();
    for (;;) {
        const size_t end = head.find(kCrlf, at);
        if (end == std::string_view::npos) {
            return bad;
        }
        const std::string_view line = head.substr(at, end - at);
        at = end + kCrlf.size();
        if (line.empty()) {
            break;
        }
        size_t colon = 0;
        while (colon < line.size() && is_token_char(line[colon])) {
            ++colon;
        }
        if (colon == 0 || colon == line.size() || line[colon] != ':') {
            return bad;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string value = kestro::string::trim(std::string(line.substr(colon + 1)), is_space_or_tab);
        for (auto [wanted, seen] :
             {std::pair{"Content-Length", &length_value}, std::pair{"Transfer-Encoding", &encoding_value}}) {
            if (equals_ignoring_case(name, wanted)) {
                if (seen->has_value()) {
                    return bad;
                }
                *seen = value;
            }
        }
    }
    if (at != head.size()) {
        return bad;
    }
    if (encoding_value) {
        if (length_value || !equals_ignoring_case(*encoding_value, "chunked")) {
            return bad;
        }
        return {0, {BodyFraming::Kind::chunked, 0}};
    }
    if (!length_value) {
        return {0, {BodyFraming::Kind::none, 0}};
    }
    const std::optional<uint64_t> length = content_length(*length_value, max_body);
    if (!length) {
        return bad;
    }
    if (*length > max_body) {
        return {413, {}};
    }
    return {0, {*length == 0 ? BodyFraming::Kind::none : BodyFraming::Kind::length, *length}};
}

}  // namespace pelm::server
