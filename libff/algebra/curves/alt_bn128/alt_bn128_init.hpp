#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_INIT_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_INIT_HPP_

#include <type_traits>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"
#include "libff/algebra/fields/fp12_2over3over2.hpp"
#include "libff/algebra/fields/fp2.hpp"
#include "libff/algebra/fields/fp6_3over2.hpp"

namespace libff {

// The reference BN254 curve: a second, self-contained implementation of the curve the prover uses, kept
// for reading proving keys written in its layout. Every global below is zero until
// init_alt_bn128_params() has run and read-only afterwards.

// The order r of G1 and G2 (modulus of the scalar field) and the base-field modulus q.
extern bigint<4> alt_bn128_modulus_r;
extern bigint<4> alt_bn128_modulus_q;

// Both fields multiply with the word-interleaved Montgomery product.
template <>
struct fp_reduction_of<4, alt_bn128_modulus_r> {
    static constexpr montgomery_reduction kind = montgomery_reduction::interleaved_words;
};
template <>
struct fp_reduction_of<4, alt_bn128_modulus_q> {
    static constexpr montgomery_reduction kind = montgomery_reduction::interleaved_words;
};

typedef Fp_model<4, alt_bn128_modulus_r> alt_bn128_Fr;
typedef Fp_model<4, alt_bn128_modulus_q> alt_bn128_Fq;
// F_q[u]/(u^2 + 1)
typedef Fp2_model<4, alt_bn128_modulus_q> alt_bn128_Fq2;
// F_q^2[v]/(v^3 - (9 + u))
typedef Fp6_3over2_model<4, alt_bn128_modulus_q> alt_bn128_Fq6;
// F_q^6[w]/(w^2 - v), the pairing's values
typedef Fp12_2over3over2_model<4, alt_bn128_modulus_q> alt_bn128_Fq12;
typedef alt_bn128_Fq12 alt_bn128_GT;

// Key files carry the raw limbs of these types.
static_assert(sizeof(alt_bn128_Fq) == 32 && sizeof(alt_bn128_Fq2) == 64, "coordinates are four-limb values");
static_assert(std::is_trivially_copyable<alt_bn128_Fq2>::value &&
                  std::is_standard_layout<alt_bn128_Fq2>::value,
              "extension-field elements are plain values");

// G1: y^2 = x^3 + alt_bn128_coeff_b over F_q.
extern alt_bn128_Fq alt_bn128_coeff_b;
// xi = 9 + u, the element that defines the sextic twist.
extern alt_bn128_Fq2 alt_bn128_twist;
// G2: y^2 = x^3 + alt_bn128_twist_coeff_b over F_q^2, with alt_bn128_twist_coeff_b = 3 / xi.
extern alt_bn128_Fq2 alt_bn128_twist_coeff_b;
// coeff_b * u^2 (= -3), the factors of alt_bn128_G2::mul_by_b.
extern alt_bn128_Fq alt_bn128_twist_mul_by_b_c0;
extern alt_bn128_Fq alt_bn128_twist_mul_by_b_c1;
// xi^((q - 1) / 3) and xi^((q - 1) / 2): the coordinate factors of the twist's q-power Frobenius map.
extern alt_bn128_Fq2 alt_bn128_twist_mul_by_q_X;
extern alt_bn128_Fq2 alt_bn128_twist_mul_by_q_Y;

// 6z + 2, the Miller loop's count, and its sign.
extern bigint<4> alt_bn128_ate_loop_count;
extern bool alt_bn128_ate_is_loop_count_neg;
// (q^12 - 1) / r in full (not used by the pairing, which runs an addition chain).
extern bigint<48> alt_bn128_final_exponent;
// The curve parameter z = 4965661367192848881 and its sign.
extern bigint<4> alt_bn128_final_exponent_z;
extern bool alt_bn128_final_exponent_is_z_neg;

// Writes every constant of the reference curve: both prime fields, the extension tower, the curve and
// twist constants, the group statics of alt_bn128_G1 and alt_bn128_G2, the pairing parameters, in that
// order. Must complete before any thread uses the reference curve (it writes process-wide state without
// a lock); a second call writes the same values again.
void init_alt_bn128_params();

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_INIT_HPP_
