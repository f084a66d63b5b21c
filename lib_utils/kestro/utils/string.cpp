/*
 * Implements the two text filters declared in the header. Both walk the text byte by byte and
 * share one hex-escape writer, so a control byte looks the same in either output.
 */
#include "kestro/utils/string.hpp"

#include <cstdio>

namespace kestro::string {

namespace {

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

void append_hex_escape(std::string& out, unsigned char byte) {
    char code[5];
    // Five bytes hold the four characters of "\xHH" plus the terminator; for example, byte 0x1b
    // writes "\x1b".
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
}

}  // namespace

std::string escape_control(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (is_control(byte)) {
            append_hex_escape(escaped, byte);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string one_line(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    // The white space seen since the last other character: kept as it is when it is only blanks, one
    // blank when it breaks the line.
    std::string run;
    bool run_breaks = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || (byte >= '\t' && byte <= '\r')) {
            run += c;
            run_breaks = run_breaks || c != ' ';
            continue;
        }
        // Pending white space is written only when another character follows, and never before the
        // first one, which is how both ends are dropped. For example, " a\t\nb " gives "a b".
        if (!line.empty()) {
            line += run_breaks ? std::string(" ") : run;
        }
        run.clear();
        run_breaks = false;
        if (is_control(byte)) {
            append_hex_escape(line, byte);
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace kestro::string
