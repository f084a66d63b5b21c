/*
 * Field addition with one linear constraint and no overflow check; callers that need a bounded sum
 * must range-check it.
 */
#include "circuit/gadgets/math/unsafe_add_gadget.hpp"

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

UnsafeAddGadget::UnsafeAddGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                                 const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), A(A), B(B), sum(ethsnarks::make_variable(pb, "")) {}

void UnsafeAddGadget::generate_r1cs_constraints() {
    // (A + B) × 1 = sum. For example, A = r − 1 and B = 2 give sum 1.
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(A + LinearCombinationT(B), LinearCombinationT(FieldT::one()), sum));
}

void UnsafeAddGadget::generate_r1cs_witness() {
    // Computed in the field, so the witness wraps exactly as the constraint does.
    pb.val(sum) = pb.val(A) + pb.val(B);
}

}  // namespace pelm
