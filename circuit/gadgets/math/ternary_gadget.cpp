/*
 * A multiplexer in one constraint: b × (y − x) = y − result forces result = y at b = 0 and result
 * = x at b = 1.
 */
#include "circuit/gadgets/math/ternary_gadget.hpp"

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

TernaryGadget::TernaryGadget(ProtoboardT& pb, const VariableT& b, const VariableT& x, const VariableT& y,
                             const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), b(b), x(x), y(y), _result(ethsnarks::make_variable(pb, "")) {}

void TernaryGadget::generate_r1cs_constraints(bool enforceBitness) {
    if (enforceBitness) {
        // Skipped when the caller already constrains b. Without it, a b of 2 would allow result =
        // 2x − y.
        libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, b);
    }
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(b, y - LinearCombinationT(x), y - LinearCombinationT(_result)));
}

void TernaryGadget::generate_r1cs_witness() {
    // Compares b with one exactly, so any other value, including a non-bit, yields y.
    pb.val(_result) = pb.val(b) == FieldT::one() ? pb.val(x) : pb.val(y);
}

}  // namespace pelm
