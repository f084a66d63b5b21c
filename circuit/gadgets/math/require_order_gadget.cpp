/*
 * Shared body of the strict and non-strict order checks: a LeqGadget over n bits plus one
 * constraint that forces the chosen relation output to 1.
 */
#include "circuit/gadgets/math/require_order_gadget.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

RequireOrderGadget::RequireOrderGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, size_t n,
                                       const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), leq(pb, A, B, n, "") {}

void RequireOrderGadget::generate_order_constraints(const VariableT& relation) {
    leq.generate_r1cs_constraints();
    // relation × 1 = 1 pins the chosen output. For example, A = 5 and B = 5 give leq 1 but lt 0,
    // so only the strict check fails.
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
        relation, LinearCombinationT(FieldT::one()), LinearCombinationT(FieldT::one())));
}

void RequireOrderGadget::generate_r1cs_witness() {
    // The extra constraint allocates nothing and needs no witness.
    leq.generate_r1cs_witness();
}

}  // namespace pelm
