/*
 * Moves an amount between two versioned values. It subtracts from the sender's latest version,
 * adds to the receiver's latest, checks both results into 96 bits, and records them as the new
 * latest versions.
 */
#include "circuit/gadgets/math/transfer_gadget.hpp"

namespace pelm {

namespace {

// Amounts and balances are 96-bit numbers.
constexpr unsigned int kAmountBits = 96;

}  // namespace

TransferGadget::TransferGadget(ProtoboardT& pb, DynamicVariableGadget& from, DynamicVariableGadget& to,
                               const VariableT& value, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      subFrom(pb, from.back(), value, kAmountBits, ""),
      addTo(pb, to.back(), value, kAmountBits, "") {
    // Appending in the constructor means a later transfer on the same value reads this one's
    // result, so construction order is transfer order.
    from.add(subFrom.result());
    to.add(addTo.result());
}

void TransferGadget::generate_r1cs_constraints() {
    subFrom.generate_r1cs_constraints();
    addTo.generate_r1cs_constraints();
}

void TransferGadget::generate_r1cs_witness() {
    subFrom.generate_r1cs_witness();
    addTo.generate_r1cs_witness();
}

}  // namespace pelm
