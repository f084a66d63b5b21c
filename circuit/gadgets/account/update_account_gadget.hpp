#ifndef CIRCUIT_GADGETS_ACCOUNT_UPDATE_ACCOUNT_GADGET_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_UPDATE_ACCOUNT_GADGET_HPP_

#include <string>

#include "circuit/gadgets/account/account_state.hpp"
#include "circuit/gadgets/account/update_leaf_gadget.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// One leaf of the account tree (depth 16, 32-bit account ids) changed from `before` to `after`: the leaf
/// before must lie under `rootBefore`; `result()` is the account tree's root after. Layout and ownership
/// as UpdateLeafGadget: neither copyable nor movable.
///
/// Size: 8738 variables (two leaf hashes of 265, 48 proof variables, two paths of 16 × (8 + 247)) and
/// 8691 constraints (two leaf hashes of 265, two paths of 16 × (8 + 247), one root equality).
class UpdateAccountGadget : public UpdateLeafGadget<AccountLeafHashT, 16> {
  public:
    const AccountState valuesBefore;
    const AccountState valuesAfter;

    /// `addressBits`: the 32 bits of the account id, least significant first.
    UpdateAccountGadget(ProtoboardT& pb, const VariableT& rootBefore, const VariableArrayT& addressBits,
                        const AccountState& before, const AccountState& after,
                        const std::string& annotation_prefix);

    /// Needs the values of both states and of the root before. A proof of other than 48 siblings throws
    /// libsnark::WitnessError before anything is written. Then, failing with a validation report
    /// (std::runtime_error): a root-before variable that is not the record's root before ("Validate
    /// Failed: [pb.val(proofVerifierBefore.m_expected_root) == update.rootBefore]"); a computed root after
    /// that is not the record's, after writing "rootBefore: ", print_account of the state before,
    /// "rootAfter: " and print_account of the state after to standard output ("Validate Failed:
    /// [pb.val(rootCalculatorAfter.result()) == update.rootAfter]").
    void generate_r1cs_witness(const AccountUpdate& update);
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_ACCOUNT_UPDATE_ACCOUNT_GADGET_HPP_
