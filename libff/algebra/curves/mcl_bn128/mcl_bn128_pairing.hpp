#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PAIRING_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PAIRING_HPP_

#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_gt.hpp"
#include "mcl/ec.hpp"
#include "mcl/fp6.hpp"

namespace libff {

// The optimal ate pairing on the pairing layer. Everything here needs the curve set-up; afterwards every
// function is a pure function of its arguments and may run concurrently (the timing blocks they open are
// switched off in the service and lock-guarded otherwise).

// A G1 argument of the Miller loop: the point brought to z = one (a zero point keeps its coordinates).
struct mcl_bn128_ate_G1_precomp {
    mcl::bn::G1 P;

    // The stored points are equal as group elements.
    bool operator==(const mcl_bn128_ate_G1_precomp& other) const;
};

// A G2 argument of the Miller loop: the point exactly as given, and its line coefficients. A record made
// by mcl_bn128_ate_precompute_G2 holds exactly mcl::bn::BN::param.precomputedQcoeffSize coefficients;
// the Miller loops read that many without checking, so a record from anywhere else must have them too.
struct mcl_bn128_ate_G2_precomp {
    mcl::bn::G2 Q;
    std::vector<mcl::bn::Fp6> coeffs;

    // The stored points are equal as group elements, and the coefficient lists are equal limb for limb.
    bool operator==(const mcl_bn128_ate_G2_precomp& other) const;
};

// A copy of P normalised (timing block "Call to mcl_bn128_ate_precompute_G1").
mcl_bn128_ate_G1_precomp mcl_bn128_ate_precompute_G1(const mcl_bn128_G1& P);
// Q and its line coefficients, which do not depend on the Jacobian scaling of Q (timing block "Call to
// mcl_bn128_ate_precompute_G2"). Allocates the coefficient list.
mcl_bn128_ate_G2_precomp mcl_bn128_ate_precompute_G2(const mcl_bn128_G2& Q);
// The Miller value of the pair, before the final exponentiation. A zero G1 point gives one.
mcl_bn128_GT mcl_bn128_ate_miller_loop(const mcl_bn128_ate_G1_precomp& prec_P,
                                       const mcl_bn128_ate_G2_precomp& prec_Q);
// The product of the Miller values of both pairs, computed in one loop.
mcl_bn128_GT mcl_bn128_double_ate_miller_loop(const mcl_bn128_ate_G1_precomp& prec_P1,
                                              const mcl_bn128_ate_G2_precomp& prec_Q1,
                                              const mcl_bn128_ate_G1_precomp& prec_P2,
                                              const mcl_bn128_ate_G2_precomp& prec_Q2);
// x^((q^12 - 1)/r), mapping products of Miller values to products of reduced values (timing block "Call
// to mcl_bn128_final_exponentiation"). x must be non-zero (the all-zero element maps to itself, no
// element of the group).
mcl_bn128_GT mcl_bn128_final_exponentiation(const mcl_bn128_GT& x);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PAIRING_HPP_
