#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PP_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PP_HPP_

#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace libff {

// The reference BN254 curve bundle: its field and group types and static entry points. Holds no data and
// is never instantiated.
class alt_bn128_pp {
  public:
    typedef alt_bn128_Fr Fp_type;
    typedef alt_bn128_Fq Fq_type;
    typedef alt_bn128_G1 G1_type;
    typedef alt_bn128_G2 G2_type;
    typedef alt_bn128_GT GT_type;

    // init_alt_bn128_params(): must complete before any thread uses the reference curve.
    static void init_public_params();
};

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PP_HPP_
