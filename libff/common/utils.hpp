#ifndef LIBFF_COMMON_UTILS_HPP_
#define LIBFF_COMMON_UTILS_HPP_

#include <cstddef>
#include <initializer_list>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace libff {

// A bit string; index 0 is the first bit.
typedef std::vector<bool> bit_vector;

// Smallest power of two >= n for 1 <= n <= 2^32; 0 for n = 0. Larger n are outside the contract.
size_t get_power_of_two(size_t n);

// Ceiling of the base-2 logarithm of n; 0 for n = 0 and n = 1.
size_t log2(size_t n);

// The low l bits of n in reverse order (bit 0 becomes bit l - 1).
size_t bitreverse(size_t n, size_t l);

// words.size() * wordsize bits: each word most significant bit first, words in list order. Allocates.
bit_vector int_list_to_bits(const std::initializer_list<unsigned long>& words, size_t wordsize);

// The w-bit two's complement of i; requires -2^(w-1) <= i < 2^(w-1) (else the process ends).
size_t to_twos_complement(int i, size_t w);

// The value of the w-bit two's complement i; requires i < 2^w (else the process ends).
int from_twos_complement(size_t i, size_t w);

// (x + y - 1) / y with truncating division; y must not be zero.
long long div_ceil(long long x, long long y);

bool is_little_endian();

// prefix followed by the printf-style formatting of the arguments, cut to 255 characters.
std::string FORMAT(const std::string& prefix, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes the bit count in decimal and "\n", then each bit as "0" or "1" and "\n".
void serialize_bit_vector(std::ostream& out, const bit_vector& v);

// Reads what serialize_bit_vector writes into v (resized to the count read). Throws std::runtime_error
// when the stream does not hold a count followed by that many 0/1 values.
void deserialize_bit_vector(std::istream& in, bit_vector& v);

}  // namespace libff

#endif  // LIBFF_COMMON_UTILS_HPP_
