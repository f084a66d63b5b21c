/*
 * Builds the withdrawal type circuit. The constructor allocates the record fields and wires the
 * checks, the balance moves and the nonce and count updates from them. It then publishes the
 * results as the slot's outputs. generate_r1cs_constraints and generate_r1cs_witness visit the
 * same gadgets in the same order, each after the gadgets it reads. getPublicData packs the record
 * fields and the sender's owner and nonce into the slot's public record.
 */
#include "circuit/circuits/withdraw_circuit.hpp"

#include "circuit/circuits/record_field.hpp"
#include "circuit/gadgets/math/range_check_witness.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/float_encoding.hpp"

namespace pelm {

// Members are built in declaration order, so the hash reads packed values allocated before it.
// nonce and owner unpack the sender's existing leaf variables rather than new record fields, so
// the hashed and published nonce is the one before the withdrawal. amountIsBalance compares with
// the main balance before anything is subtracted.
WithdrawCircuit::WithdrawCircuit(ProtoboardT& pb, const TransactionState& state,
                                 const std::string& annotation_prefix)
    : BaseTransactionCircuit(pb, state, annotation_prefix),
      accountID(pb, NUM_BITS_ACCOUNT, ""),
      tokenID(pb, NUM_BITS_TOKEN, ""),
      amount(pb, NUM_BITS_AMOUNT, ""),
      feeTokenID(pb, NUM_BITS_TOKEN, ""),
      fee(pb, NUM_BITS_AMOUNT, ""),
      validUntil(pb, NUM_BITS_TIMESTAMP, ""),
      onchainDataHash(pb, NUM_BITS_HASH, ""),
      maxFee(pb, NUM_BITS_AMOUNT, ""),
      nonce(pb, state.fromState.account.state.nonce, NUM_BITS_NONCE, ""),
      condType(pb, NUM_BITS_COND_TYPE, ""),
      isWithdrawalTx(pb, state.txType, state.constants.txTypeWithdrawal, ""),
      owner(pb, state.fromState.account.state.owner, NUM_BITS_ADDRESS, ""),
      hash(pb,
           VariableArrayT{accountID.packed, tokenID.packed, amount.packed, feeTokenID.packed, maxFee.packed,
                          onchainDataHash.packed, validUntil.packed, nonce.packed},
           ""),
      requireValidUntil(pb, state.timestamp, validUntil.packed, NUM_BITS_TIMESTAMP, ""),
      requireValidFee(pb, fee.packed, maxFee.packed, NUM_BITS_AMOUNT, ""),
      isConditional(pb, condType.packed, ""),
      needsSignature(pb, isConditional.result(), ""),
      balanceFrom(pb, state.fromState.balance, ""),
      amountIsZero(pb, amount.packed, state.constants.zero, ""),
      amountIsBalance(pb, amount.packed, balanceFrom.balance(), ""),
      isCondTypeOne(pb, condType.packed, state.constants.one, ""),
      isCondTypeTwo(pb, condType.packed, state.constants.two, ""),
      requireAmountIsBalance(pb, isCondTypeOne.result(), amountIsBalance.result(), ""),
      requireAmountIsZero(pb, isCondTypeTwo.result(), amountIsZero.result(), ""),
      feeBalanceFrom(pb, state.fromState.feeBalance, ""),
      balanceOperator(pb, state.operatorState.balance, ""),
      fFee(pb, state.constants, Float16Encoding, ""),
      requireAccuracyFee(pb, fFee.value(), fee.packed, Float16Accuracy, NUM_BITS_AMOUNT, ""),
      feePayment(pb, feeBalanceFrom, balanceOperator, fFee.value(), ""),
      balanceAfter(pb, balanceFrom.balance(), amount.packed, NUM_BITS_AMOUNT, ""),
      isCondTypeOneOrTwo(pb, {isCondTypeOne.result(), isCondTypeTwo.result()}, ""),
      notCondTypeOneOrTwo(pb, isCondTypeOneOrTwo.result(), ""),
      incrementNonce(pb, {isWithdrawalTx.result(), notCondTypeOneOrTwo.result()}, ""),
      nonceAfter(pb, state.fromState.account.state.nonce, incrementNonce.result(), NUM_BITS_NONCE, ""),
      numConditionalTransactionsAfter(pb, state.numConditionalTransactionsIn, state.constants.one, "") {
    // The body runs after every member exists, so feeBalanceFrom.balance() and
    // balanceOperator.balance() return their newest versions, the ones appended when the fee
    // moved.
    setArrayOutput(FROM_ACCOUNT_ADDRESS, accountID.bits);
    setArrayOutput(FROM_TOKEN_ADDRESS, tokenID.bits);
    setOutput(FROM_BALANCE_AFTER, balanceAfter.result());
    setArrayOutput(FEE_TOKEN_ADDRESS, feeTokenID.bits);
    setOutput(FROM_FEE_BALANCE_AFTER, feeBalanceFrom.balance());
    setOutput(OPERATOR_BALANCE_AFTER, balanceOperator.balance());
    setOutput(SIGNED_MESSAGE_HASH, hash.result());
    setOutput(SIGNATURE_REQUIRED, needsSignature.result());
    setOutput(NUM_CONDITIONAL_TRANSACTIONS_AFTER, numConditionalTransactionsAfter.result());
    setOutput(FROM_NONCE_AFTER, nonceAfter.result());
}

void WithdrawCircuit::generate_r1cs_constraints() {
    // Bitness is enforced on every unpacked field, including the sender's owner (160 bits) and
    // nonce (32 bits), so leaf values wider than those cannot satisfy the circuit.
    accountID.generate_r1cs_constraints(true);
    tokenID.generate_r1cs_constraints(true);
    amount.generate_r1cs_constraints(true);
    feeTokenID.generate_r1cs_constraints(true);
    fee.generate_r1cs_constraints(true);
    validUntil.generate_r1cs_constraints(true);
    onchainDataHash.generate_r1cs_constraints(true);
    maxFee.generate_r1cs_constraints(true);
    nonce.generate_r1cs_constraints(true);
    condType.generate_r1cs_constraints(true);
    isWithdrawalTx.generate_r1cs_constraints();
    owner.generate_r1cs_constraints(true);

    hash.generate_r1cs_constraints();

    requireValidUntil.generate_r1cs_constraints();
    requireValidFee.generate_r1cs_constraints();
    isConditional.generate_r1cs_constraints();
    needsSignature.generate_r1cs_constraints(true);

    amountIsZero.generate_r1cs_constraints();
    amountIsBalance.generate_r1cs_constraints();
    isCondTypeOne.generate_r1cs_constraints();
    isCondTypeTwo.generate_r1cs_constraints();
    requireAmountIsBalance.generate_r1cs_constraints();
    requireAmountIsZero.generate_r1cs_constraints();

    fFee.generate_r1cs_constraints();
    requireAccuracyFee.generate_r1cs_constraints();
    feePayment.generate_r1cs_constraints();
    balanceAfter.generate_r1cs_constraints();

    isCondTypeOneOrTwo.generate_r1cs_constraints();
    notCondTypeOneOrTwo.generate_r1cs_constraints(true);
    incrementNonce.generate_r1cs_constraints();
    nonceAfter.generate_r1cs_constraints();
    numConditionalTransactionsAfter.generate_r1cs_constraints();
}

void WithdrawCircuit::generate_r1cs_witness(const Withdrawal& withdrawal) {
    // Each record field is range-checked and written with its label, so a value wider than its
    // bits fails naming that field.
    fillRecordField(pb, accountID, withdrawal.account_id, "withdrawal account_id");
    fillRecordField(pb, tokenID, withdrawal.token_id, "withdrawal token_id");
    fillRecordField(pb, amount, withdrawal.amount, "withdrawal amount");
    fillRecordField(pb, feeTokenID, withdrawal.fee_token_id, "withdrawal fee_token_id");
    fillRecordField(pb, fee, withdrawal.fee, "withdrawal fee");
    fillRecordField(pb, validUntil, withdrawal.valid_until, "withdrawal valid_until");
    fillRecordField(pb, onchainDataHash, withdrawal.onchain_data_hash, "withdrawal onchain_data_hash");
    fillRecordField(pb, maxFee, withdrawal.max_fee, "withdrawal max_fee");
    // nonce and owner already hold the leaf's values; only their bits are filled and checked here.
    fillRangeCheck(nonce, "withdrawal sender nonce");
    fillRecordField(pb, condType, withdrawal.cond_type, "withdrawal cond_type");
    isWithdrawalTx.generate_r1cs_witness();
    fillRangeCheck(owner, "withdrawal sender owner");

    // Runs after every hashed field and the nonce are filled, since the hash reads their packed
    // values.
    hash.generate_r1cs_witness();

    requireValidUntil.generate_r1cs_witness();
    requireValidFee.generate_r1cs_witness();
    isConditional.generate_r1cs_witness();
    needsSignature.generate_r1cs_witness();

    amountIsZero.generate_r1cs_witness();
    amountIsBalance.generate_r1cs_witness();
    isCondTypeOne.generate_r1cs_witness();
    isCondTypeTwo.generate_r1cs_witness();
    requireAmountIsBalance.generate_r1cs_witness();
    requireAmountIsZero.generate_r1cs_witness();

    // The encoded fee's decoded value is what moves from sender to operator. requireAccuracyFee
    // then bounds how far it may stray from the exact fee, which is only hashed and checked
    // against max_fee.
    fFee.generate_r1cs_witness(FieldT(toFloat(withdrawal.fee, Float16Encoding)));
    requireAccuracyFee.generate_r1cs_witness();
    feePayment.generate_r1cs_witness();
    balanceAfter.generate_r1cs_witness();

    isCondTypeOneOrTwo.generate_r1cs_witness();
    notCondTypeOneOrTwo.generate_r1cs_witness();
    incrementNonce.generate_r1cs_witness();
    nonceAfter.generate_r1cs_witness();
    numConditionalTransactionsAfter.generate_r1cs_witness();
}

VariableArrayT WithdrawCircuit::getPublicData() const {
    // Sizes: 8 + 160 + 32 + 16 + 96 + 16 + 16 + 32 + 160 = 536 bits. fFee.f supplies the fee's
    // encoded bits rather than its exact amount.
    return flattenReverse({condType.bits, owner.bits, accountID.bits, tokenID.bits, amount.bits,
                           feeTokenID.bits, fFee.f, nonce.bits, onchainDataHash.bits});
}

}  // namespace pelm
