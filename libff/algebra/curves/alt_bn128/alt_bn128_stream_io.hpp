#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_STREAM_IO_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_STREAM_IO_HPP_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace libff {

// The raw building blocks of the reference curve's key-file layout: a coordinate is the 32 bytes of its
// Montgomery form (four 64-bit limbs, least significant first, each little-endian), an F_q^2 coordinate
// is c0 then c1. The readers check what they read, because key files come from outside: every failure
// throws std::runtime_error naming `what` (the record being read) and the fault, never yields a value.
namespace alt_bn128_stream {

constexpr size_t fq_bytes = 32;

void write_fq(std::ostream& out, const alt_bn128_Fq& x);
void write_fq2(std::ostream& out, const alt_bn128_Fq2& x);

// Reads 32 bytes; throws when the stream ends or fails first, or when the limbs are not below q.
alt_bn128_Fq read_fq(std::istream& in, const char* what);
alt_bn128_Fq2 read_fq2(std::istream& in, const char* what);

// The zero flag of a point, extracted as one character by formatted input (white space before it is
// skipped as the stream's flags say): true for '1' (the zero point), false for '0'. Throws for anything
// else or when the stream fails.
bool read_zero_flag(std::istream& in, const char* what);

// One raw character that must be '\n'; throws otherwise.
void read_newline(std::istream& in, const char* what);

// A decimal count of records of at least record_bytes each, extracted by formatted input. Throws when
// the extraction fails or when the bytes left in the stream (where it can tell, by seeking) cannot hold
// that many records.
uint64_t read_count(std::istream& in, size_t record_bytes, const char* what);

// How many of count records to reserve room for up front: all of them when the stream vouched for them
// (seekable), a bounded number otherwise, so that a hostile count cannot make one huge allocation.
size_t reservation_for(std::istream& in, uint64_t count);

}  // namespace alt_bn128_stream

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_STREAM_IO_HPP_
