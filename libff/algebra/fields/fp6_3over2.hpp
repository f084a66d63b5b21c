#ifndef LIBFF_ALGEBRA_FIELDS_FP6_3OVER2_HPP_
#define LIBFF_ALGEBRA_FIELDS_FP6_3OVER2_HPP_

#include <gmp.h>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"
#include "libff/algebra/fields/fp2.hpp"

namespace libff {

// An element c0 + c1*v + c2*v^2 of the sextic extension F_p^2[v]/(v^3 - non_residue) over the quadratic
// extension of the prime field of `modulus`.
//
// Value type: three quadratic-extension elements, trivially copyable, no heap; no operation allocates.
// Operations return new values, leave their operands unchanged and read only their operands and the
// class-wide constants below, which are zero until the curve set-up writes them once before any thread
// computes; afterwards any number of threads may compute at once.
template <mp_size_t n, const bigint<n>& modulus>
class Fp6_3over2_model {
  public:
    typedef Fp_model<n, modulus> my_Fp;
    typedef Fp2_model<n, modulus> my_Fp2;

    // v^3
    static my_Fp2 non_residue;
    // entry i = non_residue^((p^i - 1) / 3) and non_residue^((2 p^i - 2) / 3): the factors the p^i-power
    // map puts on c1 and c2
    static my_Fp2 Frobenius_coeffs_c1[6];
    static my_Fp2 Frobenius_coeffs_c2[6];

    my_Fp2 c0;
    my_Fp2 c1;
    my_Fp2 c2;

    // Zero.
    constexpr Fp6_3over2_model() = default;
    constexpr Fp6_3over2_model(const my_Fp2& c0_value, const my_Fp2& c1_value, const my_Fp2& c2_value)
        : c0(c0_value), c1(c1_value), c2(c2_value) {}

    static Fp6_3over2_model zero() { return Fp6_3over2_model(); }
    static Fp6_3over2_model one() { return Fp6_3over2_model(my_Fp2::one(), my_Fp2::zero(), my_Fp2::zero()); }

    // non_residue * e: a full quadratic-extension product.
    static my_Fp2 mul_by_non_residue(const my_Fp2& e) { return non_residue * e; }

    bool is_zero() const { return c0.is_zero() && c1.is_zero() && c2.is_zero(); }
    bool operator==(const Fp6_3over2_model& other) const {
        return c0 == other.c0 && c1 == other.c1 && c2 == other.c2;
    }
    bool operator!=(const Fp6_3over2_model& other) const { return !(*this == other); }

    Fp6_3over2_model operator+(const Fp6_3over2_model& other) const {
        return Fp6_3over2_model(c0 + other.c0, c1 + other.c1, c2 + other.c2);
    }
    Fp6_3over2_model operator-(const Fp6_3over2_model& other) const {
        return Fp6_3over2_model(c0 - other.c0, c1 - other.c1, c2 - other.c2);
    }
    Fp6_3over2_model operator-() const { return Fp6_3over2_model(-c0, -c1, -c2); }
    // Karatsuba over the three coefficients: six quadratic-extension products plus two by the non-residue.
    Fp6_3over2_model operator*(const Fp6_3over2_model& other) const;
    // The CH-SQR2 squaring of Chung and Hasan.
    Fp6_3over2_model squared() const;
    // One quadratic-extension inversion. Zero has no inverse: inverting it ends the process
    // ("!this->is_zero()").
    Fp6_3over2_model inverse() const;
    // The value raised to p^power.
    Fp6_3over2_model Frobenius_map(unsigned long power) const {
        return Fp6_3over2_model(c0.Frobenius_map(power),
                                Frobenius_coeffs_c1[power % 6] * c1.Frobenius_map(power),
                                Frobenius_coeffs_c2[power % 6] * c2.Frobenius_map(power));
    }
};

// (k*e.c0, k*e.c1, k*e.c2).
template <mp_size_t n, const bigint<n>& modulus>
Fp6_3over2_model<n, modulus> operator*(const Fp2_model<n, modulus>& k,
                                       const Fp6_3over2_model<n, modulus>& e) {
    return Fp6_3over2_model<n, modulus>(k * e.c0, k * e.c1, k * e.c2);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp6_3over2_model<n, modulus>::non_residue;
template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp6_3over2_model<n, modulus>::Frobenius_coeffs_c1[6];
template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp6_3over2_model<n, modulus>::Frobenius_coeffs_c2[6];

template <mp_size_t n, const bigint<n>& modulus>
Fp6_3over2_model<n, modulus> Fp6_3over2_model<n, modulus>::operator*(const Fp6_3over2_model& other) const {
    const my_Fp2& a0 = c0;
    const my_Fp2& a1 = c1;
    const my_Fp2& a2 = c2;
    const my_Fp2& b0 = other.c0;
    const my_Fp2& b1 = other.c1;
    const my_Fp2& b2 = other.c2;
    const my_Fp2 A = a0 * b0;
    const my_Fp2 B = a1 * b1;
    const my_Fp2 C = a2 * b2;
    return Fp6_3over2_model(A + mul_by_non_residue((a1 + a2) * (b1 + b2) - B - C),
                            (a0 + a1) * (b0 + b1) - A - B + mul_by_non_residue(C),
                            (a0 + a2) * (b0 + b2) - A + B - C);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp6_3over2_model<n, modulus> Fp6_3over2_model<n, modulus>::squared() const {
    const my_Fp2 s0 = c0.squared_complex();
    const my_Fp2 a0a1 = c0 * c1;
    const my_Fp2 s1 = a0a1 + a0a1;
    const my_Fp2 s2 = (c0 - c1 + c2).squared_complex();
    const my_Fp2 a1a2 = c1 * c2;
    const my_Fp2 s3 = a1a2 + a1a2;
    const my_Fp2 s4 = c2.squared_complex();
    return Fp6_3over2_model(s0 + mul_by_non_residue(s3), s1 + mul_by_non_residue(s4), s1 + s2 + s3 - s0 - s4);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp6_3over2_model<n, modulus> Fp6_3over2_model<n, modulus>::inverse() const {
    const my_Fp2 t0 = c0.squared_complex();
    const my_Fp2 t1 = c1.squared_complex();
    const my_Fp2 t2 = c2.squared_complex();
    const my_Fp2 t3 = c0 * c1;
    const my_Fp2 t4 = c0 * c2;
    const my_Fp2 t5 = c1 * c2;
    const my_Fp2 d0 = t0 - mul_by_non_residue(t5);
    const my_Fp2 d1 = mul_by_non_residue(t2) - t3;
    const my_Fp2 d2 = t1 - t4;
    const my_Fp2 t6 = (c0 * d0 + mul_by_non_residue(c2 * d1 + c1 * d2)).inverse();
    return Fp6_3over2_model(t6 * d0, t6 * d1, t6 * d2);
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_FP6_3OVER2_HPP_
