/*
 * Cuts an outside text to kExcerptBytes raw bytes, escapes it, and appends the full length when it
 * was cut.
 */
#include "prover/log_excerpt.hpp"

#include "kestro/utils/string.hpp"

namespace pelm {

std::string log_excerpt(const std::string& text) {
    if (text.size() <= kExcerptBytes) {
        return kestro::string::escape_control(text);
    }
    return kestro::string::escape_control(text.substr(0, kExcerptBytes)) + "... (" +
           std::to_string(text.size()) + " bytes)";
}

}  // namespace pelm
