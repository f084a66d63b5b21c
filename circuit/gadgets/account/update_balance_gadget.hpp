#ifndef CIRCUIT_GADGETS_ACCOUNT_UPDATE_BALANCE_GADGET_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_UPDATE_BALANCE_GADGET_HPP_

#include <string>

#include "circuit/gadgets/account/account_state.hpp"
#include "circuit/gadgets/account/update_leaf_gadget.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// One balance leaf of an account's balance tree (depth 8, 16-bit token ids) changed from `before` to
/// `after`: the leaf before must lie under `rootBefore`; `result()` is the balance tree's root after.
/// Layout and ownership as UpdateLeafGadget: neither copyable nor movable.
///
/// Size: 4598 variables (two leaf hashes of 247, 24 proof variables, two paths of 8 × (8 + 247)) and
/// 4575 constraints (two leaf hashes of 247, two paths of 8 × (8 + 247), one root equality).
class UpdateBalanceGadget : public UpdateLeafGadget<BalanceLeafHashT, 8> {
  public:
    const BalanceState valuesBefore;
    const BalanceState valuesAfter;

    /// `addressBits`: the 16 bits of the token id, least significant first.
    UpdateBalanceGadget(ProtoboardT& pb, const VariableT& rootBefore, const VariableArrayT& addressBits,
                        const BalanceState& before, const BalanceState& after,
                        const std::string& annotation_prefix);

    /// Needs the values of both balances and of the root before. A proof of other than 24 siblings throws
    /// libsnark::WitnessError before anything is written. When the computed root after is not the
    /// record's, writes "Before:", the balance before, "After:" and the balance after (decimal, one line
    /// each) to standard output and fails with the report "Validate Failed: [pb.val(rootCalculatorAfter.
    /// result()) == update.rootAfter]" (std::runtime_error). The root before is left to the constraints.
    void generate_r1cs_witness(const BalanceUpdate& update);
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_ACCOUNT_UPDATE_BALANCE_GADGET_HPP_
