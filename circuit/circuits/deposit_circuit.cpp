/*
 * Constrains a deposit. Four record fields are each held as a packed value and as bits. They feed
 * an owner check and a 96-bit addition of the amount onto the sender's balance leaf. The
 * constructor then points the slot's outputs at the new account, owner, token and balance. The
 * constraint and witness methods visit the gadgets in construction order. Each later gadget reads
 * values written by earlier ones, so the fields must be filled first.
 */
#include "circuit/circuits/deposit_circuit.hpp"

#include "circuit/circuits/record_field.hpp"
#include "circuit/utils/bit_arrays.hpp"

namespace pelm {

DepositCircuit::DepositCircuit(ProtoboardT& pb, const TransactionState& state,
                               const std::string& annotation_prefix)
    : BaseTransactionCircuit(pb, state, annotation_prefix),
      toAddress(pb, NUM_BITS_ADDRESS, ""),
      accountID(pb, NUM_BITS_ACCOUNT, ""),
      tokenID(pb, NUM_BITS_TOKEN, ""),
      amount(pb, NUM_BITS_AMOUNT, ""),
      ownerValid(pb, state.constants, state.fromState.account.state.owner, toAddress.packed, ""),
      balanceFrom(pb, state.fromState.balance, ""),
      depositAmount(pb, amount.packed, ""),
      balanceAfter(pb, balanceFrom.balance(), depositAmount.balance(), NUM_BITS_AMOUNT, ""),
      numConditionalTransactionsAfter(pb, state.numConditionalTransactionsIn, state.constants.one, "") {
    setArrayOutput(FROM_ACCOUNT_ADDRESS, accountID.bits);
    setOutput(FROM_OWNER_AFTER, toAddress.packed);
    setArrayOutput(FROM_TOKEN_ADDRESS, tokenID.bits);
    setOutput(FROM_BALANCE_AFTER, balanceAfter.result());
    // Clearing the flag lets the signature verifier pass without a signature for this slot.
    setOutput(SIGNATURE_REQUIRED, state.constants.zero);
    setOutput(NUM_CONDITIONAL_TRANSACTIONS_AFTER, numConditionalTransactionsAfter.result());
}

void DepositCircuit::generate_r1cs_constraints() {
    // The argument true adds a booleanity constraint for each bit, so the bits can only pack to a
    // value that fits the field's width.
    toAddress.generate_r1cs_constraints(true);
    accountID.generate_r1cs_constraints(true);
    tokenID.generate_r1cs_constraints(true);
    amount.generate_r1cs_constraints(true);
    ownerValid.generate_r1cs_constraints();
    balanceFrom.generate_r1cs_constraints();
    depositAmount.generate_r1cs_constraints();
    balanceAfter.generate_r1cs_constraints();
    numConditionalTransactionsAfter.generate_r1cs_constraints();
}

void DepositCircuit::generate_r1cs_witness(const Deposit& deposit) {
    // The fields come first: ownerValid reads toAddress.packed, and depositAmount reads
    // amount.packed.
    fillRecordField(pb, toAddress, deposit.to_address, "deposit to_address");
    fillRecordField(pb, accountID, deposit.account_id, "deposit account_id");
    fillRecordField(pb, tokenID, deposit.token_id, "deposit token_id");
    fillRecordField(pb, amount, deposit.amount, "deposit amount");
    // If the owner is neither 0 nor toAddress, the witness is still produced. The constraints are
    // left unsatisfied instead of failing here.
    ownerValid.generate_r1cs_witness();
    balanceFrom.generate_r1cs_witness();
    depositAmount.generate_r1cs_witness();
    // The sum is range-checked to 96 bits. For example, a balance of 2^96 − 1 plus 1 cannot be
    // witnessed.
    balanceAfter.generate_r1cs_witness();
    numConditionalTransactionsAfter.generate_r1cs_witness();
}

VariableArrayT DepositCircuit::getPublicData() const {
    // The fields are published in the order to, account, token, amount: 160 + 32 + 16 + 96 bits.
    return flattenReverse({toAddress.bits, accountID.bits, tokenID.bits, amount.bits});
}

}  // namespace pelm
