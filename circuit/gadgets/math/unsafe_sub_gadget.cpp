/*
 * Field subtraction with one constraint and no underflow check; SubGadget adds the range check on
 * top.
 */
#include "circuit/gadgets/math/unsafe_sub_gadget.hpp"

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

UnsafeSubGadget::UnsafeSubGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                                 const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), A(A), B(B), difference(ethsnarks::make_variable(pb, "")) {}

void UnsafeSubGadget::generate_r1cs_constraints() {
    // (A − B) × 1 = difference. For example, A = 3 and B = 5 give r − 2, a value of the field's
    // full width.
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
        A - LinearCombinationT(B), LinearCombinationT(FieldT::one()), difference));
}

void UnsafeSubGadget::generate_r1cs_witness() {
    // Field subtraction, so the witness wraps exactly as the constraint does.
    pb.val(difference) = pb.val(A) - pb.val(B);
}

}  // namespace pelm
