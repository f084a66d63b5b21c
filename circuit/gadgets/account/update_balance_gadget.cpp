/*
 * Builds the balance-leaf update on the shared leaf-update base and fills its witness. The base
 * writes the leaf hashes, the siblings and both paths; then the computed root after is checked
 * against the record, and on a mismatch the two balances are printed first.
 */
#include "circuit/gadgets/account/update_balance_gadget.hpp"

#include <iostream>

#include "circuit/utils/field_report.hpp"

namespace pelm {

UpdateBalanceGadget::UpdateBalanceGadget(ProtoboardT& pb, const VariableT& rootBefore,
                                         const VariableArrayT& addressBits, const BalanceState& before,
                                         const BalanceState& after, const std::string& annotation_prefix)
    : UpdateLeafGadget(pb, rootBefore, addressBits, before.hashInputs(), after.hashInputs(),
                       annotation_prefix),
      valuesBefore(before),
      valuesAfter(after) {}

// The whole root is compared: a record that agrees only in part describes another tree.
void UpdateBalanceGadget::generate_r1cs_witness(const BalanceUpdate& update) {
    generate_path_witness(update.proof, "UpdateBalanceGadget");
    const FieldT& rootAfter = pb.val(rootCalculatorAfter.result());
    // The print must come before validateEqual, because that call throws on the same mismatch and
    // would end the function before anything is written.
    if (rootAfter != update.root_after) {
        std::cout << "Before:\n"
                  << decimalText(pb.val(valuesBefore.balance)) << "\n"
                  << "After:\n"
                  << decimalText(pb.val(valuesAfter.balance)) << std::endl;
    }
    validateEqual(rootAfter, update.root_after, "pb.val(rootCalculatorAfter.result()) == update.rootAfter");
}

}  // namespace pelm
