/*
 * Frames request heads so that the body's end is unambiguous. frame_request_head requires CRLF
 * line ends throughout and reads each header name as a token followed by a colon. It records at
 * most one Content-Length and one Transfer-Encoding value, then picks none, length or chunked
 * framing, or refuses with 400, 415 or 413. has_bare_line_end can run on a head as it arrives,
 * with `from` letting each call scan only new bytes. without_body_headers strips the framing
 * headers using the same header_name test.
 */
#include "prover/server/request_framing.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "kestro/utils/string.hpp"
#include "prover/server/http_syntax.hpp"

namespace pelm::server {

namespace {

constexpr std::string_view kCrlf = "\r\n";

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
        // Digits stop counting once length exceeds max_body, which keeps it bounded: with max_body
        // 100, "123456" counts 1, 12, 123 and then stops at 123, which frame_request_head refuses
        // with 413.
        if (length <= max_body) {
            length = length * 10 + static_cast<uint64_t>(c - '0');
        }
    }
    return length;
}

// The HTTP version that ends the request line, after its last space ("" without one).
std::string_view version_of(std::string_view request_line) {
    // Trailing blanks are dropped first, so "GET / HTTP/1.1 " still yields "HTTP/1.1".
    while (!request_line.empty() && is_space_or_tab(request_line.back())) {
        request_line.remove_suffix(1);
    }
    const size_t space = request_line.find_last_of(" \t");
    return space == std::string_view::npos ? std::string_view() : request_line.substr(space + 1);
}

// The name of a header line: the token before its colon; nothing when the line is not a token directly
// followed by ":".
std::optional<std::string_view> header_name(std::string_view line) {
    size_t colon = 0;
    while (colon < line.size() && is_token_char(line[colon])) {
        ++colon;
    }
    // A leading space (a folded line) leaves the token empty, and a space before the colon stops
    // the token short of ':'; either way there is no name.
    if (colon == 0 || colon == line.size() || line[colon] != ':') {
        return std::nullopt;
    }
    return line.substr(0, colon);
}

bool is_body_header(std::string_view name) {
    return equals_ignoring_case(name, "Content-Length") || equals_ignoring_case(name, "Transfer-Encoding");
}

}  // namespace

bool has_bare_line_end(std::string_view received, size_t from) {
    // The scan starts one byte before `from`, so a CR that ended the previous piece is checked
    // against the byte that now follows it; a CR at the very end passes, since its LF may still
    // come.
    for (size_t i = from > 0 ? from - 1 : 0; i < received.size(); ++i) {
        if (received[i] == '\r' && i + 1 < received.size() && received[i + 1] != '\n') {
            return true;
        }
        if (received[i] == '\n' && (i == 0 || received[i - 1] != '\r')) {
            return true;
        }
    }
    return false;
}

FramedHead frame_request_head(std::string_view head, uint64_t max_body) {
    const FramedHead bad{400, {}, {}};
    if (has_bare_line_end(head)) {
        return bad;
    }
    // The request line is the library's to judge, but for what framing needs of it.
    size_t at = head.find(kCrlf);
    if (at == std::string_view::npos) {
        return bad;
    }
    const std::string_view request_line = head.substr(0, at);
    FramedHead framed;
    framed.method = std::string(request_line.substr(0, request_line.find(' ')));
    std::optional<std::string> length_value;
    std::optional<std::string> encoding_value;
    bool coded = false;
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
        const std::optional<std::string_view> name = header_name(line);
        if (!name) {
            return bad;
        }
        // The value is trimmed of spaces and tabs, so "Content-Length:  12 " gives "12".
        const std::string value =
            kestro::string::trim(std::string(line.substr(name->size() + 1)), is_space_or_tab);
        for (auto [wanted, seen] :
             {std::pair{"Content-Length", &length_value}, std::pair{"Transfer-Encoding", &encoding_value}}) {
            if (equals_ignoring_case(*name, wanted)) {
                // A second occurrence is refused even when it repeats the same value.
                if (seen->has_value()) {
                    return bad;
                }
                *seen = value;
            }
        }
        // Parsing goes on, so a 400 found in a later line still wins over 415.
        if (equals_ignoring_case(*name, "Content-Encoding") && !equals_ignoring_case(value, "identity")) {
            coded = true;
        }
    }
    // Bytes after the empty line mean the text was more than one head.
    if (at != head.size()) {
        return bad;
    }
    if (encoding_value) {
        if (length_value || !equals_ignoring_case(*encoding_value, "chunked") ||
            version_of(request_line) == "HTTP/1.0") {
            return bad;
        }
        framed.framing = {BodyFraming::Kind::chunked, 0};
    } else if (length_value) {
        const std::optional<uint64_t> length = content_length(*length_value, max_body);
        if (!length) {
            return bad;
        }
        // "Content-Length: 0" is framed as no body at all.
        framed.framing = {*length == 0 ? BodyFraming::Kind::none : BodyFraming::Kind::length, *length};
    }
    // 415 is checked before 413; chunked framing has length 0 and is never refused with 413 here.
    if (coded) {
        framed.refusal = 415;
    } else if (framed.framing.length > max_body) {
        framed.refusal = 413;
    }
    return framed;
}

std::string without_body_headers(std::string_view head) {
    std::string kept;
    kept.reserve(head.size());
    for (size_t at = 0; at < head.size();) {
        const size_t end = head.find(kCrlf, at);
        const size_t next = end == std::string_view::npos ? head.size() : end + kCrlf.size();
        const std::string_view line = head.substr(at, next - at);
        // The request line is always kept, whatever it looks like.
        const std::optional<std::string_view> name = at == 0 ? std::nullopt : header_name(line);
        if (!name || !is_body_header(*name)) {
            kept += line;
        }
        at = next;
    }
    return kept;
}

bool library_reads_body(std::string_view method) {
    for (const char* reading : {"POST", "PUT", "PATCH", "DELETE", "PRI"}) {
        if (method == reading) {
            return true;
        }
    }
    return false;
}

}  // namespace pelm::server
