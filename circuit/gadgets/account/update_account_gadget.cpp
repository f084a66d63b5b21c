/*
 * Updates one account leaf in the tree. The base gadget proves the leaf before under the root
 * before and computes the root with the leaf after. The witness step fills the Merkle path, then
 * checks both roots against the update record. If the new root disagrees, it dumps both leaves
 * first.
 */
#include "circuit/gadgets/account/update_account_gadget.hpp"

#include <iostream>

#include "circuit/gadgets/account/account_gadget.hpp"
#include "circuit/utils/field_report.hpp"

namespace pelm {

UpdateAccountGadget::UpdateAccountGadget(ProtoboardT& pb, const VariableT& rootBefore,
                                         const VariableArrayT& addressBits, const AccountState& before,
                                         const AccountState& after, const std::string& annotation_prefix)
    : UpdateLeafGadget(pb, rootBefore, addressBits, before.hashInputs(), after.hashInputs(),
                       annotation_prefix),
      valuesBefore(before),
      valuesAfter(after) {}

void UpdateAccountGadget::generate_r1cs_witness(const AccountUpdate& update) {
    generate_path_witness(update.proof, "UpdateAccountGadget");
    validateEqual(pb.val(proofVerifierBefore.m_expected_root), update.root_before,
                  "pb.val(proofVerifierBefore.m_expected_root) == update.rootBefore");
    const FieldT& rootAfter = pb.val(rootCalculatorAfter.result());
    // The dump must come before validateEqual, which fails the job on a mismatch, so the values
    // are shown while still available.
    if (rootAfter != update.root_after) {
        std::cout << "rootBefore: \n";
        print_account(pb, valuesBefore);
        std::cout << "rootAfter: \n";
        print_account(pb, valuesAfter);
    }
    validateEqual(rootAfter, update.root_after, "pb.val(rootCalculatorAfter.result()) == update.rootAfter");
}

}  // namespace pelm
