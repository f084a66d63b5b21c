#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PP_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PP_HPP_

#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pairing.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_precomp.hpp"

namespace libff {

// The reference BN254 curve bundle: its field and group types and static entry points, each forwarding
// to the alt_bn128_ function of the same name (same contracts). Holds no data and is never instantiated.
class alt_bn128_pp {
  public:
    typedef alt_bn128_Fr Fp_type;
    typedef alt_bn128_Fq Fq_type;
    typedef alt_bn128_G1 G1_type;
    typedef alt_bn128_G2 G2_type;
    typedef alt_bn128_GT GT_type;
    typedef alt_bn128_ate_G1_precomp G1_precomp_type;
    typedef alt_bn128_ate_G2_precomp G2_precomp_type;

    // init_alt_bn128_params(): must complete before any thread uses the reference curve.
    static void init_public_params();
    static alt_bn128_GT final_exponentiation(const alt_bn128_Fq12& elt);
    static alt_bn128_ate_G1_precomp precompute_G1(const alt_bn128_G1& P);
    static alt_bn128_ate_G2_precomp precompute_G2(const alt_bn128_G2& Q);
    static alt_bn128_Fq12 miller_loop(const alt_bn128_ate_G1_precomp& prec_P,
                                      const alt_bn128_ate_G2_precomp& prec_Q);
    static alt_bn128_Fq12 double_miller_loop(const alt_bn128_ate_G1_precomp& prec_P1,
                                             const alt_bn128_ate_G2_precomp& prec_Q1,
                                             const alt_bn128_ate_G1_precomp& prec_P2,
                                             const alt_bn128_ate_G2_precomp& prec_Q2);
    static alt_bn128_Fq12 pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q);
    static alt_bn128_GT reduced_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q);
};

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PP_HPP_
