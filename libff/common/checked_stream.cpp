/*
 * Writes and reads decimal lines and estimates how much to reserve for lists read from streams.
 */
#include "libff/common/checked_stream.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace libff {

namespace {

// Room reserved ahead of a list read from a stream that cannot tell its length.
constexpr uint64_t kReservedRecords = uint64_t{1} << 16;

}  // namespace

void write_decimal_line(std::ostream& out, uint64_t n) {
    const std::string text = std::to_string(n) + "\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

uint64_t read_decimal_line(std::istream& in) {
    in >> std::ws;
    uint64_t n = 0;
    size_t digits = 0;
    for (int c = in.peek(); c >= '0' && c <= '9'; c = in.peek()) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // n * 10 + digit fits exactly when n <= (max - digit) / 10. n = 1844674407370955161 passes
        // with digit 5, giving the maximum, and throws with digit 6.
        if (n > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            throw std::runtime_error("the number does not fit in 64 bits");
        }
        n = n * 10 + digit;
        ++digits;
        in.get();
    }
    if (digits == 0) {
        throw std::runtime_error(in ? "no decimal number where one is expected"
                                    : "the stream ended before the number");
    }
    if (in.get() == std::char_traits<char>::eof()) {
        throw std::runtime_error("the stream ended right after the number");
    }
    return n;
}

size_t room_for(std::istream& in, uint64_t count, size_t entry_bytes) {
    uint64_t fits = kReservedRecords;
    const std::streampos here = in.tellg();
    // A position of -1 means the stream cannot seek, as on a pipe; the guess of 65536 entries then
    // stays.
    if (here != std::streampos(-1)) {
        in.seekg(0, std::ios::end);
        const std::streampos end = in.tellg();
        // Clears any flags the seek to the end may have set before going back to the saved
        // position.
        in.clear();
        in.seekg(here);
        if (end != std::streampos(-1) && end >= here) {
            // For example, 1000 bytes left with 32-byte entries allow 31, however large the count.
            fits = static_cast<uint64_t>(end - here) / entry_bytes;
        }
    }
    return static_cast<size_t>(std::min(count, fits));
}

}  // namespace libff
