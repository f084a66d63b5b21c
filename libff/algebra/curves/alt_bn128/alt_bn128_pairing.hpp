#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PAIRING_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PAIRING_HPP_

#include "libff/algebra/curves/alt_bn128/alt_bn128_final_exponentiation.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_precomp.hpp"

namespace libff {

// The optimal ate pairing of the reference curve in the flipped form: everything that depends on the G2
// point (the walk of the loop over the twist and every line's coefficients) is precomputed once, and a
// Miller loop evaluates the stored lines at the G1 point's affine coordinates.
//
// Every function is a pure function of its arguments and of the constants of init_alt_bn128_params(),
// which must have run; each opens its timing block (process-wide). Any number of threads may call them
// at once. A zero point on either side of a pair contributes the unit to a Miller value.

// The affine coordinates of P; the zero point gives (0, one).
alt_bn128_ate_G1_precomp alt_bn128_ate_precompute_G1(const alt_bn128_G1& P);
// Q's affine coordinates and the 102 lines of its Miller loop; the zero point gives (0, one) and no
// lines.
alt_bn128_ate_G2_precomp alt_bn128_ate_precompute_G2(const alt_bn128_G2& Q);

// One doubling step of the precomputation on R (homogeneous projective coordinates of the twist, updated
// in place), writing the tangent line's coefficients to c; two_inverse is 1/2 in F_q.
void doubling_step_for_flipped_miller_loop(alt_bn128_Fq two_inverse, alt_bn128_G2& R,
                                           alt_bn128_ate_ell_coeffs& c);
// One addition step R += base for an affine base (its Z is not read), writing the chord's coefficients.
void mixed_addition_step_for_flipped_miller_loop(alt_bn128_G2 base, alt_bn128_G2& R,
                                                 alt_bn128_ate_ell_coeffs& c);

// The Miller value of one pair (not reduced). prec_Q must hold the lines its precomputation makes (102),
// or be the zero point's precomputation; a list of any other length, as a corrupted key file may carry,
// throws std::invalid_argument before any line is read.
alt_bn128_Fq12 alt_bn128_ate_miller_loop(const alt_bn128_ate_G1_precomp& prec_P,
                                         const alt_bn128_ate_G2_precomp& prec_Q);
// The product of the Miller values of two pairs, sharing the squarings; the same line-count contract.
alt_bn128_Fq12 alt_bn128_ate_double_miller_loop(const alt_bn128_ate_G1_precomp& prec_P1,
                                                const alt_bn128_ate_G2_precomp& prec_Q1,
                                                const alt_bn128_ate_G1_precomp& prec_P2,
                                                const alt_bn128_ate_G2_precomp& prec_Q2);
// The Miller value of (P, Q) from fresh precomputations.
alt_bn128_Fq12 alt_bn128_ate_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q);
// alt_bn128_final_exponentiation of alt_bn128_ate_pairing(P, Q): bilinear and non-degenerate on G1 x G2.
alt_bn128_GT alt_bn128_ate_reduced_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q);

// The same as the ate functions above, under the names a generic caller uses.
alt_bn128_ate_G1_precomp alt_bn128_precompute_G1(const alt_bn128_G1& P);
alt_bn128_ate_G2_precomp alt_bn128_precompute_G2(const alt_bn128_G2& Q);
alt_bn128_Fq12 alt_bn128_miller_loop(const alt_bn128_ate_G1_precomp& prec_P,
                                     const alt_bn128_ate_G2_precomp& prec_Q);
alt_bn128_Fq12 alt_bn128_double_miller_loop(const alt_bn128_ate_G1_precomp& prec_P1,
                                            const alt_bn128_ate_G2_precomp& prec_Q1,
                                            const alt_bn128_ate_G1_precomp& prec_P2,
                                            const alt_bn128_ate_G2_precomp& prec_Q2);
alt_bn128_Fq12 alt_bn128_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q);
alt_bn128_GT alt_bn128_reduced_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PAIRING_HPP_
