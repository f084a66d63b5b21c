/*
 * Checks a text against the JSON grammar without building any value, and gives the offset and
 * reason of the first fault, or nothing when the text is exactly one whole value. FaultFinder
 * walks the text once with the cursor at_. find loops over a Want state that says what may come
 * next, while value, string, escape, utf8_sequence and number each take one token and record a
 * fault through fail_at. Open containers are kept on the open_ stack rather than by recursion, so
 * each level of nesting costs one bit and no call stack. Numbers must also fit a double: at the
 * edge, reaches_overflow compares their digits with kOverflowDigits.
 */
#include "prover/server/json_fault.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pelm::server {

namespace {

// The least decimal value that a double rounds to infinity: 2^1024 - 2^970, halfway between the largest
// double and 2^1024 (a tie rounds to the even 2^1024). A number of 309 integer digits is finite exactly
// when its digits come before these.
constexpr std::string_view kOverflowDigits =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633"
    "02864166928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700"
    "69855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
// 309 integer digits put the bound's first digit at 10^308, which is what reaches_overflow and
// number's power check assume.
static_assert(kOverflowDigits.size() == 309);

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_space(char c) {
    // The four white space bytes JSON allows between tokens; any other byte, a form feed say, is a
    // fault.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of a hex digit in either case, or -1 for any other byte; code_unit takes -1 as a
// missing digit.
int hex_value(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Whether the number whose digits (without sign, point or exponent) are `digits`, and whose first
// non-zero digit stands for 10^308, reaches kOverflowDigits.
bool reaches_overflow(std::string_view digits) {
    // Zeros before the first non-zero digit, and the point, are skipped, so "01.8" compares like
    // "18". In "1.8" the 1 ties with the bound and the 8 beats its 7, so the number overflows.
    // "1.7" ties both and runs out, so it falls short.
    size_t compared = 0;
    for (const char c : digits) {
        if (compared == 0 && c == '0') {
            continue;
        }
        if (c == '.') {
            continue;
        }
        // Every digit of the bound matched, so the number is at least the bound whatever follows.
        if (compared == kOverflowDigits.size()) {
            return true;
        }
        if (c != kOverflowDigits[compared]) {
            return c > kOverflowDigits[compared];
        }
        ++compared;
    }
    // The digits left of the bound are not all zeros (it ends in 2): fewer digits fall short of it.
    return compared == kOverflowDigits.size();
}

class FaultFinder {
  public:
    explicit FaultFinder(std::string_view text) : text_(text) {}

    std::optional<JsonFault> find() {
        // A malformed byte order mark is the one fault found before the loop; a valid one is
        // skipped, and offsets still count from the text's first byte.
        if (!skip_byte_order_mark()) {
            return fault_;
        }
        Want want = Want::value;
        for (;;) {
            skip_space();
            switch (want) {
                case Want::value:
                case Want::value_or_end:
                    // Only right after '[' may ']' close an array. After a comma want is plain
                    // value, so a trailing comma is a fault.
                    if (want == Want::value_or_end && at(']')) {
                        close();
                        want = Want::comma_or_end;
                    } else if (!value(want)) {
                        return fault_;
                    }
                    break;
                case Want::name:
                case Want::name_or_end:
                    if (want == Want::name_or_end && at('}')) {
                        close();
                        want = Want::comma_or_end;
                    } else if (!at('"')) {
                        return fail(at_end() ? "the text ends where a member name should be"
                                             : "a member name that is not a string");
                    } else if (!string()) {
                        return fault_;
                    } else {
                        want = Want::colon;
                    }
                    break;
                case Want::colon:
                    if (!at(':')) {
                        return fail("no ':' after a member name");
                    }
                    ++at_;
                    want = Want::value;
                    break;
                case Want::comma_or_end:
                    // With no container open, the single top-level value is complete, and only
                    // white space may follow it; reaching the end here is the only way find
                    // returns no fault.
                    if (open_.empty()) {
                        if (at_end()) {
                            return std::nullopt;
                        }
                        return fail("text after the JSON value");
                    }
                    if (at(',')) {
                        ++at_;
                        // open_.back() is true inside an object, so a comma there calls for a
                        // member name next.
                        want = open_.back() ? Want::name : Want::value;
                    } else if (at(open_.back() ? '}' : ']')) {
                        close();
                    } else if (at_end()) {
                        return fail(open_.back() ? "the text ends inside an object"
                                                 : "the text ends inside an array");
                    } else {
                        return fail(open_.back() ? "neither ',' nor '}' after a member"
                                                 : "neither ',' nor ']' after an element");
                    }
                    break;
            }
        }
    }

  private:
    // What may come next.
    enum class Want { value, value_or_end, name, name_or_end, colon, comma_or_end };

    bool at_end() const { return at_ == text_.size(); }
    bool at(char c) const { return at_ < text_.size() && text_[at_] == c; }

    std::optional<JsonFault> fail(std::string_view reason) { return fail_at(at_, reason); }
    std::optional<JsonFault> fail_at(size_t offset, std::string_view reason) {
        // A NUL byte is named as such wherever it is: the JSON library would have taken it for the end.
        if (offset < text_.size() && text_[offset] == '\0') {
            reason = "a NUL byte";
        }
        // fault_ is also read by string, to tell whether escape already recorded a fault.
        fault_ = JsonFault{offset, reason};
        return fault_;
    }

    // Only a leading 0xEF byte is taken as the start of a mark, and the mark must go on as UTF-8's
    // three bytes.
    bool skip_byte_order_mark() {
        if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) {
            if (text_.substr(0, 3) != "\xEF\xBB\xBF") {
                fail("a byte order mark that is not UTF-8's");
                return false;
            }
            at_ = 3;
        }
        return true;
    }

    void skip_space() {
        while (at_ < text_.size() && is_space(text_[at_])) {
            ++at_;
        }
    }

    // Called only with the cursor on the bracket that matches open_.back(): it pops that container
    // and steps past the bracket.
    void close() {
        open_.pop_back();
        ++at_;
    }

    // Takes one value, or the opening of a container (`want` then says what follows it).
    bool value(Want& want) {
        if (at_end()) {
            fail("the text ends where a value should be");
            return false;
        }
        switch (text_[at_]) {
            // An opening bracket is taken alone; its members or elements are read by later turns
            // of find's loop.
            case '{':
                open_.push_back(true);
                ++at_;
                want = Want::name_or_end;
                return true;
            case '[':
                open_.push_back(false);
                ++at_;
                want = Want::value_or_end;
                return true;
            case '"':
                want = Want::comma_or_end;
                return string();
            case 't':
                want = Want::comma_or_end;
                return literal("true");
            case 'f':
                want = Want::comma_or_end;
                return literal("false");
            case 'n':
                want = Want::comma_or_end;
                return literal("null");
            // Anything else is not a value, including a '+' or '.' that starts a number.
            default:
                want = Want::comma_or_end;
                if (text_[at_] == '-' || is_digit(text_[at_])) {
                    return number();
                }
                fail("not a JSON value");
                return false;
        }
    }

    // "trux" fails at the x and "tru" at the end of the text: the fault is at the first byte that
    // differs.
    bool literal(std::string_view word) {
        for (const char c : word) {
            if (!at(c)) {
                fail("a literal that is not true, false or null");
                return false;
            }
            ++at_;
        }
        return true;
    }

    // Takes "\u" and four hex digits; the code unit, or -1 (with the fault) when they are not there.
    int code_unit() {
        if (text_.substr(at_, 2) != "\\u") {
            return -1;
        }
        int unit = 0;
        for (size_t i = 2; i < 6; ++i) {
            const int digit = at_ + i < text_.size() ? hex_value(text_[at_ + i]) : -1;
            if (digit < 0) {
                // The fault points at the first bad digit, or at the end of the text when the
                // digits run out.
                fail_at(std::min(at_ + i, text_.size()), "'\\u' without four hex digits");
                return -2;
            }
            unit = unit * 16 + digit;
        }
        at_ += 6;
        return unit;
    }

    bool escape() {
        // A backslash as the last byte records no fault; string then reports the string as
        // unterminated from its opening quote.
        if (at_ + 1 == text_.size()) {
            ++at_;
            return false;
        }
        switch (text_[at_ + 1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                at_ += 2;
                return true;
            case 'u':
                break;
            default:
                fail_at(at_ + 1, "an escape that JSON does not have");
                return false;
        }
        const size_t start = at_;
        const int unit = code_unit();
        if (unit < 0) {
            return false;
        }
        // A low surrogate with no high one before it is a fault at its own escape.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            fail_at(start, "a low surrogate without a high one before it");
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const size_t second = at_;
            const int low = code_unit();
            if (low == -2) {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                fail_at(second, "a high surrogate without a low one after it");
                return false;
            }
        }
        return true;
    }

    // Takes one UTF-8 sequence that is not ASCII, as the JSON library takes it (RFC 3629).
    bool utf8_sequence() {
        // The lead ranges and first-continuation bounds follow RFC 3629. After 0xE0 the next byte
        // must be at least 0xA0, and after 0xF0 at least 0x90, so no overlong forms pass. After
        // 0xED it must be at most 0x9F (no surrogates), and after 0xF4 at most 0x8F (nothing past
        // U+10FFFF). 0xC0, 0xC1 and bytes from 0xF5 up never lead.
        const auto lead = static_cast<unsigned char>(text_[at_]);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        size_t continuations = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            fail("a byte that is not UTF-8 in a string");
            return false;
        }
        ++at_;
        // The loop's step resets the bounds, so only the first continuation byte has the narrowed
        // range.
        for (size_t i = 0; i < continuations; ++i, low = 0x80, high = 0xBF) {
            // At the end of the text the byte counts as 0, below every bound, so a cut sequence is
            // a fault at the end.
            const auto byte = at_end() ? 0 : static_cast<unsigned char>(text_[at_]);
            if (byte < low || byte > high) {
                fail("a byte that is not UTF-8 in a string");
                return false;
            }
            ++at_;
        }
        return true;
    }

    bool string() {
        // start keeps the opening quote, where an unterminated string is reported.
        const size_t start = at_++;
        for (;;) {
            if (at_end()) {
                fail_at(start, "a string that does not end");
                return false;
            }
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                if (!escape()) {
                    // escape leaves fault_ empty only for a backslash that ends the text.
                    if (!fault_) {
                        fail_at(start, "a string that does not end");
                    }
                    return false;
                }
            } else if (c < 0x20) {
                fail("a control character in a string");
                return false;
            } else if (c < 0x80) {
                ++at_;
            } else if (!utf8_sequence()) {
                return false;
            }
        }
    }

    // Takes the digits at the point; how many.
    size_t digits() {
        const size_t start = at_;
        while (at_ < text_.size() && is_digit(text_[at_])) {
            ++at_;
        }
        return at_ - start;
    }

    bool number() {
        const size_t start = at_;
        if (at('-')) {
            ++at_;
        }
        const size_t integer = at_;
        // A leading zero stands alone. In "012" the number is "0", and find then reports the "12"
        // as text after the value, or after an element inside an array.
        if (at('0')) {
            ++at_;
        } else if (digits() == 0) {
            fail("a number without digits");
            return false;
        }
        // Counts the integer part's digits, without the sign; number uses it to place the first
        // non-zero digit.
        const size_t integer_digits = at_ - integer;
        if (at('.')) {
            ++at_;
            if (digits() == 0) {
                fail("a number without digits after its point");
                return false;
            }
        }
        const size_t significand_end = at_;
        int64_t exponent = 0;
        if (at('e') || at('E')) {
            ++at_;
            const bool negative = at('-');
            if (at('-') || at('+')) {
                ++at_;
            }
            const size_t exponent_start = at_;
            if (digits() == 0) {
                fail("a number without digits in its exponent");
                return false;
            }
            // Past this bound any significand of a text this long is infinite or zero alike.
            constexpr int64_t kFar = int64_t{1} << 40;
            // Accumulating stops once the exponent reaches kFar, so a long run of exponent digits
            // cannot overflow int64_t. A capped exponent still lies far beyond 308 in either
            // direction.
            for (size_t i = exponent_start; i < at_ && exponent < kFar; ++i) {
                exponent = exponent * 10 + (text_[i] - '0');
            }
            if (negative) {
                exponent = -exponent;
            }
        }
        const std::string_view significand = text_.substr(integer, significand_end - integer);
        const size_t first = significand.find_first_not_of("0.");
        // A significand of only zeros is zero whatever its exponent, so it is never too large.
        if (first == std::string_view::npos) {
            return true;
        }
        // The power of ten that the first non-zero digit stands for: its place left of the point, or right
        // of it (past the point itself).
        const auto whole = static_cast<int64_t>(integer_digits);
        const auto place = static_cast<int64_t>(first);
        // In "123.4", first is 0 and whole is 3, so the power is 3 - 0 - 1 = 2. In "0.00123e5",
        // first is 4 and whole is 1, so the power is 1 - 4 + 5 = 2, and indeed 123 = 1.23 * 10^2.
        const int64_t power = (place < whole ? whole - place - 1 : whole - place) + exponent;
        // Power 308 is the edge, where the digits decide (1.7e308 passes, 1.8e308 fails). From
        // power 309 up every number is too large, and the fault points at the number's start, sign
        // included.
        if (power > 308 || (power == 308 && reaches_overflow(significand))) {
            fail_at(start, "a number too large for a double");
            return false;
        }
        return true;
    }

    // A view, not a copy: the text must outlive the finder, as it does within find_json_fault.
    std::string_view text_;
    size_t at_ = 0;
    // The containers open at the point, innermost last: true for an object.
    std::vector<bool> open_;
    std::optional<JsonFault> fault_;
};

}  // namespace

// A new finder for each call, so calls on different texts share no state.
std::optional<JsonFault> find_json_fault(std::string_view text) {
    return FaultFinder(text).find();
}

}  // namespace pelm::server
