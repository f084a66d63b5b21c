#ifndef LIBFF_COMMON_CHECKED_STREAM_HPP_
#define LIBFF_COMMON_CHECKED_STREAM_HPP_

#include <cstddef>
#include <cstdint>
#include <ios>
#include <istream>
#include <ostream>

namespace libff {

// Building blocks of the key-file readers and writers, which take their input from outside and so check
// everything they read.

// Runs a stream reader's body; whatever the body throws also leaves the stream in its fail state before
// it propagates, so callers that test only the stream see the failure too.
template <class Body>
std::istream& guarded(std::istream& in, Body&& body) {
    try {
        body();
    } catch (...) {
        in.setstate(std::ios_base::failbit);
        throw;
    }
    return in;
}

// Writes n in decimal and a line end.
void write_decimal_line(std::ostream& out, uint64_t n);

// Reads what write_decimal_line writes: white space, decimal digits, then the one byte after them (the
// line end), which is consumed whatever it is. The digits are parsed here rather than by the stream's
// number input, so that neither the stream's base flags nor a sign can change what a line means. Throws
// std::runtime_error with the bare reason (no digits, more than 64 bits, the stream ending).
uint64_t read_decimal_line(std::istream& in);

// Room to reserve for `count` entries of at least `entry_bytes` (> 0) bytes each: all of them when the
// stream can tell that the bytes it has left hold that many, which makes one allocation per list of a
// genuine file; otherwise a bounded guess, the list growing as its entries arrive. A damaged count never
// reserves memory that the stream cannot fill. Called on a good stream, which it leaves good and at the
// same position.
size_t room_for(std::istream& in, uint64_t count, size_t entry_bytes);

}  // namespace libff

#endif  // LIBFF_COMMON_CHECKED_STREAM_HPP_
