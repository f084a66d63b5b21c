/*
 * Implements the optimal ate pairing on mcl's precomputed-coefficient Miller loop. A G1 point is
 * normalised and a G2 point gets its line coefficients. The Miller loops consume both records, and
 * the final exponentiation maps a Miller value into the target group. Each record owns its data,
 * so one G2 record can serve many loops.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pairing.hpp"

#include "libff/common/profiling.hpp"
#include "mcl/fp12.hpp"
#include "mcl/pairing.hpp"

namespace libff {

bool mcl_bn128_ate_G1_precomp::operator==(const mcl_bn128_ate_G1_precomp& other) const {
    return P == other.P;
}

bool mcl_bn128_ate_G2_precomp::operator==(const mcl_bn128_ate_G2_precomp& other) const {
    // Vector equality also requires both records to hold the same number of coefficients.
    return Q == other.Q && coeffs == other.coeffs;
}

mcl_bn128_ate_G1_precomp mcl_bn128_ate_precompute_G1(const mcl_bn128_G1& P) {
    enter_block("Call to mcl_bn128_ate_precompute_G1");
    mcl_bn128_ate_G1_precomp result;
    result.P = P.pt;
    // Only the copy is normalised; the caller's point keeps its Jacobian form.
    result.P.normalizeJacobi();
    leave_block("Call to mcl_bn128_ate_precompute_G1");
    return result;
}

mcl_bn128_ate_G2_precomp mcl_bn128_ate_precompute_G2(const mcl_bn128_G2& Q) {
    enter_block("Call to mcl_bn128_ate_precompute_G2");
    mcl_bn128_ate_G2_precomp result;
    result.Q = Q.pt;
    // precomputeG2 is given only a pointer and writes this many coefficients, so the vector must
    // be sized first.
    result.coeffs.resize(mcl::bn::BN::param.precomputedQcoeffSize);
    // Works from result.Q, the copy as given, without normalising it.
    mcl::bn::precomputeG2(result.coeffs.data(), result.Q);
    leave_block("Call to mcl_bn128_ate_precompute_G2");
    return result;
}

mcl_bn128_GT mcl_bn128_ate_miller_loop(const mcl_bn128_ate_G1_precomp& prec_P,
                                       const mcl_bn128_ate_G2_precomp& prec_Q) {
    mcl_bn128_GT result;
    // Reads the coefficients straight from coeffs.data(), relying on the record holding the full
    // count.
    mcl::bn::precomputedMillerLoop(result.elem, prec_P.P, prec_Q.coeffs.data());
    return result;
}

mcl_bn128_GT mcl_bn128_double_ate_miller_loop(const mcl_bn128_ate_G1_precomp& prec_P1,
                                              const mcl_bn128_ate_G2_precomp& prec_Q1,
                                              const mcl_bn128_ate_G1_precomp& prec_P2,
                                              const mcl_bn128_ate_G2_precomp& prec_Q2) {
    mcl_bn128_GT result;
    mcl::bn::precomputedMillerLoop2(result.elem, prec_P1.P, prec_Q1.coeffs.data(), prec_P2.P,
                                    prec_Q2.coeffs.data());
    return result;
}

mcl_bn128_GT mcl_bn128_final_exponentiation(const mcl_bn128_GT& x) {
    enter_block("Call to mcl_bn128_final_exponentiation");
    // The easy part x^((q^6 - 1)(q^2 + 1)) first: z = x^(q^2 + 1), then z^(q^6 - 1) = conj(z) / z.
    mcl::bn::Fp12 z;
    mcl::bn::Fp12::Frobenius2(z, x.elem);
    mcl::bn::Fp12::mul(z, z, x.elem);
    mcl::bn::Fp12 z_inverse;
    // The inverse is taken before conj overwrites z. An all-zero x makes z zero here.
    mcl::bn::Fp12::inv(z_inverse, z);
    mcl::bn::Fp12::conj(z, z);
    mcl::bn::Fp12::mul(z, z, z_inverse);
    mcl_bn128_GT result;
    // The hard part raises z to the remaining factor (q^4 - q^2 + 1)/r, completing the exponent
    // (q^12 - 1)/r.
    mcl::bn::local::expHardPartBN(result.elem, z);
    leave_block("Call to mcl_bn128_final_exponentiation");
    return result;
}

}  // namespace libff
