#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_GENERATOR_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_GENERATOR_HPP_

#include <omp.h>

#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "kestro/utils/interrupt.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/interruptible_batch_exp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/kc_batch_exp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/qap_instance_evaluation.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_keypair.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_trapdoor.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/secret_wipe.hpp"

namespace libsnark {

namespace detail {

// Every intermediate of a key set-up that derives from the trapdoor, and the trapdoor itself: all of it
// is overwritten with zeros when the set-up ends, however it ends.
template <typename FieldT>
struct generator_secrets {
    r1cs_gg_ppzksnark_zok_trapdoor<FieldT>& trapdoor;
    FieldT gamma_inverse;
    FieldT delta_inverse;
    FieldT H_coefficient;
    qap_instance_evaluation<FieldT> qap;
    FieldT abc_constant;
    std::vector<FieldT> abc_inputs;
    std::vector<FieldT> L_values;

    explicit generator_secrets(r1cs_gg_ppzksnark_zok_trapdoor<FieldT>& trapdoor) : trapdoor(trapdoor) {}
    generator_secrets(const generator_secrets&) = delete;
    generator_secrets& operator=(const generator_secrets&) = delete;
    ~generator_secrets() {
        trapdoor.wipe();
        wipe_secret(gamma_inverse);
        wipe_secret(delta_inverse);
        wipe_secret(H_coefficient);
        wipe_secret(qap.t);
        wipe_secret(qap.Z_at_t);
        wipe_secret(qap.A_at_t);
        wipe_secret(qap.B_at_t);
        wipe_secret(qap.C_at_t);
        wipe_secret(qap.t_powers);
        wipe_secret(abc_constant);
        wipe_secret(abc_inputs);
        wipe_secret(L_values);
    }
};

// The key pair of cs for the given secret values, with fresh random G1 and G2 bases; the trapdoor is
// overwritten with zeros before this returns (also when it throws). The key generator calls it with
// fresh random values; tests call it with fixed ones to predict the points of keys and proofs. Nothing
// in the service may call it with values that are not fresh and random. gamma and delta must be
// non-zero (inverting zero ends the process).
template <typename ppT>
r1cs_gg_ppzksnark_zok_keypair<ppT> r1cs_gg_ppzksnark_zok_generator_from_trapdoor(
    const r1cs_constraint_system<typename ppT::Fp_type>& cs,
    r1cs_gg_ppzksnark_zok_trapdoor<typename ppT::Fp_type>& trapdoor) {
    using FieldT = typename ppT::Fp_type;
    using G1 = typename ppT::G1_type;
    using G2 = typename ppT::G2_type;

    generator_secrets<FieldT> secrets(trapdoor);
    const FieldT& alpha = trapdoor.alpha;
    const FieldT& beta = trapdoor.beta;
    secrets.gamma_inverse = trapdoor.gamma.inverse();
    secrets.delta_inverse = trapdoor.delta.inverse();

    secrets.qap = r1cs_to_qap_instance_map_with_evaluation(cs, trapdoor.t);
    const qap_instance_evaluation<FieldT>& qap = secrets.qap;
    libff::print_indent();
    std::printf("* QAP number of variables: %zu\n", qap.variable_count);
    libff::print_indent();
    std::printf("* QAP pre degree: %zu\n", cs.constraints.size());
    libff::print_indent();
    std::printf("* QAP degree: %zu\n", qap.degree);
    libff::print_indent();
    std::printf("* QAP number of input variables: %zu\n", qap.input_count);

    kestro::utils::interrupt_point();
    libff::enter_block("Compute query densities");
    size_t nonzero_A = 0;
    size_t nonzero_B = 0;
    for (size_t i = 0; i <= qap.variable_count; ++i) {
        nonzero_A += qap.A_at_t[i].is_zero() ? 0 : 1;
        nonzero_B += qap.B_at_t[i].is_zero() ? 0 : 1;
    }
    libff::leave_block("Compute query densities");

    const std::vector<FieldT>& A_at_t = qap.A_at_t;
    const std::vector<FieldT>& B_at_t = qap.B_at_t;
    const std::vector<FieldT>& C_at_t = qap.C_at_t;
    const auto combined = [&](size_t i) { return beta * A_at_t[i] + alpha * B_at_t[i] + C_at_t[i]; };

    libff::enter_block("Compute gamma_ABC for R1CS verification key");
    secrets.abc_constant = combined(0) * secrets.gamma_inverse;
    secrets.abc_inputs.reserve(qap.input_count);
    for (size_t i = 1; i <= qap.input_count; ++i) {
        secrets.abc_inputs.push_back(combined(i) * secrets.gamma_inverse);
    }
    libff::leave_block("Compute gamma_ABC for R1CS verification key");

    libff::enter_block("Compute L query for R1CS proving key");
    secrets.L_values.reserve(qap.variable_count - qap.input_count);
    for (size_t i = qap.input_count + 1; i <= qap.variable_count; ++i) {
        secrets.L_values.push_back(combined(i) * secrets.delta_inverse);
    }
    libff::leave_block("Compute L query for R1CS proving key");

    // H has degree at most m - 2, so its coefficients only ever meet t^0 .. t^(m-2).
    secrets.qap.t_powers.resize(qap.degree - 1);

    const size_t scalar_size = FieldT::size_in_bits();

    libff::enter_block("Generating G1 MSM window table");
    const G1 g1 = G1::random_element();
    const size_t g1_window = libff::get_exp_window_size<G1>(nonzero_A + nonzero_B + qap.variable_count);
    libff::print_indent();
    std::printf("* G1 window: %zu\n", g1_window);
    const libff::window_table<G1> g1_table = libff::get_window_table(scalar_size, g1_window, g1);
    libff::leave_block("Generating G1 MSM window table");

    kestro::utils::interrupt_point();
    libff::enter_block("Generating G2 MSM window table");
    const G2 g2 = G2::random_element();
    const size_t g2_window = libff::get_exp_window_size<G2>(nonzero_B);
    libff::print_indent();
    std::printf("* G2 window: %zu\n", g2_window);
    const libff::window_table<G2> g2_table = libff::get_window_table(scalar_size, g2_window, g2);
    libff::leave_block("Generating G2 MSM window table");

    r1cs_gg_ppzksnark_zok_keypair<ppT> keypair;
    r1cs_gg_ppzksnark_zok_proving_key<ppT>& pk = keypair.pk;
    r1cs_gg_ppzksnark_zok_verification_key<ppT>& vk = keypair.vk;

    libff::enter_block("Generate R1CS proving key");
    pk.alpha_g1 = libff::scalar_mul(g1, alpha.as_bigint());
    pk.beta_g1 = libff::scalar_mul(g1, beta.as_bigint());
    pk.beta_g2 = libff::scalar_mul(g2, beta.as_bigint());
    pk.delta_g1 = libff::scalar_mul(g1, trapdoor.delta.as_bigint());
    pk.delta_g2 = libff::scalar_mul(g2, trapdoor.delta.as_bigint());

    libff::enter_block("Generate queries");
    libff::enter_block("Compute the A-query", false);
    kestro::utils::interrupt_point();
    pk.A_query = interruptible_batch_exp(scalar_size, g1_window, g1_table, A_at_t.size(),
                                         [&](size_t i) -> const FieldT& { return A_at_t[i]; });
    libff::leave_block("Compute the A-query", false);

    libff::enter_block("Compute the B-query", false);
    pk.B_query = kc_batch_exp(scalar_size, g2_window, g1_window, g2_table, g1_table, FieldT::one(),
                              FieldT::one(), B_at_t, static_cast<size_t>(omp_get_max_threads()));
    libff::leave_block("Compute the B-query", false);

    libff::enter_block("Compute the H-query", false);
    secrets.H_coefficient = qap.Z_at_t * secrets.delta_inverse;
    pk.H_query = interruptible_batch_exp(scalar_size, g1_window, g1_table, qap.t_powers.size(),
                                         [&](size_t i) { return secrets.H_coefficient * qap.t_powers[i]; });
    libff::leave_block("Compute the H-query", false);

    libff::enter_block("Compute the L-query", false);
    pk.L_query = interruptible_batch_exp(scalar_size, g1_window, g1_table, secrets.L_values.size(),
                                         [&](size_t i) -> const FieldT& { return secrets.L_values[i]; });
    libff::leave_block("Compute the L-query", false);
    libff::leave_block("Generate queries");
    libff::leave_block("Generate R1CS proving key");

    kestro::utils::interrupt_point();
    libff::enter_block("Generate R1CS verification key");
    vk.alpha_g1 = pk.alpha_g1;
    vk.beta_g2 = pk.beta_g2;
    vk.gamma_g2 = libff::scalar_mul(g2, trapdoor.gamma.as_bigint());
    vk.delta_g2 = pk.delta_g2;

    libff::enter_block("Encode gamma_ABC for R1CS verification key");
    vk.gamma_ABC_g1.constant_term = libff::scalar_mul(g1, secrets.abc_constant.as_bigint());
    vk.gamma_ABC_g1.input_terms.values =
        libff::batch_exp(scalar_size, g1_window, g1_table, secrets.abc_inputs);
    vk.gamma_ABC_g1.input_terms.indices.resize(qap.input_count);
    for (size_t i = 0; i < qap.input_count; ++i) {
        vk.gamma_ABC_g1.input_terms.indices[i] = i;
    }
    vk.gamma_ABC_g1.input_terms.domain_size_ = qap.input_count;
    libff::leave_block("Encode gamma_ABC for R1CS verification key");
    libff::leave_block("Generate R1CS verification key");

    return keypair;
}

}  // namespace detail

// A Groth16 key pair for cs over the curve bundle ppT: fresh random secret values (t, alpha, beta,
// gamma, delta, in this order, from the system's non-deterministic source) and random G1 and G2 bases;
// the QAP of cs at t turned into the proving-key queries and the verification key by fixed-base
// exponentiation. The secret values and everything derived from them are overwritten with zeros before
// this returns and are never printed. Two calls give different key pairs.
//
// cs is only read. A stop of the process (kestro::utils::interrupt_point) is seen between the phases of
// the set-up and within its long batch exponentiations, and ends it with kestro::utils::InterruptError
// (the secrets are wiped all the same). Opens the timing block "Call to r1cs_gg_ppzksnark_zok_generator" and
// its inner blocks; always prints the four QAP lines and the two window lines (after the indentation), and
// progress lines unless libff::inhibit_profiling_info is set. Runs OpenMP teams in the batch exponentiations.
// Throws the domain factory's libfqfft::DomainSizeException when cs is too large for any domain,
// std::bad_alloc when memory runs out, and what std::random_device throws without an entropy source.
template <typename ppT>
r1cs_gg_ppzksnark_zok_keypair<ppT> r1cs_gg_ppzksnark_zok_generator(
    const r1cs_constraint_system<typename ppT::Fp_type>& cs) {
    using FieldT = typename ppT::Fp_type;
    libff::enter_block("Call to r1cs_gg_ppzksnark_zok_generator");
    r1cs_gg_ppzksnark_zok_trapdoor<FieldT> trapdoor{FieldT::random_element(), FieldT::random_element(),
                                                    FieldT::random_element(), FieldT::random_element(),
                                                    FieldT::random_element()};
    r1cs_gg_ppzksnark_zok_keypair<ppT> keypair =
        detail::r1cs_gg_ppzksnark_zok_generator_from_trapdoor<ppT>(cs, trapdoor);
    libff::leave_block("Call to r1cs_gg_ppzksnark_zok_generator");
    return keypair;
}

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_GENERATOR_HPP_
