#include "kestro/utils/string.hpp"

#include <cstdio>

namespace kestro::string {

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
        if (!line.empty()) {
            line += run_breaks ? std::string(" ") : run;
        }
        run.clear();
        run_breaks = false;
        if (byte < 0x20 || byte == 0x7f) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            line += code;
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace kestro::string
