/*
 * Constrains a public-key update. Record fields are held as packed values and bits. Their packed
 * forms feed a Poseidon hash of the signed fields and a set of checks: owner, expiry against the
 * block timestamp, fee against max_fee and Float16 accuracy. The new key is compressed for
 * publication. The Float16 fee moves from the sender's fee-token leaf to the operator's, and the
 * nonce is incremented. The witness writes the fields, then the hash, the checks, the fee and the
 * counters, in constraint order.
 */
#include "circuit/circuits/pubkey_update_circuit.hpp"

#include "circuit/circuits/record_field.hpp"
#include "circuit/gadgets/math/range_check_witness.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/float_encoding.hpp"
#include "ethsnarks/src/utils.hpp"

namespace pelm {

PubkeyUpdateCircuit::PubkeyUpdateCircuit(ProtoboardT& pb, const TransactionState& state,
                                         const std::string& annotation_prefix)
    : BaseTransactionCircuit(pb, state, annotation_prefix),
      address(pb, NUM_BITS_ADDRESS, ""),
      accountID(pb, NUM_BITS_ACCOUNT, ""),
      validUntil(pb, NUM_BITS_TIMESTAMP, ""),
      nonce(pb, state.fromState.account.state.nonce, NUM_BITS_NONCE, ""),
      publicKeyX(ethsnarks::make_variable(pb, "")),
      publicKeyY(ethsnarks::make_variable(pb, "")),
      feeTokenID(pb, NUM_BITS_TOKEN, ""),
      fee(pb, NUM_BITS_AMOUNT, ""),
      maxFee(pb, NUM_BITS_AMOUNT, ""),
      condType(pb, NUM_BITS_COND_TYPE, ""),
      hash(pb,
           VariableArrayT{accountID.packed, feeTokenID.packed, maxFee.packed, publicKeyX, publicKeyY,
                          validUntil.packed, nonce.packed},
           ""),
      ownerValid(pb, state.constants, state.fromState.account.state.owner, address.packed, ""),
      requireValidUntil(pb, state.timestamp, validUntil.packed, NUM_BITS_TIMESTAMP, ""),
      requireValidFee(pb, fee.packed, maxFee.packed, NUM_BITS_AMOUNT, ""),
      isConditional(pb, condType.packed, ""),
      needsSignature(pb, isConditional.result(), ""),
      compressPublicKey(pb, state.params, state.constants, publicKeyX, publicKeyY, ""),
      feeBalanceFrom(pb, state.fromState.feeBalance, ""),
      balanceOperator(pb, state.operatorState.balance, ""),
      fFee(pb, state.constants, Float16Encoding, ""),
      requireAccuracyFee(pb, fFee.value(), fee.packed, Float16Accuracy, NUM_BITS_AMOUNT, ""),
      feePayment(pb, feeBalanceFrom, balanceOperator, fFee.value(), ""),
      nonceAfter(pb, state.fromState.account.state.nonce, state.constants.one, NUM_BITS_NONCE, ""),
      numConditionalTransactionsAfter(pb, state.numConditionalTransactionsIn, isConditional.result(), "") {
    setArrayOutput(FROM_ACCOUNT_ADDRESS, accountID.bits);
    setOutput(FROM_OWNER_AFTER, address.packed);
    setOutput(FROM_PUBKEY_X_AFTER, publicKeyX);
    setOutput(FROM_PUBKEY_Y_AFTER, publicKeyY);
    setOutput(FROM_NONCE_AFTER, nonceAfter.result());
    setArrayOutput(FROM_TOKEN_ADDRESS, feeTokenID.bits);
    // The fee leaves of the sender and the operator are those of the token the fee is signed and
    // published in; at token 0 the fee would come out of a balance the sender never agreed to.
    setArrayOutput(FEE_TOKEN_ADDRESS, feeTokenID.bits);
    setOutput(FROM_FEE_BALANCE_AFTER, feeBalanceFrom.balance());
    setOutput(OPERATOR_BALANCE_AFTER, balanceOperator.balance());
    setOutput(SIGNED_MESSAGE_HASH, hash.result());
    setOutput(SIGNATURE_REQUIRED, needsSignature.result());
    setOutput(NUM_CONDITIONAL_TRANSACTIONS_AFTER, numConditionalTransactionsAfter.result());
}

void PubkeyUpdateCircuit::generate_r1cs_constraints() {
    address.generate_r1cs_constraints(true);
    accountID.generate_r1cs_constraints(true);
    validUntil.generate_r1cs_constraints(true);
    nonce.generate_r1cs_constraints(true);
    feeTokenID.generate_r1cs_constraints(true);
    fee.generate_r1cs_constraints(true);
    maxFee.generate_r1cs_constraints(true);
    condType.generate_r1cs_constraints(true);

    hash.generate_r1cs_constraints();

    ownerValid.generate_r1cs_constraints();
    requireValidUntil.generate_r1cs_constraints();
    requireValidFee.generate_r1cs_constraints();
    isConditional.generate_r1cs_constraints();
    // The argument true adds a booleanity constraint on the flag, which is later used as
    // SIGNATURE_REQUIRED.
    needsSignature.generate_r1cs_constraints(true);
    compressPublicKey.generate_r1cs_constraints();

    fFee.generate_r1cs_constraints();
    requireAccuracyFee.generate_r1cs_constraints();
    feePayment.generate_r1cs_constraints();
    nonceAfter.generate_r1cs_constraints();
    numConditionalTransactionsAfter.generate_r1cs_constraints();
}

void PubkeyUpdateCircuit::generate_r1cs_witness(const PubkeyUpdate& update) {
    fillRecordField(pb, address, update.address, "public-key update address");
    fillRecordField(pb, accountID, update.account_id, "public-key update account_id");
    fillRecordField(pb, validUntil, update.valid_until, "public-key update valid_until");
    // nonce.packed already holds the leaf's value from the slot state, so only its bits are
    // derived and checked against 32 bits.
    fillRangeCheck(nonce, "public-key update sender nonce");
    pb.val(publicKeyX) = update.public_key_x;
    pb.val(publicKeyY) = update.public_key_y;
    fillRecordField(pb, feeTokenID, update.fee_token_id, "public-key update fee_token_id");
    fillRecordField(pb, fee, update.fee, "public-key update fee");
    fillRecordField(pb, maxFee, update.max_fee, "public-key update max_fee");
    fillRecordField(pb, condType, update.cond_type, "public-key update cond_type");

    // The hash runs after every input has a value, including the nonce and both key coordinates.
    hash.generate_r1cs_witness();

    ownerValid.generate_r1cs_witness();
    requireValidUntil.generate_r1cs_witness();
    requireValidFee.generate_r1cs_witness();
    isConditional.generate_r1cs_witness();
    needsSignature.generate_r1cs_witness();
    // Compression needs the coordinates written at 404 and 405, and fails when no curve point has
    // the given y.
    compressPublicKey.generate_r1cs_witness();

    // The Float16 code is computed outside the circuit and handed to the gadget.
    // requireAccuracyFee then checks that code against the exact fee.
    fFee.generate_r1cs_witness(FieldT(toFloat(update.fee, Float16Encoding)));
    requireAccuracyFee.generate_r1cs_witness();
    // The transfer takes the fee from the fee-token leaf, so a fee larger than that balance throws
    // here.
    feePayment.generate_r1cs_witness();
    nonceAfter.generate_r1cs_witness();
    numConditionalTransactionsAfter.generate_r1cs_witness();
}

VariableArrayT PubkeyUpdateCircuit::getPublicData() const {
    // Least significant first, so that writing it most significant bit first gives the sign, a zero bit,
    // then y from bit 253 down.
    VariableArrayT compressedKey = compressPublicKey.result();
    compressedKey.push_back(state.constants.zero);
    compressedKey.push_back(compressPublicKey.sign());
    // The nonce's bits, not nonceAfter's, are published, so the record carries the same nonce that
    // went into the signed hash.
    return flattenReverse(
        {condType.bits, address.bits, accountID.bits, feeTokenID.bits, fFee.f, compressedKey, nonce.bits});
}

}  // namespace pelm
