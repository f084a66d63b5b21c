#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_FINAL_EXPONENTIATION_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_FINAL_EXPONENTIATION_HPP_

#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace libff {

// The final exponentiation of the reference pairing: f^((q^6 - 1)(q^2 + 1) * E) with
// E = 2z(6z^2 + 3z + 1) * (q^4 - q^2 + 1) / r, the addition chain of Fuentes-Castaneda, Knapp and
// Rodriguez-Henriquez. The result is the lambda-th power (lambda = 2z(6z^2 + 3z + 1), coprime to r) of
// f^((q^12 - 1) / r): bilinear and non-degenerate like it, but a different value.
//
// All four are pure functions of their argument and the constants of init_alt_bn128_params(), each inside
// its own timing block; any number of threads may run them at once after the set-up. f must be non-zero
// (a Miller value never is): zero ends the process in the inversion ("!this->is_zero()").
alt_bn128_GT alt_bn128_final_exponentiation(const alt_bn128_Fq12& f);
// f^((q^6 - 1)(q^2 + 1)), which lies in the cyclotomic subgroup; the only field inversion of the chain.
alt_bn128_Fq12 alt_bn128_final_exponentiation_first_chunk(const alt_bn128_Fq12& f);
// x^E for x in the cyclotomic subgroup; any other x gives a defined but meaningless value.
alt_bn128_Fq12 alt_bn128_final_exponentiation_last_chunk(const alt_bn128_Fq12& x);
// x^(-z) for x in the cyclotomic subgroup (x^z if alt_bn128_final_exponent_is_z_neg were set).
alt_bn128_Fq12 alt_bn128_exp_by_neg_z(const alt_bn128_Fq12& x);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_FINAL_EXPONENTIATION_HPP_
