#include "prover/server/chunked_body.hpp"

#include <algorithm>
#include <cctype>

#include "ethsnarks/src/utils.hpp"

namespace pelm::server {

namespace {

// Longest size line taken, extensions included: no real client sends more than a few bytes.
constexpr size_t kMaxSizeLine = 4096;

// The value of a hexadecimal digit, or -1 for any other character.
int hex_value(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) ? ethsnarks::char2int(c) : -1;
}

bool is_control(char c) {
    return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
}

}  // namespace

size_t ChunkedBody::take(const char* data, size_t size) {
    size_t taken = 0;
    while (taken < size && state_ != State::done && refusal_ == 0) {
        if (state_ == State::data) {
            const uint64_t count = std::min<uint64_t>(chunk_left_, size - taken);
            chunk_left_ -= count;
            taken += static_cast<size_t>(count);
            if (chunk_left_ == 0) {
                state_ = State::data_cr;
            }
        } else if (take_framing_byte(data[taken])) {
            ++taken;
        }
    }
    return taken;
}

bool ChunkedBody::take_framing_byte(char c) {
    const auto refuse = [this](int status) {
        refusal_ = status;
        return false;
    };
    const auto expect = [&](char wanted, State next) {
        if (c != wanted) {
            return refuse(400);
        }
        state_ = next;
        return true;
    };
    if (state_ == State::size_first || state_ == State::size || state_ == State::extension) {
        if (++line_length_ > kMaxSizeLine) {
            return refuse(400);
        }
    }
    switch (state_) {
        case State::size_first:
        case State::size: {
            const int digit = hex_value(c);
            if (digit >= 0) {
                // Refused before it can overflow: a size this long is past any limit.
                if (chunk_left_ > (max_body_ - received_) / 16) {
                    return refuse(413);
                }
                chunk_left_ = chunk_left_ * 16 + static_cast<uint64_t>(digit);
                if (chunk_left_ > max_body_ - received_) {
                    return refuse(413);
                }
                state_ = State::size;
                return true;
            }
            if (state_ == State::size_first) {
                return refuse(400);
            }
            if (c == '\r') {
                state_ = State::size_lf;
                return true;
            }
            if (c == ';' || c == ' ' || c == '\t') {
                state_ = State::extension;
                return true;
            }
            return refuse(400);
        }
        case State::extension:
            if (c == '\r') {
                state_ = State::size_lf;
                return true;
            }
            return is_control(c) ? refuse(400) : true;
        case State::size_lf:
            if (c != '\n') {
                return refuse(400);
            }
            line_length_ = 0;
            received_ += chunk_left_;
            state_ = chunk_left_ == 0 ? State::last_cr : State::data;
            return true;
        case State::data_cr:
            return expect('\r', State::data_lf);
        case State::data_lf:
            return expect('\n', State::size_first);
        case State::last_cr:
            return expect('\r', State::last_lf);
        case State::last_lf:
            return expect('\n', State::done);
        case State::data:
        case State::done:
            break;
    }
    return refuse(400);
}

}  // namespace pelm::server
