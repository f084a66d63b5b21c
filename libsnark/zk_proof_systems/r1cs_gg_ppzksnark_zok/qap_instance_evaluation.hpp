#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_QAP_INSTANCE_EVALUATION_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_QAP_INSTANCE_EVALUATION_HPP_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "libff/common/profiling.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libfqfft/evaluation_domain/get_evaluation_domain.hpp"
#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/linear_combination_light.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/secret_wipe.hpp"

namespace libsnark {

// The QAP of a constraint system evaluated at one point t. A plain value that owns its vectors and
// shares its domain.
template <typename FieldT>
struct qap_instance_evaluation {
    // Primary plus auxiliary inputs (the constant one not counted).
    size_t variable_count = 0;
    // The size m of the domain.
    size_t degree = 0;
    size_t input_count = 0;
    std::shared_ptr<libfqfft::evaluation_domain<FieldT>> domain;
    FieldT t;
    // Entry i: the A, B or C polynomial of variable i at t (variable_count + 1 entries).
    std::vector<FieldT> A_at_t;
    std::vector<FieldT> B_at_t;
    std::vector<FieldT> C_at_t;
    // t^0 .. t^m.
    std::vector<FieldT> t_powers;
    // The domain's vanishing polynomial at t.
    FieldT Z_at_t;
};

// The domain size the QAP of a system with `constraints` constraints and `inputs` primary inputs asks
// for: the smallest power of two strictly above constraints + inputs, in 32-bit arithmetic (a sum of
// 2^31 or more wraps to 0, which the domain factory refuses).
inline size_t qap_domain_size_request(size_t constraints, size_t inputs) {
    uint32_t c = static_cast<uint32_t>(constraints + inputs);
    c |= c >> 1;
    c |= c >> 2;
    c |= c >> 4;
    c |= c >> 8;
    c |= c >> 16;
    return static_cast<uint32_t>(c + 1);
}

// The QAP of cs at t on a domain from the domain factory. Constraint j contributes at the j-th domain
// point; the rows after the constraints bind the constant one and each primary input to A (input i at
// point constraints + i), which keeps the primary input inseparable from the proof.
//
// cs is only read; it may be read by other threads at the same time. Opens the timing blocks "Call to
// r1cs_to_qap_instance_map_with_evaluation" and "Compute evaluations of A, B, C, H at t"; the domain's
// Lagrange evaluation may run an OpenMP team, the accumulation runs on the calling thread. Throws the
// factory's libfqfft::DomainSizeException when no domain fits, and std::out_of_range for a term whose
// variable index lies beyond the system's variables. Its own scratch values derived from t (the Lagrange
// values, the running power) are wiped before it returns; the result carries t and is the caller's to wipe.
template <typename FieldT>
qap_instance_evaluation<FieldT> r1cs_to_qap_instance_map_with_evaluation(
    const r1cs_constraint_system<FieldT>& cs, const FieldT& t) {
    libff::enter_block("Call to r1cs_to_qap_instance_map_with_evaluation");
    const size_t num_constraints = cs.constraints.size();
    const size_t input_count = static_cast<size_t>(cs.primary_input_size);

    qap_instance_evaluation<FieldT> qap;
    qap.domain =
        libfqfft::get_evaluation_domain<FieldT>(qap_domain_size_request(num_constraints, input_count));
    const size_t m = qap.domain->m;
    qap.variable_count = static_cast<size_t>(cs.primary_input_size + cs.auxiliary_input_size);
    qap.degree = m;
    qap.input_count = input_count;
    qap.t = t;
    qap.A_at_t.assign(qap.variable_count + 1, FieldT::zero());
    qap.B_at_t.assign(qap.variable_count + 1, FieldT::zero());
    qap.C_at_t.assign(qap.variable_count + 1, FieldT::zero());
    qap.t_powers.reserve(m + 1);
    qap.Z_at_t = qap.domain->compute_vanishing_polynomial(t);

    libff::enter_block("Compute evaluations of A, B, C, H at t");
    std::vector<FieldT> u = qap.domain->evaluate_all_lagrange_polynomials(t);
    for (size_t i = 0; i <= input_count; ++i) {
        qap.A_at_t.at(i) = u.at(num_constraints + i);
    }
    const ConstantStorage<FieldT>& table = ConstantStorage<FieldT>::getInstance();
    const auto add_terms = [&table](const linear_combination_light& lc, const FieldT& weight,
                                    std::vector<FieldT>& at_t) {
        for (const linear_term_light& term : lc) {
            at_t.at(term.index) += weight * table[term.coeff_index];
        }
    };
    for (size_t pos = 0; pos < num_constraints; ++pos) {
        const IConstraint<FieldT>& constraint = *cs.constraints[pos];
        add_terms(constraint.getA(), u[pos], qap.A_at_t);
        add_terms(constraint.getB(), u[pos], qap.B_at_t);
        add_terms(constraint.getC(), u[pos], qap.C_at_t);
    }
    FieldT power = FieldT::one();
    for (size_t j = 0; j <= m; ++j) {
        qap.t_powers.push_back(power);
        power *= t;
    }
    wipe_secret(u);
    wipe_secret(power);
    libff::leave_block("Compute evaluations of A, B, C, H at t");
    libff::leave_block("Call to r1cs_to_qap_instance_map_with_evaluation");
    return qap;
}

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_QAP_INSTANCE_EVALUATION_HPP_
