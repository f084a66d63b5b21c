#include "prover/log_excerpt.hpp"

#include <algorithm>

namespace pelm {

std::string log_excerpt(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::size_t shown = std::min(text.size(), kExcerptBytes);
    std::string out;
    out.reserve(shown + 32);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (byte >= 0x20 && byte < 0x7f) {
                    out += static_cast<char>(byte);
                } else {
                    out += "\\x";
                    out += kDigits[byte >> 4];
                    out += kDigits[byte & 0xf];
                }
        }
    }
    if (shown < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace pelm
