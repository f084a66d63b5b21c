/*
 * Reads and writes the key-file building blocks: 32-byte coordinates, their F_q^2 pairs, zero
 * flags, newline separators and record counts. Every reader fails through fail, so a caller gets
 * either a checked value or a std::runtime_error naming the record and the fault. remaining_bytes
 * measures a seekable stream so that read_count can reject counts the stream cannot hold and
 * reservation_for can trust a count it has measured.
 */
#include "libff/algebra/curves/alt_bn128/alt_bn128_stream_io.hpp"

#include <gmp.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace libff {

namespace alt_bn128_stream {

namespace {

[[noreturn]] void fail(const char* what, const std::string& fault) {
    // The message reads "what: fault"; [[noreturn]] lets callers go on as if the check had passed.
    throw std::runtime_error(std::string(what) + ": " + fault);
}

// The number of bytes between the read position and the end, or -1 when the stream cannot seek.
std::streamoff remaining_bytes(std::istream& in) {
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1)) {
        // Clearing failbit after a failed tellg keeps the stream readable, since an unseekable
        // stream is not itself an error.
        in.clear(in.rdstate() & ~std::ios::failbit);
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    // The read position is restored before checking, so the next read starts where it would have.
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || !in) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        in.seekg(here);
        return -1;
    }
    // For a 1000-byte file read up to byte 200 this returns 800.
    return end - here;
}

// Bounded reservations for streams that cannot tell their length: 4096 records at a time is enough to
// avoid most reallocations of real key files without trusting the count.
constexpr size_t unverified_reservation = 4096;

}  // namespace

void write_fq(std::ostream& out, const alt_bn128_Fq& x) {
    char bytes[fq_bytes];
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 8; ++j) {
            // Each 64-bit limb goes out least significant byte first; a limb of 0x0102 gives bytes
            // 0x02, 0x01 and then six zeros.
            bytes[8 * i + j] = static_cast<char>(x.mont_repr.data[i] >> (8 * j));
        }
    }
    out.write(bytes, sizeof bytes);
}

void write_fq2(std::ostream& out, const alt_bn128_Fq2& x) {
    write_fq(out, x.c0);
    write_fq(out, x.c1);
}

alt_bn128_Fq read_fq(std::istream& in, const char* what) {
    unsigned char bytes[fq_bytes];
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    // A short read sets failbit, and both tests are made so that no partial coordinate is ever
    // assembled.
    if (in.gcount() != static_cast<std::streamsize>(sizeof bytes) || !in) {
        fail(what, "the stream ends inside a coordinate");
    }
    alt_bn128_Fq x;
    for (size_t i = 0; i < 4; ++i) {
        mp_limb_t limb = 0;
        for (size_t j = 0; j < 8; ++j) {
            limb |= static_cast<mp_limb_t>(bytes[8 * i + j]) << (8 * j);
        }
        x.mont_repr.data[i] = limb;
    }
    // Rejecting limbs at or above the modulus means every accepted value is a reduced Montgomery
    // residue.
    if (mpn_cmp(x.mont_repr.data, alt_bn128_modulus_q.data, 4) >= 0) {
        fail(what, "a coordinate is not below the field modulus");
    }
    return x;
}

alt_bn128_Fq2 read_fq2(std::istream& in, const char* what) {
    const alt_bn128_Fq c0 = read_fq(in, what);
    const alt_bn128_Fq c1 = read_fq(in, what);
    return alt_bn128_Fq2(c0, c1);
}

bool read_zero_flag(std::istream& in, const char* what) {
    char flag = 0;
    // Formatted extraction skips leading white space as the stream's flags say, so the flag need
    // not be the very next byte.
    if (!(in >> flag)) {
        fail(what, "the stream ends before the zero flag");
    }
    if (flag != '0' && flag != '1') {
        fail(what, std::string("the zero flag is neither '0' nor '1' but byte ") +
                       std::to_string(static_cast<unsigned char>(flag)));
    }
    return flag == '1';
}

void read_newline(std::istream& in, const char* what) {
    // get() returns an int, so end of stream is told apart from any byte value.
    const int c = in.get();
    if (c == std::istream::traits_type::eof()) {
        fail(what, "the stream ends before a line separator");
    }
    if (c != '\n') {
        fail(what, "expected a line separator, found byte " + std::to_string(c));
    }
}

uint64_t read_count(std::istream& in, size_t record_bytes, const char* what) {
    uint64_t count = 0;
    if (!(in >> count)) {
        fail(what, "the record count is missing or not a decimal number");
    }
    const std::streamoff remaining = remaining_bytes(in);
    // Dividing the remaining bytes rather than multiplying the count cannot overflow; with 400
    // bytes left and 192-byte records, at most 2 records pass and a count of 3 fails.
    if (remaining >= 0 && count > static_cast<uint64_t>(remaining) / record_bytes) {
        fail(what, "the record count " + std::to_string(count) + " needs more bytes than the stream holds");
    }
    return count;
}

size_t reservation_for(std::istream& in, uint64_t count) {
    // On a seekable stream read_count has already bounded the count by the bytes left, so the
    // whole count is reserved.
    if (remaining_bytes(in) >= 0) {
        return static_cast<size_t>(count);
    }
    return static_cast<size_t>(std::min<uint64_t>(count, unverified_reservation));
}

}  // namespace alt_bn128_stream

}  // namespace libff
