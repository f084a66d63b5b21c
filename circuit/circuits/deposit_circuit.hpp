#ifndef CIRCUIT_CIRCUITS_DEPOSIT_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_DEPOSIT_CIRCUIT_HPP_

#include <string>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/gadgets/account/balance_gadget.hpp"
#include "circuit/gadgets/math/add_gadget.hpp"
#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/owner_valid_gadget.hpp"
#include "circuit/gadgets/math/unsafe_add_gadget.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The circuit of a deposit (type code 1): credits `amount` of token `tokenID` to account `accountID`,
/// whose owner becomes `toAddress`; allowed only when the owner was 0 (a new account) or already
/// `toAddress`. The account is the slot's sender. No signature, the nonce untouched, and the deposit
/// counts as a conditional transaction.
///
/// Allocates 415 variables (the four fields with their bits, the owner check, the new balance with its
/// 96 range bits, the new count) and adds 421 constraints. Keeps a reference to the slot's state, which
/// must outlive it; copies share the state and every variable.
class DepositCircuit : public BaseTransactionCircuit {
  public:
    DualVariableGadget toAddress;
    DualVariableGadget accountID;
    DualVariableGadget tokenID;
    DualVariableGadget amount;
    OwnerValidGadget ownerValid;
    DynamicBalanceGadget balanceFrom;
    DynamicBalanceGadget depositAmount;
    AddGadget balanceAfter;
    UnsafeAddGadget numConditionalTransactionsAfter;

    DepositCircuit(ProtoboardT& pb, const TransactionState& state, const std::string& annotation_prefix);

    /// The four packings with the booleanity of their bits, the owner check, the new balance with its
    /// range check, the new count.
    void generate_r1cs_constraints();

    /// Needs the values of the slot's state (the leaves before, the incoming count) and of the constants.
    /// A field wider than its bits (the error names it, "deposit amount: ..."), or a new balance of 2^96
    /// or more, throws libsnark::WitnessError (an error of the job); a wrong owner leaves the constraints
    /// unsatisfied.
    void generate_r1cs_witness(const Deposit& deposit);

    /// 304 bits, each field most significant bit first: toAddress (160), accountID (32), tokenID (16),
    /// amount (96, exact).
    VariableArrayT getPublicData() const override;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_DEPOSIT_CIRCUIT_HPP_
