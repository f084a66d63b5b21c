#ifndef LIBFF_ALGEBRA_FIELDS_FP_HPP_
#define LIBFF_ALGEBRA_FIELDS_FP_HPP_

#include <gmp.h>

#include <cstddef>
#include <ostream>
#include <type_traits>

#include "libff/algebra/fields/bigint.hpp"

namespace libff {

// How an instance computes its Montgomery product. Both give the same value.
enum class montgomery_reduction {
    // the full product with GMP's mpn layer, then word-by-word reduction on GMP limb primitives
    separate_mpn,
    // multiplication and reduction interleaved word by word, in plain 64-bit code
    interleaved_words,
};

// The product used by Fp_model<n, modulus>; a curve header specialises it for its modulus before the
// field type is used anywhere.
template <mp_size_t n, const bigint<n>& modulus>
struct fp_reduction_of {
    static constexpr montgomery_reduction kind = montgomery_reduction::separate_mpn;
};

// An element of the prime field of the odd modulus p held in the global `modulus` (p < 2^(64*n), top
// limb non-zero), in Montgomery form: mont_repr = x*R mod p with R = 2^(64*n), always 0 <= mont_repr < p,
// so equal elements have equal limbs.
//
// Value type: trivially copyable, 8*n bytes, no heap; arithmetic never allocates. Every operation is a
// function of its operands and of the class-wide constants below, so any number of threads may compute
// at once. The constants (and the modulus) are zero until the field set-up writes them, once, before any
// other thread uses the field; results computed before that are meaningless.
//
// Aliasing: every compound operator accepts its own object as the argument (x *= x, x -= x).
template <mp_size_t n, const bigint<n>& modulus>
class Fp_model {
  public:
    bigint<n> mont_repr;

    static constexpr mp_size_t num_limbs = n;
    // bit length of p
    static size_t num_bits;
    // -p^-1 mod 2^64
    static mp_limb_t inv;
    // R^2 mod p and R^3 mod p, plain integers
    static bigint<n> Rsquared;
    static bigint<n> Rcubed;
    // (p - 1) / 2
    static bigint<n> euler;
    // p - 1 = 2^s * t with t odd
    static size_t s;
    static bigint<n> t;
    static bigint<n> t_minus_1_over_2;
    static Fp_model multiplicative_generator;
    // multiplicative_generator^t, a primitive 2^s-th root of unity
    static Fp_model root_of_unity;
    // a quadratic non-residue, and its t-th power
    static Fp_model nqr;
    static Fp_model nqr_to_t;

    // Zero.
    constexpr Fp_model() = default;

    // x mod p. With is_unsigned, x is taken as the unsigned 64-bit number of the same bits
    // (-1 gives 2^64 - 1); otherwise negative x count from p (-1 gives p - 1).
    Fp_model(long x, bool is_unsigned = false);

    // b mod p for any b < 2^(64*n).
    Fp_model(const bigint<n>& b);

    // The canonical value, 0 <= v < p.
    bigint<n> as_bigint() const;
    // Limb 0 of the canonical value.
    unsigned long as_ulong() const;

    static Fp_model zero() { return Fp_model(); }
    // Recomputed on every call from Rsquared.
    static Fp_model one();
    // the element 2 (sequence domains)
    static Fp_model geometric_generator();
    // the element 1 (sequence domains)
    static Fp_model arithmetic_generator();
    static size_t size_in_bits() { return num_bits; }
    static size_t capacity() { return num_bits - 1; }

    // A uniformly random element drawn from a std::random_device opened for the call (rejection
    // sampling: the draw is repeated while the masked value is >= p). Throws what std::random_device
    // throws when no entropy source is available.
    static Fp_model random_element();

    Fp_model& operator+=(const Fp_model& other);
    Fp_model& operator-=(const Fp_model& other);
    Fp_model& operator*=(const Fp_model& other);
    Fp_model operator+(const Fp_model& other) const;
    Fp_model operator-(const Fp_model& other) const;
    Fp_model operator*(const Fp_model& other) const;
    // Zero stays zero.
    Fp_model operator-() const;
    Fp_model squared() const;

    // In place x := x^-1, returns *this. Variable time (extended gcd). Zero has no inverse: inverting
    // it is a fault of the caller and ends the process ("!this->is_zero()").
    Fp_model& invert();
    // An inverted copy; same contract as invert().
    Fp_model inverse() const;

    // x^e by square-and-multiply from the top bit; x^0 is one, zero included. Variable time.
    Fp_model operator^(unsigned long e) const;
    template <mp_size_t m>
    Fp_model operator^(const bigint<m>& e) const;

    // A square root y (y*y == *this) chosen by Tonelli-Shanks with nqr_to_t; zero gives zero. Throws
    // std::invalid_argument when the element is not a square. Variable time.
    Fp_model sqrt() const;

    bool operator==(const Fp_model& other) const { return mont_repr == other.mont_repr; }
    bool operator!=(const Fp_model& other) const { return !(*this == other); }
    bool is_zero() const { return mont_repr.is_zero(); }

    // mont_repr := mont_repr * b * R^-1 mod p, for any b < 2^(64*n); b may be this->mont_repr. The
    // primitive behind products and conversions.
    void mul_reduce(const bigint<n>& b);

    // The canonical value in decimal and "\n" on standard output.
    void print() const;

  private:
    void mul_reduce_separate(const bigint<n>& b);
    void mul_reduce_interleaved(const bigint<n>& b);
};

// Writes the canonical value as 8*n raw bytes, least significant limb first, each limb little-endian;
// nothing before or after. Not text.
template <mp_size_t n, const bigint<n>& modulus>
std::ostream& operator<<(std::ostream& out, const Fp_model<n, modulus>& x);

}  // namespace libff

#include "libff/algebra/fields/fp.tcc"

#endif  // LIBFF_ALGEBRA_FIELDS_FP_HPP_
