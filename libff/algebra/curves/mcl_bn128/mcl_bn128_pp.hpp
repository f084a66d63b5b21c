#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PP_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PP_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_gt.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pairing.hpp"

namespace libff {

// The BN254 curve bundle every key, proof and prover type is instantiated with: its field and group
// types and the optimal ate pairing. Holds no data and is never instantiated. After init_public_params
// every operation is a pure function of its arguments and may run concurrently.
class mcl_bn128_pp {
  public:
    typedef mcl_bn128_Fr Fp_type;
    typedef mcl_bn128_Fq Fq_type;
    typedef mcl_bn128_G1 G1_type;
    typedef mcl_bn128_G2 G2_type;
    typedef mcl_bn128_GT GT_type;
    typedef mcl_bn128_ate_G1_precomp G1_precomp_type;
    typedef mcl_bn128_ate_G2_precomp G2_precomp_type;

    // The curve set-up (init_mcl_bn128_params), run once per process however often and from however many
    // threads this is called: the first caller runs it, the others wait until it has finished. If it
    // throws (cybozu::Exception "bn:initPairing"), the exception reaches that caller and the next call
    // tries again.
    static void init_public_params();

    static mcl_bn128_ate_G1_precomp precompute_G1(const mcl_bn128_G1& P);
    static mcl_bn128_ate_G2_precomp precompute_G2(const mcl_bn128_G2& Q);
    // The Miller value of one pair (timing block "Call to miller_loop<mcl_bn128_pp>").
    static mcl_bn128_GT miller_loop(const mcl_bn128_ate_G1_precomp& prec_P,
                                    const mcl_bn128_ate_G2_precomp& prec_Q);
    // The product of the Miller values of two pairs from one loop (timing block "Call to
    // double_miller_loop<mcl_bn128_pp>").
    static mcl_bn128_GT double_miller_loop(const mcl_bn128_ate_G1_precomp& prec_P1,
                                           const mcl_bn128_ate_G2_precomp& prec_Q1,
                                           const mcl_bn128_ate_G1_precomp& prec_P2,
                                           const mcl_bn128_ate_G2_precomp& prec_Q2);
    // mcl_bn128_final_exponentiation: x must be non-zero.
    static mcl_bn128_GT final_exponentiation(const mcl_bn128_GT& x);
    // The Miller value of (P, Q), without the final exponentiation (timing block "Call to
    // pairing<mcl_bn128_pp>").
    static mcl_bn128_GT pairing(const mcl_bn128_G1& P, const mcl_bn128_G2& Q);
    // e(P, Q), bilinear and non-degenerate on G1 x G2 (timing block "Call to
    // reduced_pairing<mcl_bn128_pp>").
    static mcl_bn128_GT reduced_pairing(const mcl_bn128_G1& P, const mcl_bn128_G2& Q);
};

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PP_HPP_
