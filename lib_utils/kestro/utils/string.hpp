#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kestro::string {

// The white-space test of the library: true exactly for what `isspace` accepts in the "C" locale
// (blank, \t, \n, \v, \f, \r); bytes 0x80 and above are never white space. It is a literal type so that
// the default predicate is constant-initialised and usable from other units' static initialisers
// (options and log lines are used before main).
struct WhiteSpace {
    bool operator()(char c) const { return std::isspace(static_cast<unsigned char>(c)) != 0; }
};

// Default predicate of `trim`. Stateless; safe from any thread and during static initialisation.
inline constexpr WhiteSpace _default_char_validator{};

// The text without its leading and trailing characters for which `pred` is true; inner characters are
// kept. A text made only of such characters gives the empty text.
inline std::string trim(const std::string& text,
                        const std::function<bool(char)>& pred = _default_char_validator) {
    std::string::size_type first = 0;
    while (first < text.size() && pred(text[first])) {
        ++first;
    }
    if (first == text.size()) {
        return std::string();
    }
    std::string::size_type last = text.size() - 1;
    while (last > first && pred(text[last])) {
        --last;
    }
    return text.substr(first, last - first + 1);
}

// `text` repeated `n` times; empty when n is 0 or the text is empty. Allocates the result once.
inline std::string duplicate(const std::string& text, unsigned long n) {
    if (n == 0 || text.empty()) {
        return std::string();
    }
    if (n == 1) {
        return text;
    }
    if (text.size() == 1) {
        return std::string(n, text[0]);
    }
    std::string out;
    out.reserve(n * text.size());
    out = text;
    unsigned long copies = 1;
    // Doubling keeps the number of appends logarithmic in n.
    while (copies * 2 < n) {
        out.append(out);
        copies *= 2;
    }
    out.append(out, 0, (n - copies) * text.size());
    return out;
}

// The elements of `items` with `sep` between neighbours; an empty vector gives the empty text.
template <class Container>
std::string join(const Container& items, const std::string& sep) {
    std::string out;
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            out += sep;
        }
        out += item;
        first = false;
    }
    return out;
}

// The bytes as lower-case hexadecimal text, two digits a byte, high digit first; no prefix.
inline std::string to_hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

// `text` fit for one log line: each control character (bytes 0x00 to 0x1f and 0x7f) becomes "\x" and
// two lower-case hex digits, and a backslash becomes two, so an outsider's text can neither break the
// line nor pass for an escape. Other bytes, UTF-8 included, are kept.
std::string escape_control(const std::string& text);

// `text` fit to stand as one line of a message: a run of white space that holds a line break, a tab or
// another white-space control character becomes one blank (runs of blanks alone are kept), any other
// control character (0x00 to 0x1f, 0x7f) becomes "\x" and two lower-case hex digits, and white space at
// both ends is dropped. Other bytes, UTF-8 included, are kept.
std::string one_line(const std::string& text);

// Decimal text of `value` with default stream formatting ("-" for negative values).
template <class T>
std::string to_string(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace kestro::string
