#ifndef CIRCUIT_GADGETS_MATH_TRANSFER_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_TRANSFER_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/add_gadget.hpp"
#include "circuit/gadgets/math/dynamic_variable_gadget.hpp"
#include "circuit/gadgets/math/sub_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Moves `value` from one dynamic value to another: the sender's new version is from − value and the
/// receiver's to + value, each required to fit in 96 bits, so a transfer of more than the sender holds
/// cannot be proved. Each transfer takes the current versions when it is constructed and appends the new
/// ones, so several transfers chain in construction order. Allocates 194 variables and adds 196
/// constraints.
class TransferGadget : public GadgetT {
  public:
    SubGadget subFrom;
    AddGadget addTo;

    TransferGadget(ProtoboardT& pb, DynamicVariableGadget& from, DynamicVariableGadget& to,
                   const VariableT& value, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Needs the values of the current versions and of `value`. Throws libsnark::WitnessError when the
    /// sender holds less than `value` or the receiver's new value does not fit in 96 bits.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_TRANSFER_GADGET_HPP_
