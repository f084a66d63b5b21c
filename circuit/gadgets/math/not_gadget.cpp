/*
 * Negates a bit with one linear constraint, optionally preceded by a booleanity check on A. The
 * witness computes 1 − A directly, so A's value must be set before generate_r1cs_witness runs.
 */
#include "circuit/gadgets/math/not_gadget.hpp"

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

NotGadget::NotGadget(ProtoboardT& pb, const VariableT& A, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), A(A), _result(ethsnarks::make_variable(pb, "")) {}

void NotGadget::generate_r1cs_constraints(bool enforceBitness) {
    if (enforceBitness) {
        // Without this check, A = 2 would still satisfy the linear constraint, with result −1.
        // Callers that pass false must know from elsewhere that A is a bit.
        libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, A);
    }
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(FieldT::one() - A, LinearCombinationT(FieldT::one()), _result));
}

void NotGadget::generate_r1cs_witness() {
    pb.val(_result) = FieldT::one() - pb.val(A);
}

}  // namespace pelm
