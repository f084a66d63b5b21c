/*
 * Wires a transfer over the slot's shared state. Payload fields become bit-decomposed variables,
 * and the sender's owner and nonce are decomposed straight from the sender leaf. Four dynamic
 * balances start from the leaves before the transaction, and two payments of the rounded fee and
 * amount move value between them. The outputs the slot's selector reads are the resulting
 * balances, the incremented nonce, the hash, the signature flag and the updated conditional count.
 * Witness generation must fill the payload bits first, and it must run after the slot has assigned
 * the leaves.
 */
#include "circuit/circuits/transfer_circuit.hpp"

#include "circuit/circuits/record_field.hpp"
#include "circuit/gadgets/math/range_check_witness.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/float_encoding.hpp"

namespace pelm {

// owner and nonce use the sender leaf's variables as their packed side, so the hash, the data
// record and nonceAfter all see the leaf's own values. requireValidUntil compares the block
// timestamp against validUntil, and requireValidFee compares the actual fee against the signed
// maxFee.
TransferCircuit::TransferCircuit(ProtoboardT& pb, const TransactionState& state,
                                 const std::string& annotation_prefix)
    : BaseTransactionCircuit(pb, state, annotation_prefix),
      accountID(pb, NUM_BITS_ACCOUNT, ""),
      toAccountID(pb, NUM_BITS_ACCOUNT, ""),
      tokenID(pb, NUM_BITS_TOKEN, ""),
      amount(pb, NUM_BITS_AMOUNT, ""),
      feeTokenID(pb, NUM_BITS_TOKEN, ""),
      fee(pb, NUM_BITS_AMOUNT, ""),
      validUntil(pb, NUM_BITS_TIMESTAMP, ""),
      condType(pb, NUM_BITS_COND_TYPE, ""),
      owner(pb, state.fromState.account.state.owner, NUM_BITS_ADDRESS, ""),
      toAddress(pb, NUM_BITS_ADDRESS, ""),
      nonce(pb, state.fromState.account.state.nonce, NUM_BITS_NONCE, ""),
      maxFee(pb, NUM_BITS_AMOUNT, ""),
      putAddressInDA(pb, 1, ""),
      isTransfer(pb, state.txType, state.constants.txTypeTransfer, ""),
      requireToAddressNotZero(pb, isTransfer.result(), toAddress.packed, state.constants.zero, ""),
      requireValidUntil(pb, state.timestamp, validUntil.packed, NUM_BITS_TIMESTAMP, ""),
      requireValidFee(pb, fee.packed, maxFee.packed, NUM_BITS_AMOUNT, ""),
      hash(pb,
           VariableArrayT{accountID.packed, toAddress.packed, tokenID.packed, amount.packed,
                          feeTokenID.packed, maxFee.packed, validUntil.packed, nonce.packed},
           ""),
      balanceFrom(pb, state.fromState.balance, ""),
      feeBalanceFrom(pb, state.fromState.feeBalance, ""),
      balanceTo(pb, state.toState.balance, ""),
      balanceOperator(pb, state.operatorState.balance, ""),
      toOwnerValid(pb, state.constants, state.toState.account.state.owner, toAddress.packed, ""),
      isConditional(pb, condType.packed, annotation_prefix + ".isConditional"),
      needsSignature(pb, isConditional.result(), annotation_prefix + ".needsSignature"),
      daToCondition(pb, {toOwnerValid.ownerIsZero.result(), isConditional.result(), putAddressInDA.packed},
                    ""),
      daFromCondition(pb, {isConditional.result(), putAddressInDA.packed}, ""),
      daTo(pb, daToCondition.result(), toAddress.bits, VariableArrayT(NUM_BITS_ADDRESS, state.constants.zero),
           ""),
      daFrom(pb, daFromCondition.result(), owner.bits, VariableArrayT(NUM_BITS_ADDRESS, state.constants.zero),
             ""),
      fFee(pb, state.constants, Float16Encoding, ""),
      requireAccuracyFee(pb, fFee.value(), fee.packed, Float16Accuracy, NUM_BITS_AMOUNT, ""),
      fAmount(pb, state.constants, Float24Encoding, ""),
      requireAccuracyAmount(pb, fAmount.value(), amount.packed, Float24Accuracy, NUM_BITS_AMOUNT, ""),
      feePayment(pb, feeBalanceFrom, balanceOperator, fFee.value(), ""),
      transferPayment(pb, balanceFrom, balanceTo, fAmount.value(), ""),
      nonceAfter(pb, state.fromState.account.state.nonce, state.constants.one, NUM_BITS_NONCE, ""),
      numConditionalTransactionsAfter(pb, state.numConditionalTransactionsIn, isConditional.result(), "") {
    setArrayOutput(FROM_ACCOUNT_ADDRESS, accountID.bits);
    setArrayOutput(FROM_TOKEN_ADDRESS, tokenID.bits);
    setArrayOutput(FEE_TOKEN_ADDRESS, feeTokenID.bits);
    setOutput(FROM_BALANCE_AFTER, balanceFrom.balance());
    setOutput(FROM_FEE_BALANCE_AFTER, feeBalanceFrom.balance());
    setArrayOutput(TO_ACCOUNT_ADDRESS, toAccountID.bits);
    setOutput(TO_OWNER_AFTER, toAddress.packed);
    setOutput(TO_BALANCE_AFTER, balanceTo.balance());
    setOutput(OPERATOR_BALANCE_AFTER, balanceOperator.balance());
    setOutput(SIGNED_MESSAGE_HASH, hash.result());
    setOutput(SIGNATURE_REQUIRED, needsSignature.result());
    // This sum is unchecked: a conditional transfer adds 1 to the incoming count. For example, 3
    // in with condType 5 gives isConditional 1 and 4 out; condType 0 passes the 3 through.
    setOutput(NUM_CONDITIONAL_TRANSACTIONS_AFTER, numConditionalTransactionsAfter.result());
    // This is the leaf nonce plus one, kept within NUM_BITS_NONCE bits, so 7 becomes 8.
    setOutput(FROM_NONCE_AFTER, nonceAfter.result());
}

void TransferCircuit::generate_r1cs_constraints() {
    // Every bit is constrained, owner and nonce included: their packings range-check the sender leaf.
    for (DualVariableGadget* field :
         {&accountID, &toAccountID, &tokenID, &amount, &feeTokenID, &fee, &validUntil, &condType, &owner,
          &toAddress, &nonce, &maxFee, &putAddressInDA}) {
        field->generate_r1cs_constraints(true);
    }
    isTransfer.generate_r1cs_constraints();
    requireToAddressNotZero.generate_r1cs_constraints();
    requireValidUntil.generate_r1cs_constraints();
    requireValidFee.generate_r1cs_constraints();
    hash.generate_r1cs_constraints();
    balanceFrom.generate_r1cs_constraints();
    feeBalanceFrom.generate_r1cs_constraints();
    balanceTo.generate_r1cs_constraints();
    balanceOperator.generate_r1cs_constraints();
    toOwnerValid.generate_r1cs_constraints();
    isConditional.generate_r1cs_constraints();
    needsSignature.generate_r1cs_constraints(true);
    daToCondition.generate_r1cs_constraints();
    daTo.generate_r1cs_constraints(true);
    daFromCondition.generate_r1cs_constraints();
    daFrom.generate_r1cs_constraints(true);
    // The float constraints and the accuracy checks bound how far the decoded fee and amount,
    // which the payments move, may differ from the exact payload values.
    fFee.generate_r1cs_constraints();
    requireAccuracyFee.generate_r1cs_constraints();
    fAmount.generate_r1cs_constraints();
    requireAccuracyAmount.generate_r1cs_constraints();
    feePayment.generate_r1cs_constraints();
    transferPayment.generate_r1cs_constraints();
    nonceAfter.generate_r1cs_constraints();
    numConditionalTransactionsAfter.generate_r1cs_constraints();
}

void TransferCircuit::generate_r1cs_witness(const Transfer& transfer) {
    // Payload fields come first because every gadget filled below reads their packed values. Each
    // call puts its field's name in the error it throws when a value is too wide.
    fillRecordField(pb, accountID, transfer.account_id, "transfer account_id");
    fillRecordField(pb, toAccountID, transfer.to_account_id, "transfer to_account_id");
    fillRecordField(pb, tokenID, transfer.token_id, "transfer token_id");
    fillRecordField(pb, amount, transfer.amount, "transfer amount");
    fillRecordField(pb, feeTokenID, transfer.fee_token_id, "transfer fee_token_id");
    fillRecordField(pb, fee, transfer.fee, "transfer fee");
    fillRecordField(pb, validUntil, transfer.valid_until, "transfer valid_until");
    fillRecordField(pb, condType, transfer.cond_type, "transfer cond_type");
    // There is no payload value here: the packed side is the sender leaf's owner, already assigned
    // by the slot, so only its bits are derived and width-checked.
    fillRangeCheck(owner, "transfer sender's owner");
    fillRecordField(pb, toAddress, transfer.to_address, "transfer to_address");
    fillRangeCheck(nonce, "transfer sender's nonce");
    fillRecordField(pb, maxFee, transfer.max_fee, "transfer max_fee");
    fillRecordField(pb, putAddressInDA, transfer.put_address_in_da, "transfer put_address_in_da");

    // This reads state.txType, so the slot's type must already be assigned. In a slot of another
    // type isTransfer is 0, which switches off the zero-address rule.
    isTransfer.generate_r1cs_witness();
    requireToAddressNotZero.generate_r1cs_witness();
    requireValidUntil.generate_r1cs_witness();
    requireValidFee.generate_r1cs_witness();

    // The hash can only be filled once all eight inputs, including the leaf nonce, are assigned.
    hash.generate_r1cs_witness();

    // These read the state's balance leaves, so the slot must have assigned those leaves first.
    balanceFrom.generate_r1cs_witness();
    feeBalanceFrom.generate_r1cs_witness();
    balanceTo.generate_r1cs_witness();
    balanceOperator.generate_r1cs_witness();
    toOwnerValid.generate_r1cs_witness();

    // isConditional has to be known before needsSignature and both OR conditions, which take its
    // result. The ORs in turn come before the ternaries that select on them.
    isConditional.generate_r1cs_witness();
    needsSignature.generate_r1cs_witness();
    daToCondition.generate_r1cs_witness();
    daFromCondition.generate_r1cs_witness();
    daTo.generate_r1cs_witness();
    daFrom.generate_r1cs_witness();

    // The fee and amount fit 96 bits by now, and every 96-bit value has a float of either encoding.
    fFee.generate_r1cs_witness(FieldT(toFloat(transfer.fee, Float16Encoding)));
    // The float witness takes the encoded integer. Its decoded value, not transfer.fee, is what
    // feePayment moves, and the accuracy check compares the two.
    requireAccuracyFee.generate_r1cs_witness();
    fAmount.generate_r1cs_witness(FieldT(toFloat(transfer.amount, Float24Encoding)));
    requireAccuracyAmount.generate_r1cs_witness();

    // The payments come last because they move fFee.value() and fAmount.value(), which the lines
    // above assign.
    feePayment.generate_r1cs_witness();
    transferPayment.generate_r1cs_witness();
    nonceAfter.generate_r1cs_witness();
    numConditionalTransactionsAfter.generate_r1cs_witness();
}

// The widths sum to 8 + 32 + 32 + 16 + 24 + 16 + 16 + 32 + 160 + 160 = 496. The slot's selector
// pads this to 536 with 40 zero bits.
VariableArrayT TransferCircuit::getPublicData() const {
    return flattenReverse({condType.bits, accountID.bits, toAccountID.bits, tokenID.bits, fAmount.f,
                           feeTokenID.bits, fFee.f, nonce.bits, daTo.result(), daFrom.result()});
}

}  // namespace pelm
