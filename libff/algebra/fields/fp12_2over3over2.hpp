#ifndef LIBFF_ALGEBRA_FIELDS_FP12_2OVER3OVER2_HPP_
#define LIBFF_ALGEBRA_FIELDS_FP12_2OVER3OVER2_HPP_

#include <gmp.h>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"
#include "libff/algebra/fields/fp2.hpp"
#include "libff/algebra/fields/fp6_3over2.hpp"

namespace libff {

// An element c0 + c1*w of the twelfth-degree extension F_p^6[w]/(w^2 - v) over the sextic extension of
// the prime field of `modulus`; the pairing's values live here. Its six quadratic-extension coefficients
// in storage order (c0.c0, c0.c1, c0.c2, c1.c0, c1.c1, c1.c2) stand for 1, v, v^2, w, v*w, v^2*w.
//
// Value type: two sextic elements, trivially copyable, no heap; no operation allocates. Operations return
// new values, leave their operands unchanged and read only their operands and the class-wide constants
// below, which are zero until the curve set-up writes them once before any thread computes; afterwards
// any number of threads may compute at once.
template <mp_size_t n, const bigint<n>& modulus>
class Fp12_2over3over2_model {
  public:
    typedef Fp_model<n, modulus> my_Fp;
    typedef Fp2_model<n, modulus> my_Fp2;
    typedef Fp6_3over2_model<n, modulus> my_Fp6;

    // w^6 = v^3
    static my_Fp2 non_residue;
    // entry i = non_residue^((p^i - 1) / 6): the factor the p^i-power map puts on c1
    static my_Fp2 Frobenius_coeffs_c1[12];

    my_Fp6 c0;
    my_Fp6 c1;

    // Zero.
    constexpr Fp12_2over3over2_model() = default;
    constexpr Fp12_2over3over2_model(const my_Fp6& c0_value, const my_Fp6& c1_value)
        : c0(c0_value), c1(c1_value) {}

    static Fp12_2over3over2_model zero() { return Fp12_2over3over2_model(); }
    static Fp12_2over3over2_model one() { return Fp12_2over3over2_model(my_Fp6::one(), my_Fp6::zero()); }

    // e*v = e*w^2 = (non_residue*e.c2, e.c0, e.c1).
    static my_Fp6 mul_by_non_residue(const my_Fp6& e) { return my_Fp6(non_residue * e.c2, e.c0, e.c1); }

    bool is_zero() const { return c0.is_zero() && c1.is_zero(); }
    bool operator==(const Fp12_2over3over2_model& other) const { return c0 == other.c0 && c1 == other.c1; }
    bool operator!=(const Fp12_2over3over2_model& other) const { return !(*this == other); }

    // Karatsuba over the two halves.
    Fp12_2over3over2_model operator*(const Fp12_2over3over2_model& other) const;
    // The square by complex squaring over the two halves.
    Fp12_2over3over2_model squared_complex() const;
    // The square; the same as squared_complex(), under the name generic exponentiation uses.
    Fp12_2over3over2_model squared() const { return squared_complex(); }
    // One sextic inversion. Zero has no inverse: inverting it ends the process ("!this->is_zero()").
    Fp12_2over3over2_model inverse() const;
    // (c0, -c1): the inverse of an element of norm one (the cyclotomic subgroup).
    Fp12_2over3over2_model conjugate() const { return Fp12_2over3over2_model(c0, -c1); }

    // The square of an element of the cyclotomic subgroup (order dividing p^4 - p^2 + 1), by the
    // compressed formulas of Granger and Scott; for any other element the result is defined but is not
    // its square.
    Fp12_2over3over2_model cyclotomic_squared() const;

    // The product with the sparse element a + c*v^2 + b*v*w, whose c0 is (a, 0, c) and whose c1 is
    // (0, b, 0): the way a line of the Miller loop enters its value.
    Fp12_2over3over2_model mul_by_024(const my_Fp2& a, const my_Fp2& b, const my_Fp2& c) const;

    // The value raised to p^power.
    Fp12_2over3over2_model Frobenius_map(unsigned long power) const {
        return Fp12_2over3over2_model(c0.Frobenius_map(power),
                                      Frobenius_coeffs_c1[power % 12] * c1.Frobenius_map(power));
    }
};

template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::non_residue;
template <mp_size_t n, const bigint<n>& modulus>
Fp2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::Frobenius_coeffs_c1[12];

template <mp_size_t n, const bigint<n>& modulus>
Fp12_2over3over2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::operator*(
    const Fp12_2over3over2_model& other) const {
    const my_Fp6 A = c0 * other.c0;
    const my_Fp6 B = c1 * other.c1;
    return Fp12_2over3over2_model(A + mul_by_non_residue(B), (c0 + c1) * (other.c0 + other.c1) - A - B);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp12_2over3over2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::squared_complex() const {
    const my_Fp6 P = c0 * c1;
    return Fp12_2over3over2_model((c0 + c1) * (c0 + mul_by_non_residue(c1)) - P - mul_by_non_residue(P),
                                  P + P);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp12_2over3over2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::inverse() const {
    const my_Fp6 t0 = c0.squared();
    const my_Fp6 t1 = c1.squared();
    const my_Fp6 t2 = t0 - mul_by_non_residue(t1);
    const my_Fp6 t3 = t2.inverse();
    return Fp12_2over3over2_model(c0 * t3, -(c1 * t3));
}

template <mp_size_t n, const bigint<n>& modulus>
Fp12_2over3over2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::cyclotomic_squared() const {
    // The element is a cubic extension of F_p^4 = F_p^2[y]/(y^2 - non_residue); the squares of the three
    // F_p^4 coefficients give the whole square on the cyclotomic subgroup.
    my_Fp2 z0 = c0.c0;
    my_Fp2 z4 = c0.c1;
    my_Fp2 z3 = c0.c2;
    my_Fp2 z2 = c1.c0;
    my_Fp2 z1 = c1.c1;
    my_Fp2 z5 = c1.c2;

    const auto square_fp4 = [](const my_Fp2& x, const my_Fp2& y, my_Fp2& low, my_Fp2& high) {
        const my_Fp2 P = x * y;
        low = (x + y) * (x + non_residue * y) - P - non_residue * P;
        high = P + P;
    };
    my_Fp2 t0, t1, t2, t3, t4, t5;
    square_fp4(z0, z1, t0, t1);
    square_fp4(z2, z3, t2, t3);
    square_fp4(z4, z5, t4, t5);

    z0 = t0 - z0;
    z0 = z0 + z0;
    z0 = z0 + t0;

    z1 = t1 + z1;
    z1 = z1 + z1;
    z1 = z1 + t1;

    const my_Fp2 T = non_residue * t5;
    z2 = T + z2;
    z2 = z2 + z2;
    z2 = z2 + T;

    z3 = t4 - z3;
    z3 = z3 + z3;
    z3 = z3 + t4;

    z4 = t2 - z4;
    z4 = z4 + z4;
    z4 = z4 + t2;

    z5 = t3 + z5;
    z5 = z5 + z5;
    z5 = z5 + t3;

    return Fp12_2over3over2_model(my_Fp6(z0, z4, z3), my_Fp6(z2, z1, z5));
}

template <mp_size_t n, const bigint<n>& modulus>
Fp12_2over3over2_model<n, modulus> Fp12_2over3over2_model<n, modulus>::mul_by_024(const my_Fp2& a,
                                                                                  const my_Fp2& b,
                                                                                  const my_Fp2& c) const {
    const my_Fp2& x0 = a;
    const my_Fp2& x2 = c;
    const my_Fp2& x4 = b;
    const my_Fp2& z0 = c0.c0;
    const my_Fp2& z1 = c0.c1;
    const my_Fp2& z2 = c0.c2;
    const my_Fp2& z3 = c1.c0;
    const my_Fp2& z4 = c1.c1;
    const my_Fp2& z5 = c1.c2;

    const my_Fp2 D0 = z0 * x0;
    const my_Fp2 D2 = z2 * x2;
    const my_Fp2 D4 = z4 * x4;
    my_Fp2 t2 = z0 + z4;
    my_Fp2 t1 = z0 + z2;
    const my_Fp2 s0 = z1 + z3 + z5;

    my_Fp2 S1 = z1 * x2;
    my_Fp2 T3 = S1 + D4;
    my_Fp2 T4;
    const my_Fp2 new_z0 = non_residue * T3 + D0;

    T3 = z5 * x4;
    S1 = S1 + T3;
    T3 = T3 + D2;
    T4 = non_residue * T3;
    T3 = z1 * x0;
    S1 = S1 + T3;
    const my_Fp2 new_z1 = T4 + T3;

    my_Fp2 t0 = x0 + x2;
    T3 = t1 * t0 - D0 - D2;
    T4 = z3 * x4;
    S1 = S1 + T4;
    T3 = T3 + T4;
    t0 = z2 + z4;
    const my_Fp2 new_z2 = T3;

    t1 = x2 + x4;
    T3 = t0 * t1 - D2 - D4;
    T4 = non_residue * T3;
    T3 = z3 * x0;
    S1 = S1 + T3;
    const my_Fp2 new_z3 = T4 + T3;

    T3 = z5 * x2;
    S1 = S1 + T3;
    T4 = non_residue * T3;
    t0 = x0 + x4;
    T3 = t2 * t0 - D0 - D4;
    const my_Fp2 new_z4 = T4 + T3;

    t0 = x0 + x2 + x4;
    const my_Fp2 new_z5 = s0 * t0 - S1;

    return Fp12_2over3over2_model(my_Fp6(new_z0, new_z1, new_z2), my_Fp6(new_z3, new_z4, new_z5));
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_FP12_2OVER3OVER2_HPP_
