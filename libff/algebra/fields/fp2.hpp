#ifndef LIBFF_ALGEBRA_FIELDS_FP2_HPP_
#define LIBFF_ALGEBRA_FIELDS_FP2_HPP_

#include <gmp.h>

#include <cstddef>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"

namespace libff {

// An element c0 + c1*u of the quadratic extension F_p[u]/(u^2 - non_residue) of the prime field of
// `modulus`.
//
// Value type: two prime-field elements, trivially copyable, no heap; no operation allocates. Every
// operation returns a new value and leaves its operands unchanged, and reads only its operands and the
// class-wide constants below. Those constants are zero until the curve set-up writes them, once, before
// any thread computes; afterwards any number of threads may compute at once. Results computed before the
// set-up are meaningless.
template <mp_size_t n, const bigint<n>& modulus>
class Fp2_model {
  public:
    typedef Fp_model<n, modulus> my_Fp;

    // (p^2 - 1) / 2
    static bigint<2 * n> euler;
    // p^2 - 1 = 2^s * t with t odd
    static size_t s;
    static bigint<2 * n> t;
    static bigint<2 * n> t_minus_1_over_2;
    // u^2
    static my_Fp non_residue;
    // a quadratic non-residue of the extension and its t-th power
    static Fp2_model nqr;
    static Fp2_model nqr_to_t;
    // entry i = non_residue^((p^i - 1) / 2): the factor the p^i-power map puts on c1
    static my_Fp Frobenius_coeffs_c1[2];

    my_Fp c0;
    my_Fp c1;

    // Zero.
    constexpr Fp2_model() = default;
    constexpr Fp2_model(const my_Fp& c0_value, const my_Fp& c1_value) : c0(c0_value), c1(c1_value) {}

    static Fp2_model zero() { return Fp2_model(); }
    static Fp2_model one() { return Fp2_model(my_Fp::one(), my_Fp::zero()); }

    bool is_zero() const { return c0.is_zero() && c1.is_zero(); }
    bool operator==(const Fp2_model& other) const { return c0 == other.c0 && c1 == other.c1; }
    bool operator!=(const Fp2_model& other) const { return !(*this == other); }

    Fp2_model operator+(const Fp2_model& other) const { return Fp2_model(c0 + other.c0, c1 + other.c1); }
    Fp2_model operator-(const Fp2_model& other) const { return Fp2_model(c0 - other.c0, c1 - other.c1); }
    // Zero stays zero.
    Fp2_model operator-() const { return Fp2_model(-c0, -c1); }
    // Karatsuba: three prime-field products plus one with the non-residue.
    Fp2_model operator*(const Fp2_model& other) const;

    // The square by complex squaring (two prime-field products plus two with the non-residue).
    Fp2_model squared_complex() const;
    // The square; the same as squared_complex(), under the name generic exponentiation uses.
    Fp2_model squared() const { return squared_complex(); }

    // The inverse through the norm c0^2 - non_residue*c1^2: one prime-field inversion. Zero has no
    // inverse: inverting it ends the process ("!this->is_zero()").
    Fp2_model inverse() const;

    // The value raised to p^power (conjugation for odd powers).
    Fp2_model Frobenius_map(unsigned long power) const {
        return Fp2_model(c0, Frobenius_coeffs_c1[power % 2] * c1);
    }
};

// (k*e.c0, k*e.c1).
template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> operator*(const Fp_model<n, modulus>& k, const Fp2_model<n, modulus>& e) {
    return Fp2_model<n, modulus>(k * e.c0, k * e.c1);
}

template <mp_size_t n, const bigint<n>& modulus>
bigint<2 * n> Fp2_model<n, modulus>::euler;
template <mp_size_t n, const bigint<n>& modulus>
size_t Fp2_model<n, modulus>::s;
template <mp_size_t n, const bigint<n>& modulus>
bigint<2 * n> Fp2_model<n, modulus>::t;
template <mp_size_t n, const bigint<n>& modulus>
bigint<2 * n> Fp2_model<n, modulus>::t_minus_1_over_2;
template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp2_model<n, modulus>::non_residue;
template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp2_model<n, modulus>::nqr;
template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp2_model<n, modulus>::nqr_to_t;
template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp2_model<n, modulus>::Frobenius_coeffs_c1[2];

template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp2_model<n, modulus>::operator*(const Fp2_model& other) const {
    const my_Fp& a0 = c0;
    const my_Fp& a1 = c1;
    const my_Fp& b0 = other.c0;
    const my_Fp& b1 = other.c1;
    const my_Fp A = a0 * b0;
    const my_Fp B = a1 * b1;
    return Fp2_model(A + non_residue * B, (a0 + a1) * (b0 + b1) - A - B);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp2_model<n, modulus>::squared_complex() const {
    const my_Fp P = c0 * c1;
    return Fp2_model((c0 + c1) * (c0 + non_residue * c1) - P - non_residue * P, P + P);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp2_model<n, modulus>::inverse() const {
    const my_Fp t0 = c0.squared();
    const my_Fp t1 = c1.squared();
    const my_Fp t2 = t0 - non_residue * t1;
    const my_Fp t3 = t2.inverse();
    return Fp2_model(c0 * t3, -(c1 * t3));
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_FP2_HPP_
