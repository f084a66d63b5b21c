/*
 * Rewrites an answer head line by line so that its connection closes after it.
 */
#include "prover/server/answer_head.hpp"

#include <cstddef>

#include "prover/server/http_syntax.hpp"

namespace pelm::server {

std::string closing_answer_head(std::string_view head) {
    constexpr std::string_view kCrlf = "\r\n";
    std::string closing;
    closing.reserve(head.size() + 32);
    for (size_t at = 0; at < head.size();) {
        const size_t end = head.find(kCrlf, at);
        const size_t next = end == std::string_view::npos ? head.size() : end + kCrlf.size();
        const std::string_view line = head.substr(at, next - at);
        // The empty line ends the head, so the single close header goes just before it.
        if (line == kCrlf) {
            closing += "Connection: close\r\n";
        }
        const std::string_view name = line.substr(0, line.find(':'));
        // The status line is kept as it is; a line without a colon is compared whole as its name.
        if (at == 0 ||
            (!equals_ignoring_case(name, "Connection") && !equals_ignoring_case(name, "Keep-Alive"))) {
            closing += line;
        }
        at = next;
    }
    return closing;
}

}  // namespace pelm::server
