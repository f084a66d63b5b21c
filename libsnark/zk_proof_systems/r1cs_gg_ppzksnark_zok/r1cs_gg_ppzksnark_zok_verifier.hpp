#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_VERIFIER_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_VERIFIER_HPP_

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_processed_verification_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proof.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

// The Groth16 verifier: a proof is valid for a verification key and a primary input when its points lie
// on their curves and in the prime-order subgroups, every input is a canonical field element, and
// e(A, B) = e(alpha, beta) * e(acc, gamma) * e(C, delta) with acc the input terms folded by the input.
//
// All functions read their arguments only and keep nothing between calls (e(alpha, beta) is computed
// anew every time); calls on different threads are independent. The multi-exponentiation of the input
// runs an OpenMP team. Everything needs the curve set-up. Each of the four verifier operations opens the
// timing block "Call to " + its name.

namespace libsnark {

namespace detail {

// The modulus of a prime field of libff.
template <typename FieldT>
struct field_modulus_of;

template <mp_size_t n, const libff::bigint<n>& modulus>
struct field_modulus_of<libff::Fp_model<n, modulus>> {
    static const libff::bigint<n>& value() { return modulus; }
};

// The stored Montgomery limbs of x lie below the modulus, as in every element that field arithmetic
// produced; an element assembled from raw limbs may break this, and its value would then alias a smaller
// one.
template <typename FieldT>
bool is_canonical(const FieldT& x) {
    const auto& modulus = field_modulus_of<FieldT>::value();
    for (size_t i = FieldT::num_limbs; i-- > 0;) {
        if (x.mont_repr.data[i] != modulus.data[i]) {
            return x.mont_repr.data[i] < modulus.data[i];
        }
    }
    return false;
}

// r * P is the zero point: P lies in the subgroup of prime order r (r the scalar field's modulus). Costs
// one double-and-add of the group.
template <typename FieldT, typename GroupT>
bool is_in_prime_order_subgroup(const GroupT& P) {
    return libff::scalar_mul(P, field_modulus_of<FieldT>::value()).is_zero();
}

}  // namespace detail

// The verification key made ready for repeated checks: gamma_g2 and delta_g2 precomputed for the
// pairing, the other members copied. Opens "Call to r1cs_gg_ppzksnark_zok_verifier_process_vk".
template <typename ppT>
r1cs_gg_ppzksnark_zok_processed_verification_key<ppT> r1cs_gg_ppzksnark_zok_verifier_process_vk(
    const r1cs_gg_ppzksnark_zok_verification_key<ppT>& vk) {
    libff::enter_block("Call to r1cs_gg_ppzksnark_zok_verifier_process_vk");
    r1cs_gg_ppzksnark_zok_processed_verification_key<ppT> pvk;
    pvk.alpha_g1 = vk.alpha_g1;
    pvk.beta_g2 = vk.beta_g2;
    pvk.gamma_g2_precomp = ppT::precompute_G2(vk.gamma_g2);
    pvk.delta_g2_precomp = ppT::precompute_G2(vk.delta_g2);
    pvk.gamma_ABC_g1 = vk.gamma_ABC_g1;
    libff::leave_block("Call to r1cs_gg_ppzksnark_zok_verifier_process_vk");
    return pvk;
}

// The check for a primary input that may be shorter than the key's input count (missing inputs count as
// zero). False when an input's limbs are not below the scalar-field modulus (no further work), when a
// proof point lies off its curve, when B lies outside the prime-order subgroup of G2 (G1 has cofactor
// one, so on the curve means in the subgroup), or when the pairing equation fails; the pairing check
// runs even after a failed point check. Unless libff::inhibit_profiling_info is set, each failure
// writes its line on standard output. Throws std::invalid_argument when the input is longer than the
// key's input count. Opens "Call to r1cs_gg_ppzksnark_zok_online_verifier_weak_IC".
template <typename ppT>
bool r1cs_gg_ppzksnark_zok_online_verifier_weak_IC(
    const r1cs_gg_ppzksnark_zok_processed_verification_key<ppT>& pvk,
    const r1cs_gg_ppzksnark_zok_primary_input<ppT>& primary_input,
    const r1cs_gg_ppzksnark_zok_proof<ppT>& proof) {
    using FieldT = typename ppT::Fp_type;
    using G1 = typename ppT::G1_type;
    libff::enter_block("Call to r1cs_gg_ppzksnark_zok_online_verifier_weak_IC");
    if (pvk.gamma_ABC_g1.domain_size() < primary_input.size()) {
        libff::leave_block("Call to r1cs_gg_ppzksnark_zok_online_verifier_weak_IC");
        throw std::invalid_argument("verifier: primary input of " + std::to_string(primary_input.size()) +
                                    " values for a key of " + std::to_string(pvk.gamma_ABC_g1.domain_size()) +
                                    " inputs");
    }
    for (const FieldT& input : primary_input) {
        if (!detail::is_canonical(input)) {
            if (!libff::inhibit_profiling_info) {
                libff::print_indent();
                std::printf("A primary input is not below the scalar-field modulus.\n");
            }
            libff::leave_block("Call to r1cs_gg_ppzksnark_zok_online_verifier_weak_IC");
            return false;
        }
    }

    libff::enter_block("Accumulate input");
    const G1 acc = pvk.gamma_ABC_g1.constant_term +
                   pvk.gamma_ABC_g1.input_terms
                       .template accumulate<FieldT>(primary_input.begin(), primary_input.end(), 0)
                       .first;
    libff::leave_block("Accumulate input");

    bool result = true;

    libff::enter_block("Check if the proof is well-formed");
    if (!(proof.A_g1.is_well_formed() && proof.B_g2.is_well_formed() && proof.C_g1.is_well_formed())) {
        if (!libff::inhibit_profiling_info) {
            libff::print_indent();
            std::printf("At least one of the proof elements does not lie on the curve.\n");
        }
        result = false;
    } else if (!detail::is_in_prime_order_subgroup<FieldT>(proof.B_g2)) {
        if (!libff::inhibit_profiling_info) {
            libff::print_indent();
            std::printf("The proof element B does not lie in the prime-order subgroup.\n");
        }
        result = false;
    }
    libff::leave_block("Check if the proof is well-formed");

    libff::enter_block("Online pairing computations");
    libff::enter_block("Check QAP divisibility");
    const auto proof_g1_A_precomp = ppT::precompute_G1(proof.A_g1);
    const auto proof_g2_B_precomp = ppT::precompute_G2(proof.B_g2);
    const auto proof_g1_C_precomp = ppT::precompute_G1(proof.C_g1);
    const auto acc_precomp = ppT::precompute_G1(acc);

    const auto QAP1 = ppT::miller_loop(proof_g1_A_precomp, proof_g2_B_precomp);
    const auto QAP2 =
        ppT::double_miller_loop(acc_precomp, pvk.gamma_g2_precomp, proof_g1_C_precomp, pvk.delta_g2_precomp);
    const auto QAP = ppT::final_exponentiation(QAP1 * QAP2.unitary_inverse());
    const auto alpha_beta = ppT::reduced_pairing(pvk.alpha_g1, pvk.beta_g2);
    if (QAP != alpha_beta) {
        if (!libff::inhibit_profiling_info) {
            libff::print_indent();
            std::printf("QAP divisibility check failed.\n");
        }
        result = false;
    }
    libff::leave_block("Check QAP divisibility");
    libff::leave_block("Online pairing computations");
    libff::leave_block("Call to r1cs_gg_ppzksnark_zok_online_verifier_weak_IC");
    return result;
}

// The weak check for a primary input of exactly the key's input count. Any other length gives false
// without further work and always writes "Input length differs from expected (got %zu, expected
// %zu).\n" after the indentation. Opens "Call to r1cs_gg_ppzksnark_zok_online_verifier_strong_IC".
template <typename ppT>
bool r1cs_gg_ppzksnark_zok_online_verifier_strong_IC(
    const r1cs_gg_ppzksnark_zok_processed_verification_key<ppT>& pvk,
    const r1cs_gg_ppzksnark_zok_primary_input<ppT>& primary_input,
    const r1cs_gg_ppzksnark_zok_proof<ppT>& proof) {
    libff::enter_block("Call to r1cs_gg_ppzksnark_zok_online_verifier_strong_IC");
    bool result = false;
    if (pvk.gamma_ABC_g1.domain_size() != primary_input.size()) {
        libff::print_indent();
        std::printf("Input length differs from expected (got %zu, expected %zu).\n", primary_input.size(),
                    pvk.gamma_ABC_g1.domain_size());
    } else {
        result = r1cs_gg_ppzksnark_zok_online_verifier_weak_IC(pvk, primary_input, proof);
    }
    libff::leave_block("Call to r1cs_gg_ppzksnark_zok_online_verifier_strong_IC");
    return result;
}

// Processes vk and runs the strong check once. Opens "Call to r1cs_gg_ppzksnark_zok_verifier_strong_IC".
template <typename ppT>
bool r1cs_gg_ppzksnark_zok_verifier_strong_IC(const r1cs_gg_ppzksnark_zok_verification_key<ppT>& vk,
                                              const r1cs_gg_ppzksnark_zok_primary_input<ppT>& primary_input,
                                              const r1cs_gg_ppzksnark_zok_proof<ppT>& proof) {
    libff::enter_block("Call to r1cs_gg_ppzksnark_zok_verifier_strong_IC");
    const r1cs_gg_ppzksnark_zok_processed_verification_key<ppT> pvk =
        r1cs_gg_ppzksnark_zok_verifier_process_vk<ppT>(vk);
    const bool result = r1cs_gg_ppzksnark_zok_online_verifier_strong_IC<ppT>(pvk, primary_input, proof);
    libff::leave_block("Call to r1cs_gg_ppzksnark_zok_verifier_strong_IC");
    return result;
}

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_VERIFIER_HPP_
