/*
 * Small integer and bit helpers: rounding to powers of two, logarithms, bit reversal, two's
 * complement conversion, ceiling division, a byte-order check, string formatting, and a text
 * format for bit vectors that deserialize_bit_vector reads back from serialize_bit_vector.
 */
#include "libff/common/utils.hpp"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "libff/common/invariant.hpp"

namespace libff {

size_t get_power_of_two(size_t n) {
    // Decrementing first keeps exact powers unchanged; smearing the top bit down and adding one
    // rounds up: 5 becomes 4 (100b), then 111b, then 8.
    n--;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    n++;
    return n;
}

size_t log2(size_t n) {
    // Starting at 1 for non-powers turns the halving count into a ceiling: 5 halves twice, giving
    // 3.
    size_t r = ((n & (n - 1)) == 0 ? 0 : 1);
    while (n > 1) {
        n >>= 1;
        r++;
    }
    return r;
}

size_t bitreverse(size_t n, size_t l) {
    size_t r = 0;
    for (size_t k = 0; k < l; ++k) {
        // The first bit taken from n ends up highest: n = 1, l = 3 gives 4.
        r = (r << 1) | (n & 1);
        n >>= 1;
    }
    return r;
}

bit_vector int_list_to_bits(const std::initializer_list<unsigned long>& words, size_t wordsize) {
    bit_vector res(wordsize * words.size());
    size_t k = 0;
    for (const unsigned long word : words) {
        for (size_t j = 0; j < wordsize; ++j) {
            // Word 5 with wordsize 3 gives the bits 1, 0, 1.
            res[k * wordsize + j] = (word >> (wordsize - 1 - j)) & 1;
        }
        ++k;
    }
    return res;
}

size_t to_twos_complement(int i, size_t w) {
    enforce_invariant(i >= -(1l << (w - 1)), "i >= -(1l<<(w-1))");
    enforce_invariant(i < (1l << (w - 1)), "i < (1l<<(w-1))");
    // A negative i maps to i + 2^w: -1 with w = 4 gives 15.
    return (i >= 0) ? static_cast<size_t>(i) : static_cast<size_t>(i + (1l << w));
}

int from_twos_complement(size_t i, size_t w) {
    enforce_invariant(i < (1ul << w), "i < (1ul<<w)");
    // Values from 2^(w-1) upward are negative: 15 with w = 4 gives -1.
    return (i < (1ul << (w - 1))) ? static_cast<int>(i) : static_cast<int>(static_cast<long>(i) - (1l << w));
}

long long div_ceil(long long x, long long y) {
    return (x + (y - 1)) / y;
}

bool is_little_endian() {
    const uint64_t a = 0x12345678;
    unsigned char c;
    std::memcpy(&c, &a, 1);
    // Only a little-endian machine stores the constant's low-order byte first.
    return c == 0x78;
}

std::string FORMAT(const std::string& prefix, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return prefix + buffer;
}

void serialize_bit_vector(std::ostream& out, const bit_vector& v) {
    out << v.size() << "\n";
    for (const bool bit : v) {
        out << bit << "\n";
    }
}

void deserialize_bit_vector(std::istream& in, bit_vector& v) {
    size_t size;
    in >> size;
    if (!in) {
        throw std::runtime_error("libff::deserialize_bit_vector: cannot read the bit count");
    }
    // v is resized before any bit is read, so a failure leaves v at the new size holding only the
    // bits read so far.
    v.resize(size);
    for (size_t i = 0; i < size; ++i) {
        bool bit;
        in >> bit;
        if (!in) {
            throw std::runtime_error("libff::deserialize_bit_vector: cannot read bit " + std::to_string(i) +
                                     " of " + std::to_string(size));
        }
        v[i] = bit;
    }
}

}  // namespace libff
