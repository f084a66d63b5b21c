#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_document.hpp"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace ethsnarks {

namespace {

using json = nlohmann::json;

// The bytes of a stream buffer as the JSON library reads them, stopping the parse at a NUL byte, which the
// library would take for the end of the text.
class nul_checked_iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    nul_checked_iterator() = default;
    explicit nul_checked_iterator(std::streambuf& in) : at_(&in) {}

    char operator*() const {
        const char c = *at_;
        if (c == '\0') {
            throw json::parse_error::create(101, offset_ + 1, "unexpected NUL byte", nullptr);
        }
        return c;
    }
    nul_checked_iterator& operator++() {
        ++at_;
        ++offset_;
        return *this;
    }
    bool operator==(const nul_checked_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const nul_checked_iterator& other) const { return !(at_ == other.at_); }

  private:
    std::istreambuf_iterator<char> at_;
    size_t offset_ = 0;
};

// Where the library's messages quote a token: its syntax errors end with "; last read: '<token>'",
// possibly followed by "; expected <what>" (short names), and a number too large for its types is
// reported as "number overflow parsing '<token>'".
constexpr const char* kSyntaxToken = "; last read: '";
constexpr const char* kOverflowToken = "number overflow parsing '";
constexpr const char* kExpected = "'; expected ";
constexpr size_t kLongestExpected = 32;

// The message with the token that follows `marker` cut to kQuotedTokenBytes and "..."; empty when the
// message quotes no token there or one short enough.
std::string with_short_token(const std::string& what, const char* marker) {
    const size_t open = what.find(marker);
    if (open == std::string::npos) {
        return std::string();
    }
    const size_t start = open + std::char_traits<char>::length(marker);
    size_t end = what.rfind(kExpected);
    if (end == std::string::npos || end < start || what.size() - end > kLongestExpected) {
        end = what.size() - 1;
    }
    if (end <= start + kQuotedTokenBytes) {
        return std::string();
    }
    size_t cut = start + kQuotedTokenBytes;
    // Whole characters only: the message may be printed, and a split UTF-8 sequence is not text.
    while (cut > start && (static_cast<unsigned char>(what[cut]) & 0xc0) == 0x80) {
        --cut;
    }
    return what.substr(0, cut) + "..." + what.substr(end);
}

// The message without the library's "[json.exception.<kind>.<id>] " and, for parse errors, the position
// ("parse error at line <l>, column <c>: "), which its exception factories put back.
std::string body_of(const std::string& what, const char* header_end) {
    return what.substr(what.find(header_end) + std::char_traits<char>::length(header_end));
}

[[noreturn]] void rethrow_with_short_token(const json::parse_error& e) {
    const std::string what = e.what();
    const std::string shortened = with_short_token(what, kSyntaxToken);
    if (shortened.empty()) {
        throw e;
    }
    const std::string body = body_of(shortened, ": ");
    size_t line = 0;
    size_t column = 0;
    if (std::sscanf(what.c_str(), "[json.exception.parse_error.%*d] parse error at line %zu, column %zu:",
                    &line, &column) == 2 &&
        line > 0) {
        throw json::parse_error::create(e.id, nlohmann::detail::position_t{e.byte, column, line - 1}, body,
                                        nullptr);
    }
    throw json::parse_error::create(e.id, e.byte, body, nullptr);
}

[[noreturn]] void rethrow_with_short_token(const json::out_of_range& e) {
    const std::string shortened = with_short_token(e.what(), kOverflowToken);
    if (shortened.empty()) {
        throw e;
    }
    throw json::out_of_range::create(e.id, body_of(shortened, "] "), nullptr);
}

}  // namespace

json parse_json_document(std::streambuf& in) {
    try {
        return json::parse(nul_checked_iterator(in), nul_checked_iterator());
    } catch (const json::parse_error& e) {
        rethrow_with_short_token(e);
    } catch (const json::out_of_range& e) {
        rethrow_with_short_token(e);
    }
}

json parse_json_file(libff::bounded_filebuf& file) {
    json document;
    try {
        document = parse_json_document(file);
    } catch (const json::exception&) {
        file.check();
        throw;
    }
    file.check();
    return document;
}

}  // namespace ethsnarks
