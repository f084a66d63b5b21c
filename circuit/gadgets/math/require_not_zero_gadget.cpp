/*
 * Proves a value nonzero by supplying its field inverse, which exists exactly for nonzero
 * elements.
 */
#include "circuit/gadgets/math/require_not_zero_gadget.hpp"

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"

namespace pelm {

RequireNotZeroGadget::RequireNotZeroGadget(ProtoboardT& pb, const VariableT& A,
                                           const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), A(A), inverse(ethsnarks::make_variable(pb, "")) {}

void RequireNotZeroGadget::generate_r1cs_constraints() {
    // A × inverse = 1 has no solution at A = 0, so a zero value makes the system unsatisfiable
    // whatever inverse holds.
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(A, inverse, LinearCombinationT(FieldT::one())));
}

void RequireNotZeroGadget::generate_r1cs_witness() {
    const FieldT value = pb.val(A);
    // Checked before writing, so `inverse` keeps its old value when this throws.
    if (value.is_zero()) {
        throw libsnark::WitnessError("RequireNotZeroGadget: the value is zero and has no inverse");
    }
    pb.val(inverse) = value.inverse();
}

}  // namespace pelm
