/*
 * Sets the default outputs that every transaction-type circuit starts from, and provides the two
 * checked setters that replace them. The constructor puts every key into one of the two maps, so
 * the set of outputs is fixed once a circuit exists. A type circuit's constructor then calls
 * setOutput or setArrayOutput for each output its transaction changes. Neither setter can add a
 * key the slot would not read.
 */
#include "circuit/circuits/base_transaction_circuit.hpp"

#include "circuit/circuits/record_field.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

BaseTransactionCircuit::BaseTransactionCircuit(ProtoboardT& pb, const TransactionState& state,
                                               const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), state(state) {
    const Constants& constants = state.constants;
    // Address 0 is a 16-bit array of the constant zero variable, so this default needs no witness
    // of its own.
    const VariableArrayT tokenZero(NUM_BITS_TOKEN, constants.zero);
    // Account 1, least significant bit first.
    VariableArrayT accountOne(NUM_BITS_ACCOUNT, constants.zero);
    // Bit 0 is the least significant bit, so the array [1, 0, …, 0] packs to 1. This gives account
    // 1 without allocating a variable.
    accountOne[0] = constants.one;

    aOutputs[FROM_TOKEN_ADDRESS] = tokenZero;
    // Each after-value default is the leaf's own before-variable, so an untouched leaf rehashes to
    // the same root.
    uOutputs[FROM_BALANCE_AFTER] = state.fromState.balance.state.balance;
    aOutputs[FEE_TOKEN_ADDRESS] = tokenZero;
    uOutputs[FROM_FEE_BALANCE_AFTER] = state.fromState.feeBalance.state.balance;
    aOutputs[FROM_ACCOUNT_ADDRESS] = accountOne;
    uOutputs[FROM_OWNER_AFTER] = state.fromState.account.state.owner;
    uOutputs[FROM_PUBKEY_X_AFTER] = state.fromState.account.state.publicKeyX;
    uOutputs[FROM_PUBKEY_Y_AFTER] = state.fromState.account.state.publicKeyY;
    uOutputs[FROM_NONCE_AFTER] = state.fromState.account.state.nonce;
    uOutputs[TO_BALANCE_AFTER] = state.toState.balance.state.balance;
    aOutputs[TO_ACCOUNT_ADDRESS] = accountOne;
    uOutputs[TO_OWNER_AFTER] = state.toState.account.state.owner;
    uOutputs[TO_PUBKEY_X_AFTER] = state.toState.account.state.publicKeyX;
    uOutputs[TO_PUBKEY_Y_AFTER] = state.toState.account.state.publicKeyY;
    uOutputs[TO_NONCE_AFTER] = state.toState.account.state.nonce;
    uOutputs[OPERATOR_BALANCE_AFTER] = state.operatorState.balance.state.balance;
    // A zero message hash is harmless here because the next default asks for a signature only
    // through SIGNATURE_REQUIRED.
    uOutputs[SIGNED_MESSAGE_HASH] = constants.zero;
    uOutputs[SIGNER_PUBKEY_X] = state.fromState.account.state.publicKeyX;
    uOutputs[SIGNER_PUBKEY_Y] = state.fromState.account.state.publicKeyY;
    // A signature is required unless a type circuit clears this flag, as deposits, empty slots and
    // conditional key updates do.
    uOutputs[SIGNATURE_REQUIRED] = constants.one;
    uOutputs[NUM_CONDITIONAL_TRANSACTIONS_AFTER] = state.numConditionalTransactionsIn;
}

void BaseTransactionCircuit::setOutput(TxVariable txVariable, const VariableT& v) {
    // std::map::operator[] would silently insert an unknown key, so this check fails first and
    // reports the key's number.
    CHECK(uOutputs.find(txVariable) != uOutputs.end())
        << "cannot find the key:" << static_cast<int>(txVariable) << " in `uOutputs`";
    uOutputs[txVariable] = v;
}

void BaseTransactionCircuit::setArrayOutput(TxVariable txVariable, const VariableArrayT& a) {
    // This is the same guard as setOutput, applied to the array map. A scalar key passed here
    // fails as well.
    CHECK(aOutputs.find(txVariable) != aOutputs.end())
        << "cannot find the key:" << static_cast<int>(txVariable) << " in `aOutputs`";
    aOutputs[txVariable] = a;
}

}  // namespace pelm
