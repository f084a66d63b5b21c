/*
 * Binds the curve bundle's static interface to the set-up and pairing functions.
 * init_public_params guards the set-up with a process-wide once flag. The other members forward to
 * the mcl_bn128_ate_* functions, adding timing blocks around the Miller loops and the pairings.
 * pairing and reduced_pairing build fresh precomputed records on every call.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"

#include <mutex>

#include "libff/common/profiling.hpp"

namespace libff {

void mcl_bn128_pp::init_public_params() {
    // A function-local flag is initialised before its first use from any thread.
    static std::once_flag once;
    std::call_once(once, init_mcl_bn128_params);
}

// Forwards only; the sole timing block is the one the forwarded function opens.
mcl_bn128_ate_G1_precomp mcl_bn128_pp::precompute_G1(const mcl_bn128_G1& P) {
    return mcl_bn128_ate_precompute_G1(P);
}

mcl_bn128_ate_G2_precomp mcl_bn128_pp::precompute_G2(const mcl_bn128_G2& Q) {
    return mcl_bn128_ate_precompute_G2(Q);
}

mcl_bn128_GT mcl_bn128_pp::miller_loop(const mcl_bn128_ate_G1_precomp& prec_P,
                                       const mcl_bn128_ate_G2_precomp& prec_Q) {
    enter_block("Call to miller_loop<mcl_bn128_pp>");
    const mcl_bn128_GT result = mcl_bn128_ate_miller_loop(prec_P, prec_Q);
    leave_block("Call to miller_loop<mcl_bn128_pp>");
    return result;
}

mcl_bn128_GT mcl_bn128_pp::double_miller_loop(const mcl_bn128_ate_G1_precomp& prec_P1,
                                              const mcl_bn128_ate_G2_precomp& prec_Q1,
                                              const mcl_bn128_ate_G1_precomp& prec_P2,
                                              const mcl_bn128_ate_G2_precomp& prec_Q2) {
    enter_block("Call to double_miller_loop<mcl_bn128_pp>");
    const mcl_bn128_GT result = mcl_bn128_double_ate_miller_loop(prec_P1, prec_Q1, prec_P2, prec_Q2);
    leave_block("Call to double_miller_loop<mcl_bn128_pp>");
    return result;
}

mcl_bn128_GT mcl_bn128_pp::final_exponentiation(const mcl_bn128_GT& x) {
    return mcl_bn128_final_exponentiation(x);
}

mcl_bn128_GT mcl_bn128_pp::pairing(const mcl_bn128_G1& P, const mcl_bn128_G2& Q) {
    enter_block("Call to pairing<mcl_bn128_pp>");
    // The G2 record and its allocated coefficient list are built and dropped here, so repeated
    // pairings with one Q redo that work; a caller with a fixed Q can keep precompute_G2's result
    // and call miller_loop.
    const mcl_bn128_GT result = miller_loop(precompute_G1(P), precompute_G2(Q));
    leave_block("Call to pairing<mcl_bn128_pp>");
    return result;
}

mcl_bn128_GT mcl_bn128_pp::reduced_pairing(const mcl_bn128_G1& P, const mcl_bn128_G2& Q) {
    enter_block("Call to reduced_pairing<mcl_bn128_pp>");
    // pairing's timing block nests inside this one. A zero P gives Miller value one, so the
    // reduced value is one.
    const mcl_bn128_GT result = final_exponentiation(pairing(P, Q));
    leave_block("Call to reduced_pairing<mcl_bn128_pp>");
    return result;
}

}  // namespace libff
