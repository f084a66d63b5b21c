#ifndef CIRCUIT_GADGETS_ACCOUNT_BALANCE_GADGET_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_BALANCE_GADGET_HPP_

#include <string>

#include "circuit/gadgets/account/account_state.hpp"
#include "circuit/gadgets/math/dynamic_variable_gadget.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// One balance leaf as a fresh variable, filled from a block witness record. Allocates `state.balance`;
/// adds no constraint. A copyable value.
class BalanceGadget : public GadgetT {
  public:
    const BalanceState state;

    BalanceGadget(ProtoboardT& pb, const std::string& annotation_prefix);

    void generate_r1cs_witness(const BalanceLeaf& leaf);
};

/// The successive versions of one balance while a transaction moves value: the first is a balance leaf's
/// balance, later ones are appended by the gadgets that move value and constrain them. Allocates nothing.
class DynamicBalanceGadget : public DynamicVariableGadget {
  public:
    DynamicBalanceGadget(ProtoboardT& pb, const VariableT& balance, const std::string& annotation_prefix)
        : DynamicVariableGadget(pb, balance, annotation_prefix) {}

    /// Starts with the balance gadget's variable.
    DynamicBalanceGadget(ProtoboardT& pb, const BalanceGadget& balance, const std::string& annotation_prefix)
        : DynamicVariableGadget(pb, balance.state.balance, annotation_prefix) {}

    /// Adds nothing: every version is constrained by the gadget that made it.
    void generate_r1cs_constraints() {}

    /// Sets nothing: every version is filled by the gadget that made it.
    void generate_r1cs_witness() {}

    /// The newest version.
    const VariableT& balance() const { return back(); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_ACCOUNT_BALANCE_GADGET_HPP_
