/*
 * Character tests for HTTP tokens and white space, and a string comparison that ignores letter
 * case.
 */
#include "prover/server/http_syntax.hpp"

#include <algorithm>
#include <cctype>

namespace pelm::server {

bool is_token_char(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_space_or_tab(char c) {
    return c == ' ' || c == '\t';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // std::equal with both ranges also compares lengths, so texts of different lengths never
    // match; the casts keep bytes above 0x7F valid for tolower.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace pelm::server
