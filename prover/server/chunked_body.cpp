/*
 * Decodes a chunked body byte by byte: take copies chunk data straight to the output and passes
 * every other byte to take_framing_byte, a state machine that checks the form, counts framing
 * bytes and builds each chunk size against the body allowance left. The first refused byte records
 * 400 or 413, after which take accepts nothing.
 */
#include "prover/server/chunked_body.hpp"

#include <algorithm>
#include <cctype>

#include "ethsnarks/src/utils.hpp"
#include "prover/server/http_syntax.hpp"

namespace pelm::server {

namespace {

// The value of a hexadecimal digit, or -1 for any other character.
int hex_value(char c) {
    // char2int only sees hexadecimal digits here.
    return std::isxdigit(static_cast<unsigned char>(c)) ? ethsnarks::char2int(c) : -1;
}

// Bytes of a quoted string besides the quote and the backslash: HTAB, SP, visible ASCII and bytes above it.
bool is_quoted_text(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\t' || (byte >= 0x20 && byte != 0x7f && c != '"' && c != '\\');
}

// Bytes that may follow a backslash in a quoted string.
bool is_quotable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A quote or backslash is allowed here, since the preceding backslash escapes it.
    return c == '\t' || (byte >= 0x20 && byte != 0x7f);
}

}  // namespace

size_t ChunkedBody::take(const char* data, size_t size, std::string& out) {
    size_t taken = 0;
    // Stops at the body's end or the first refusal, leaving later bytes to the caller.
    while (taken < size && state_ != State::done && refusal_ == 0) {
        if (state_ == State::data) {
            // For example, with 10 bytes left in the chunk and 4 given, it copies 4 and stays in
            // data with 6 left.
            const auto count = static_cast<size_t>(std::min<uint64_t>(chunk_left_, size - taken));
            out.append(data + taken, count);
            chunk_left_ -= count;
            taken += count;
            if (chunk_left_ == 0) {
                state_ = State::data_cr;
            }
        } else if (take_framing_byte(data[taken])) {
            ++taken;
        }
    }
    return taken;
}

bool ChunkedBody::take_size_digit(int digit) {
    // Refused before it can overflow: a size this long is past any limit.
    if (chunk_left_ > (max_body_ - received_) / 16) {
        return false;
    }
    chunk_left_ = chunk_left_ * 16 + static_cast<uint64_t>(digit);
    // The allowance is max_body_ less the data of earlier chunks; with 100 left, size "64" (100)
    // passes and "65" (101) is refused.
    return chunk_left_ <= max_body_ - received_;
}

bool ChunkedBody::take_framing_byte(char c) {
    const auto refuse = [this](int status) {
        refusal_ = status;
        return false;
    };
    const auto go = [this](State next) {
        state_ = next;
        return true;
    };
    // Data bytes never reach here, so this bounds size lines, whitespace and extensions; the byte
    // past max_framing_ is refused with 400.
    if (++framing_ > max_framing_) {
        return refuse(400);
    }
    const bool space = is_space_or_tab(c);
    switch (state_) {
        case State::size_first:
        case State::size: {
            const int digit = hex_value(c);
            if (digit >= 0) {
                return take_size_digit(digit) ? go(State::size) : refuse(413);
            }
            // A size line must begin with a hexadecimal digit.
            if (state_ == State::size_first) {
                break;
            }
            if (c == ';') {
                return go(State::name_start);
            }
            if (space) {
                return go(State::space_before_extension);
            }
            if (c == '\r') {
                return go(State::size_lf);
            }
            break;
        }
        case State::space_before_extension:
        case State::space_after_value:
            if (space) {
                return true;
            }
            if (c == ';') {
                return go(State::name_start);
            }
            break;
        case State::name_start:
            if (space) {
                return true;
            }
            if (is_token_char(c)) {
                return go(State::name);
            }
            break;
        case State::name:
        case State::space_after_name:
            // After whitespace that follows a name, only whitespace, "=" or ";" may come.
            if (is_token_char(c) && state_ == State::name) {
                return true;
            }
            if (space) {
                return go(State::space_after_name);
            }
            if (c == '=') {
                return go(State::value_start);
            }
            if (c == ';') {
                return go(State::name_start);
            }
            // CR after trailing whitespace is refused here, as in the other whitespace states.
            if (c == '\r' && state_ == State::name) {
                return go(State::size_lf);
            }
            break;
        case State::value_start:
            if (space) {
                return true;
            }
            if (c == '"') {
                return go(State::quoted_value);
            }
            if (is_token_char(c)) {
                return go(State::token_value);
            }
            break;
        case State::quoted_value:
            if (c == '"') {
                return go(State::value_end);
            }
            if (c == '\\') {
                return go(State::quoted_pair);
            }
            if (is_quoted_text(c)) {
                return true;
            }
            break;
        case State::quoted_pair:
            if (is_quotable(c)) {
                return go(State::quoted_value);
            }
            break;
        case State::token_value:
        case State::value_end:
            // After a closing quote no token character may follow, so "a"b is refused.
            if (is_token_char(c) && state_ == State::token_value) {
                return true;
            }
            if (space) {
                return go(State::space_after_value);
            }
            if (c == ';') {
                return go(State::name_start);
            }
            if (c == '\r') {
                return go(State::size_lf);
            }
            break;
        case State::size_lf:
            if (c != '\n') {
                break;
            }
            // The size joins received_ only once its line ends, which keeps received_ at most
            // max_body_; size 0 is the last chunk, followed by CRLF alone.
            received_ += chunk_left_;
            return go(chunk_left_ == 0 ? State::last_cr : State::data);
        case State::data_cr:
            return c == '\r' ? go(State::data_lf) : refuse(400);
        case State::data_lf:
            return c == '\n' ? go(State::size_first) : refuse(400);
        case State::last_cr:
            return c == '\r' ? go(State::last_lf) : refuse(400);
        case State::last_lf:
            return c == '\n' ? go(State::done) : refuse(400);
        // take copies data itself and stops at done, so a byte here falls through to the refusal.
        case State::data:
        case State::done:
            break;
    }
    return refuse(400);
}

}  // namespace pelm::server
