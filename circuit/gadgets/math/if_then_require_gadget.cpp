/*
 * Enforces the implication A ⇒ B by negating A and requiring (not A) OR B to equal 1. The witness
 * only fills notA and the OR. A false implication therefore shows up as an unsatisfied constraint
 * rather than as an error during witness generation.
 */
#include "circuit/gadgets/math/if_then_require_gadget.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

IfThenRequireGadget::IfThenRequireGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                                         const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), notA(pb, A, ""), notAOrB(pb, {notA.result(), B}, "") {}

void IfThenRequireGadget::generate_r1cs_constraints() {
    notA.generate_r1cs_constraints(true);
    notAOrB.generate_r1cs_constraints();
    // Example: A = 1, B = 0 gives notA = 0 and OR = 0, so 0 × 1 = 1 fails. A = 0 gives OR = 1 for
    // any B.
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
        notAOrB.result(), LinearCombinationT(FieldT::one()), LinearCombinationT(FieldT::one())));
}

void IfThenRequireGadget::generate_r1cs_witness() {
    notA.generate_r1cs_witness();
    // notA goes first because the OR reads its value.
    notAOrB.generate_r1cs_witness();
}

}  // namespace pelm
