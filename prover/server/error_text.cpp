#include "prover/server/error_text.hpp"

#include <algorithm>
#include <string>

#include "kestro/utils/string.hpp"

namespace pelm::server {

std::string error_text(std::string_view text) {
    std::string line = kestro::string::one_line(std::string(text.substr(0, kMaxErrorText)));
    // Escapes may have made the kept part longer than it was.
    if (text.size() <= kMaxErrorText && line.size() <= kMaxErrorText) {
        return line;
    }
    line.resize(std::min(line.size(), kMaxErrorText));
    return line + " ... (" + std::to_string(text.size()) + " bytes in all)";
}

}  // namespace pelm::server
