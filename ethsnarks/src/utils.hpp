#ifndef ETHSNARKS_UTILS_HPP_
#define ETHSNARKS_UTILS_HPP_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

// Conversions between field elements, bits, bytes and variables, in the bit orders the whole system
// shares: a field element as variables or bits is least significant bit first; bits become bytes in groups
// of 8, the first bit of a group the most significant; bytes become a field element in an explicit order,
// reduced modulo r. None of these lock anything; protoboard values go through `val`, so on a protoboard
// with per-thread values they are the calling thread's.

namespace ethsnarks {

/// Σ coeff · value over the terms of `lc`, from zero, on `pb` (the calling thread's values on a
/// protoboard with per-thread values).
FieldT lc_val(const ProtoboardT& pb, const libsnark::linear_combination<FieldT>& lc);

/// n fresh variables in index order, each with value 0. The annotation is ignored.
VariableArrayT make_var_array(ProtoboardT& pb, size_t n, const std::string& annotation);

/// One fresh variable with value 0, for allocation in constructor initialiser lists. The annotation is
/// ignored.
VariableT make_variable(ProtoboardT& pb, const std::string& annotation);

/// bits.size() fresh variables holding the given bits as values; no constraint is added.
VariableArrayT VariableArray_from_bits(ProtoboardT& pb, const std::vector<bool>& bits,
                                       const std::string& annotation);

/// The concatenation of the arrays in order (the same variables, none new).
VariableArrayT flatten(const std::vector<VariableArrayT>& arrays);

/// The integer of the n bytes at p, first byte most significant, reduced modulo r. n is at most 32
/// (process-ending check: callers hand over digests of fixed size).
FieldT bytes_to_FieldT_bigendian(const uint8_t* p, size_t n);

/// As bytes_to_FieldT_bigendian with the first byte least significant.
FieldT bytes_to_FieldT_littleendian(const uint8_t* p, size_t n);

/// True exactly when 1 ≤ x ≤ (r − 1)/2, i.e. when x's canonical value is below that of −x.
bool is_negative(const FieldT& x);

/// 8·n bits: byte k gives bits 8k..8k+7, from its most significant bit down.
std::vector<bool> bytes_to_bv(const uint8_t* p, size_t n);

/// bits.size() / wordsize words; word k is bits k·wordsize.. read most significant bit first. Trailing
/// bits that do not fill a word are ignored. wordsize lies in 1..64 (process-ending check).
std::vector<unsigned long> bit_list_to_ints(std::vector<bool> bits, size_t wordsize);

/// Writes bits.size() / 8 bytes to out (room for that many is the caller's), each group of 8 bits most
/// significant first; a tail of 1 to 7 bits is dropped.
void bv_to_bytes(const std::vector<bool>& bits, uint8_t* out);

/// As many bits as `sizes` add up to, all 0 at first; value i is written in the next sizes[i] bits, most
/// significant first (bits above 64 of a wider field are 0). Values without a size, or sizes without a
/// value, write nothing.
std::vector<bool> int_list_to_bits(const std::initializer_list<unsigned long>& values,
                                   const std::initializer_list<unsigned long>& sizes);

/// The message-padding rule of SHA-256 over the message variables `in_bits` (n bits, a positive
/// multiple of 8; process-ending check), cut into blocks of `block_size` (at least 1) entries: message,
/// a single 1 bit, zeros, and the 64-bit message length most significant bit first in the last 64
/// positions. Each padding position is a fresh variable with its value set and fixed by one constraint
/// var · 1 = bit (first the 1 bit and the zeros in position order, then the 64 length bits).
const std::vector<VariableArrayT> bits2blocks_padded(ProtoboardT& pb, const VariableArrayT& in_bits,
                                                     size_t block_size);

/// The value of one hexadecimal digit ('0'-'9', 'a'-'f', 'A'-'F'); throws std::invalid_argument
/// ("Invalid hex") for any other character.
int char2int(char c);

/// Reads text (optionally prefixed "0x") as n bytes, high digit first, into out. False, with nothing
/// written, when the text is shorter than 2 characters or does not hold exactly 2n digits after the
/// prefix. Throws std::invalid_argument ("Invalid hex") at a non-hex digit, after writing the bytes before
/// it.
bool hex_to_bytes(const char* text, uint8_t* out, size_t n);

/// Writes "prefix: " and the bits as digits to standard output, a blank after each bit whose index is a
/// positive multiple of 8, then a newline.
void print_bv(const char* prefix, const std::vector<bool>& bits);

/// Writes "prefix: " and the bytes as upper-case hex pairs to standard output, then a newline.
void print_bytes(const char* prefix, size_t n, const uint8_t* data);

/// Does nothing; kept for callers that dump constraints while debugging.
void dump_pb_r1cs_constraints(const ProtoboardT& pb);

}  // namespace ethsnarks

#endif  // ETHSNARKS_UTILS_HPP_
