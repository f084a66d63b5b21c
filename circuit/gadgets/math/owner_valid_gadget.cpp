/*
 * Checks that an account's owner is either the given address or zero. Two equality bits are ORed,
 * and the OR is required to equal the constant one. The witness fills the comparisons before the
 * OR, because the OR reads their results.
 */
#include "circuit/gadgets/math/owner_valid_gadget.hpp"

namespace pelm {

// Members are built in declaration order, so both equality results exist before ownerOk reads them
// and ownerOk's result exists before requireOwnerOk takes it.
OwnerValidGadget::OwnerValidGadget(ProtoboardT& pb, const Constants& constants, const VariableT& owner,
                                   const VariableT& address, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      addressEqualsOwner(pb, address, owner, ""),
      ownerIsZero(pb, owner, constants.zero, ""),
      ownerOk(pb, {addressEqualsOwner.result(), ownerIsZero.result()}, ""),
      requireOwnerOk(pb, ownerOk.result(), constants.one, "") {}

void OwnerValidGadget::generate_r1cs_constraints() {
    addressEqualsOwner.generate_r1cs_constraints();
    ownerIsZero.generate_r1cs_constraints();
    ownerOk.generate_r1cs_constraints();
    requireOwnerOk.generate_r1cs_constraints();
}

// requireOwnerOk gets no witness call because it allocates nothing. An owner that is neither zero
// nor the address shows up only as its unsatisfied constraint.
void OwnerValidGadget::generate_r1cs_witness() {
    addressEqualsOwner.generate_r1cs_witness();
    ownerIsZero.generate_r1cs_witness();
    ownerOk.generate_r1cs_witness();
}

}  // namespace pelm
