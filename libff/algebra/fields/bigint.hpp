#ifndef LIBFF_ALGEBRA_FIELDS_BIGINT_HPP_
#define LIBFF_ALGEBRA_FIELDS_BIGINT_HPP_

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "libff/common/invariant.hpp"

namespace libff {

static_assert(sizeof(mp_limb_t) == 8, "the fields assume 64-bit GMP limbs");

// An unsigned integer 0 <= v < 2^(64*n) of n 64-bit limbs, least significant limb first. A plain value:
// trivially copyable, no heap; default-constructed it is zero. Thread-safe as any value is.
template <mp_size_t n>
class bigint {
  public:
    static_assert(n > 0, "a bigint has at least one limb");

    mp_limb_t data[n] = {};

    constexpr bigint() = default;

    // x in limb 0, every other limb zero.
    explicit bigint(unsigned long x);

    // The integer written in decimal in s: digits '0'..'9' only, leading zeros allowed. Meant for text
    // from outside (witnesses, proofs): throws std::invalid_argument for a null or empty text, any other
    // character, or a value of 2^(64*n) or more. Never writes beyond the n limbs; allocates nothing
    // unless it throws.
    explicit bigint(const char* s);

    // The GMP integer z, which our callers guarantee to satisfy 0 <= z < 2^(64*n); anything else is a
    // broken invariant and ends the process ("mpz_sgn(k) == 0").
    explicit bigint(const mpz_t z);

    bool operator==(const bigint& other) const;
    bool operator!=(const bigint& other) const { return !(*this == other); }

    bool is_zero() const;
    // 1 + index of the highest set bit; 0 for zero.
    size_t num_bits() const;
    static constexpr size_t max_bits() { return 64 * static_cast<size_t>(n); }
    // Bit i of the value; false for i >= max_bits().
    bool test_bit(size_t i) const;
    unsigned long as_ulong() const { return data[0]; }

    // Sets r (already initialised by the caller) to the value.
    void to_mpz(mpz_t r) const;

    // Overwrites the value with 64*n fresh bits from a std::random_device opened for this call.
    // Throws what std::random_device throws when no entropy source is available.
    bigint& randomize();

  private:
    [[noreturn]] static void throw_too_large();
};

template <mp_size_t n>
bigint<n>::bigint(unsigned long x) {
    data[0] = x;
}

template <mp_size_t n>
bigint<n>::bigint(const char* s) {
    if (s == nullptr || *s == '\0') {
        throw std::invalid_argument("libff::bigint: empty decimal text");
    }
    const size_t length = std::strlen(s);
    for (size_t i = 0; i < length; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            throw std::invalid_argument(
                "libff::bigint: decimal text has a character other than a digit at "
                "position " +
                std::to_string(i));
        }
    }
    size_t first = 0;
    while (first < length && s[first] == '0') {
        ++first;
    }
    const size_t digits = length - first;
    if (digits == 0) {
        return;
    }
    // 10^(20*n) > 2^(64*n), so any longer text (leading zeros aside) cannot fit in n limbs.
    constexpr size_t max_digits = 20 * static_cast<size_t>(n);
    if (digits > max_digits) {
        throw_too_large();
    }
    unsigned char digit_values[max_digits];
    for (size_t i = 0; i < digits; ++i) {
        digit_values[i] = static_cast<unsigned char>(s[first + i] - '0');
    }
    // mpn_set_str needs room for the largest number of that many digits plus one limb:
    // 20*n digits take at most 1.04*n + 1 limbs.
    mp_limb_t scratch[n + n / 4 + 4];
    mp_size_t limbs = mpn_set_str(scratch, digit_values, digits, 10);
    while (limbs > 0 && scratch[limbs - 1] == 0) {
        --limbs;
    }
    if (limbs > n) {
        throw_too_large();
    }
    for (mp_size_t i = 0; i < limbs; ++i) {
        data[i] = scratch[i];
    }
}

template <mp_size_t n>
void bigint<n>::throw_too_large() {
    throw std::invalid_argument("libff::bigint: decimal value does not fit in " + std::to_string(max_bits()) +
                                " bits");
}

template <mp_size_t n>
bigint<n>::bigint(const mpz_t z) {
    mpz_t k;
    mpz_init_set(k, z);
    for (mp_size_t i = 0; i < n; ++i) {
        data[i] = mpz_get_ui(k);
        mpz_fdiv_q_2exp(k, k, 64);
    }
    const bool fits = mpz_sgn(k) == 0;
    mpz_clear(k);
    enforce_invariant(fits, "mpz_sgn(k) == 0");
}

template <mp_size_t n>
bool bigint<n>::operator==(const bigint& other) const {
    return mpn_cmp(data, other.data, n) == 0;
}

template <mp_size_t n>
bool bigint<n>::is_zero() const {
    for (mp_size_t i = 0; i < n; ++i) {
        if (data[i] != 0) {
            return false;
        }
    }
    return true;
}

template <mp_size_t n>
size_t bigint<n>::num_bits() const {
    for (mp_size_t i = n - 1; i >= 0; --i) {
        if (data[i] != 0) {
            return 64 * static_cast<size_t>(i) + 64 - static_cast<size_t>(__builtin_clzl(data[i]));
        }
    }
    return 0;
}

template <mp_size_t n>
bool bigint<n>::test_bit(size_t i) const {
    if (i >= max_bits()) {
        return false;
    }
    return (data[i / 64] >> (i % 64)) & 1;
}

template <mp_size_t n>
void bigint<n>::to_mpz(mpz_t r) const {
    mpz_set_ui(r, 0);
    for (mp_size_t i = n - 1; i >= 0; --i) {
        mpz_mul_2exp(r, r, 64);
        mpz_add_ui(r, r, data[i]);
    }
}

template <mp_size_t n>
bigint<n>& bigint<n>::randomize() {
    std::random_device device("default");
    for (mp_size_t i = 0; i < n; ++i) {
        const uint64_t low = static_cast<uint32_t>(device());
        const uint64_t high = static_cast<uint32_t>(device());
        data[i] = low | (high << 32);
    }
    return *this;
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_BIGINT_HPP_
