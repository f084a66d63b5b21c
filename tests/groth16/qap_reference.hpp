#ifndef TESTS_GROTH16_QAP_REFERENCE_HPP_
#define TESTS_GROTH16_QAP_REFERENCE_HPP_

#include <cstddef>
#include <vector>

#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

namespace groth16_test {

// The QAP of a system at t computed the slow, obvious way, as a cross-check of the key generator: the
// Lagrange basis of the m given points by its product formula, constraint j at point j and the constant
// one and inputs bound to A at the points after the constraints.
struct ReferenceQap {
    std::vector<FieldT> A, B, C;  // per variable, the constant one at 0
    FieldT Z;                     // the vanishing polynomial at t
};

inline ReferenceQap reference_qap(const libsnark::r1cs_constraint_system<FieldT>& cs,
                                  const std::vector<FieldT>& points, const FieldT& t) {
    const size_t m = points.size();
    std::vector<FieldT> lagrange(m);
    for (size_t j = 0; j < m; ++j) {
        FieldT num = FieldT::one();
        FieldT den = FieldT::one();
        for (size_t k = 0; k < m; ++k) {
            if (k != j) {
                num *= t - points[k];
                den *= points[j] - points[k];
            }
        }
        lagrange[j] = num * den.inverse();
    }
    const size_t n = static_cast<size_t>(cs.primary_input_size + cs.auxiliary_input_size);
    ReferenceQap qap{std::vector<FieldT>(n + 1), std::vector<FieldT>(n + 1), std::vector<FieldT>(n + 1),
                     FieldT::one()};
    for (const FieldT& x : points) {
        qap.Z *= t - x;
    }
    const auto& table = libsnark::ConstantStorage<FieldT>::getInstance();
    for (size_t j = 0; j < cs.constraints.size(); ++j) {
        for (const auto& term : cs.constraints[j]->getA()) {
            qap.A[term.index] += lagrange[j] * table[term.coeff_index];
        }
        for (const auto& term : cs.constraints[j]->getB()) {
            qap.B[term.index] += lagrange[j] * table[term.coeff_index];
        }
        for (const auto& term : cs.constraints[j]->getC()) {
            qap.C[term.index] += lagrange[j] * table[term.coeff_index];
        }
    }
    for (size_t i = 0; i <= cs.primary_input_size; ++i) {
        qap.A[i] += lagrange[cs.constraints.size() + i];
    }
    return qap;
}

// The discrete logarithms of an honest proof's points for a known trapdoor: A = alpha + sum w_i A_i(t),
// B = beta + sum w_i B_i(t), and C with delta * C = A * B - alpha * beta - sum over the constant one and
// the inputs of w_i (beta A_i(t) + alpha B_i(t) + C_i(t)), which for a satisfied system equals the
// witness terms plus H(t) Z(t).
struct ProofScalars {
    FieldT A, B, C;
};

inline ProofScalars proof_scalars(const ReferenceQap& qap, const std::vector<FieldT>& values, size_t inputs,
                                  const FieldT& alpha, const FieldT& beta, const FieldT& delta) {
    ProofScalars s{alpha, beta, FieldT::zero()};
    for (size_t i = 0; i < values.size(); ++i) {
        s.A += values[i] * qap.A[i];
        s.B += values[i] * qap.B[i];
    }
    FieldT public_part = FieldT::zero();
    for (size_t i = 0; i <= inputs; ++i) {
        public_part += values[i] * (beta * qap.A[i] + alpha * qap.B[i] + qap.C[i]);
    }
    s.C = (s.A * s.B - alpha * beta - public_part) * delta.inverse();
    return s;
}

}  // namespace groth16_test

#endif  // TESTS_GROTH16_QAP_REFERENCE_HPP_
