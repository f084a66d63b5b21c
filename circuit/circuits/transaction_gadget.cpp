/*
 * Constrains one transaction slot. An 8-bit type code drives a selector over five type circuits.
 * All of them are built on the slot's shared state, and all except the empty one are constrained
 * in every slot. tx merges the selected circuit's outputs. The merged outputs feed the non-zero
 * account checks, the conditional signature check and a chain of Merkle updates, each starting
 * from the root the previous one produced. The witness must follow the same path: type, leaves
 * before, type circuits, merge, checks, updates.
 */
#include "circuit/circuits/transaction_gadget.hpp"

#include "circuit/circuits/tx_variable.hpp"
#include "circuit/gadgets/account/account_state.hpp"

namespace pelm {

namespace {

// The type code is range-checked to 8 bits, but the selector only covers codes 0 to 4.
constexpr unsigned int kTxTypeBits = 8;
constexpr unsigned int kNumTransactionTypes = 5;

// A zero has no inverse. The witness goes on with 0 so that the job ends as an unsatisfied block, as any
// other broken rule of a slot does, instead of a witness error.
void generateNotZeroWitness(ProtoboardT& pb, RequireNotZeroGadget& notZero) {
    if (pb.val(notZero.A).is_zero()) {
        pb.val(notZero.inverse) = FieldT::zero();
    } else {
        notZero.generate_r1cs_witness();
    }
}

}  // namespace

TransactionGadget::TransactionGadget(ProtoboardT& pb, const ethsnarks::jubjub::Params& params,
                                     const Constants& constants, const VariableT& accountsRoot,
                                     const VariableT& timestamp, const VariableArrayT& operatorAccountID,
                                     const VariableT& numConditionalTransactionsIn,
                                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      constants(constants),
      txType(pb, kTxTypeBits, ""),
      selector(pb, constants, txType.packed, kNumTransactionTypes, ""),
      state(pb, params, constants, timestamp, numConditionalTransactionsIn, txType.packed, ""),
      noop(pb, state, ""),
      deposit(pb, state, ""),
      withdraw(pb, state, ""),
      pubkeyUpdate(pb, state, ""),
      transfer(pb, state, ""),
      tx(pb, state, selector.result(), {&noop, &deposit, &withdraw, &transfer, &pubkeyUpdate}, ""),
      fromAccountID(pb, tx.aOutputs.at(FROM_ACCOUNT_ADDRESS), ""),
      toAccountID(pb, tx.aOutputs.at(TO_ACCOUNT_ADDRESS), ""),
      fromAccountNotZero(pb, fromAccountID.packed, ""),
      toAccountNotZero(pb, toAccountID.packed, ""),
      signatureVerifier(pb, params, constants,
                        {tx.uOutputs.at(SIGNER_PUBKEY_X), tx.uOutputs.at(SIGNER_PUBKEY_Y)},
                        tx.uOutputs.at(SIGNED_MESSAGE_HASH), tx.uOutputs.at(SIGNATURE_REQUIRED), ""),
      updateBalanceFrom(pb, state.fromState.account.state.balancesRoot, tx.aOutputs.at(FROM_TOKEN_ADDRESS),
                        state.fromState.balance.state, {tx.uOutputs.at(FROM_BALANCE_AFTER)}, ""),
      updateBalanceFeeFrom(pb, updateBalanceFrom.result(), tx.aOutputs.at(FEE_TOKEN_ADDRESS),
                           state.fromState.feeBalance.state, {tx.uOutputs.at(FROM_FEE_BALANCE_AFTER)}, ""),
      updateAccountFrom(pb, accountsRoot, tx.aOutputs.at(FROM_ACCOUNT_ADDRESS), state.fromState.account.state,
                        AccountState{tx.uOutputs.at(FROM_OWNER_AFTER), tx.uOutputs.at(FROM_PUBKEY_X_AFTER),
                                     tx.uOutputs.at(FROM_PUBKEY_Y_AFTER), tx.uOutputs.at(FROM_NONCE_AFTER),
                                     updateBalanceFeeFrom.result()},
                        ""),
      // The recipient is credited in the token the sender's main leaf moves, not in the fee token.
      updateBalanceTo(pb, state.toState.account.state.balancesRoot, tx.aOutputs.at(FROM_TOKEN_ADDRESS),
                      state.toState.balance.state, {tx.uOutputs.at(TO_BALANCE_AFTER)}, ""),
      updateAccountTo(pb, updateAccountFrom.result(), tx.aOutputs.at(TO_ACCOUNT_ADDRESS),
                      state.toState.account.state,
                      AccountState{tx.uOutputs.at(TO_OWNER_AFTER), tx.uOutputs.at(TO_PUBKEY_X_AFTER),
                                   tx.uOutputs.at(TO_PUBKEY_Y_AFTER), tx.uOutputs.at(TO_NONCE_AFTER),
                                   updateBalanceTo.result()},
                      ""),
      updateBalanceOperator(pb, state.operatorState.account.state.balancesRoot,
                            tx.aOutputs.at(FEE_TOKEN_ADDRESS), state.operatorState.balance.state,
                            {tx.uOutputs.at(OPERATOR_BALANCE_AFTER)}, ""),
      // The operator's nonce is left to the block, which increments it once after the last slot.
      updateAccountOperator(
          pb, updateAccountTo.result(), operatorAccountID, state.operatorState.account.state,
          AccountState{state.operatorState.account.state.owner, state.operatorState.account.state.publicKeyX,
                       state.operatorState.account.state.publicKeyY, state.operatorState.account.state.nonce,
                       updateBalanceOperator.result()},
          "") {}

void TransactionGadget::generate_r1cs_constraints() {
    txType.generate_r1cs_constraints(true);
    selector.generate_r1cs_constraints();
    // noop is not listed because it adds no constraints. Every other type circuit is constrained
    // whatever txType is, and the selector decides which outputs count.
    deposit.generate_r1cs_constraints();
    withdraw.generate_r1cs_constraints();
    pubkeyUpdate.generate_r1cs_constraints();
    transfer.generate_r1cs_constraints();
    // Calls here run in constraint order, and that order is part of the proving and verification
    // keys.
    tx.generate_r1cs_constraints();
    fromAccountID.generate_r1cs_constraints(true);
    toAccountID.generate_r1cs_constraints(true);
    fromAccountNotZero.generate_r1cs_constraints();
    toAccountNotZero.generate_r1cs_constraints();
    signatureVerifier.generate_r1cs_constraints();
    updateBalanceFrom.generate_r1cs_constraints();
    updateBalanceFeeFrom.generate_r1cs_constraints();
    updateAccountFrom.generate_r1cs_constraints();
    updateBalanceTo.generate_r1cs_constraints();
    updateAccountTo.generate_r1cs_constraints();
    updateBalanceOperator.generate_r1cs_constraints();
    updateAccountOperator.generate_r1cs_constraints();
}

void TransactionGadget::generate_r1cs_witness(const UniversalTransaction& transaction) {
    const Witness& witness = transaction.witness;
    // The selector reads txType.packed, so the type code is written first.
    txType.generate_r1cs_witness(pb, FieldT(static_cast<unsigned long>(transaction.type)));
    selector.generate_r1cs_witness();

    // The before-leaves are filled before the type circuits, because their witnesses read these
    // leaf values.
    state.fromState.balance.generate_r1cs_witness(witness.balance_update_from.before);
    state.fromState.feeBalance.generate_r1cs_witness(witness.balance_update_fee_from.before);
    state.fromState.account.generate_r1cs_witness(witness.account_update_from.account_before);
    state.toState.balance.generate_r1cs_witness(witness.balance_update_to.before);
    state.toState.account.generate_r1cs_witness(witness.account_update_to.account_before);
    state.operatorState.balance.generate_r1cs_witness(witness.balance_update_operator.before);
    state.operatorState.account.generate_r1cs_witness(witness.account_update_operator.account_before);

    // All four records are filled whatever the type, since all four circuits are constrained.
    deposit.generate_r1cs_witness(transaction.deposit);
    withdraw.generate_r1cs_witness(transaction.withdrawal);
    transfer.generate_r1cs_witness(transaction.transfer);
    pubkeyUpdate.generate_r1cs_witness(transaction.pubkeyUpdate);
    // The merge runs after the type circuits, because it reads their outputs.
    tx.generate_r1cs_witness();

    // These pack the merged account bits, so they must come after tx.
    fromAccountID.generate_r1cs_witness();
    toAccountID.generate_r1cs_witness();
    generateNotZeroWitness(pb, fromAccountNotZero);
    generateNotZeroWitness(pb, toAccountNotZero);

    // The verifier runs after the merge, because it reads the merged message hash, signer key and
    // flag.
    signatureVerifier.generate_r1cs_witness(witness.signature_from);

    // The updates follow the chain order, since each reads the root value its predecessor
    // computed.
    updateBalanceFrom.generate_r1cs_witness(witness.balance_update_from);
    updateBalanceFeeFrom.generate_r1cs_witness(witness.balance_update_fee_from);
    updateAccountFrom.generate_r1cs_witness(witness.account_update_from);
    updateBalanceTo.generate_r1cs_witness(witness.balance_update_to);
    updateAccountTo.generate_r1cs_witness(witness.account_update_to);
    updateBalanceOperator.generate_r1cs_witness(witness.balance_update_operator);
    updateAccountOperator.generate_r1cs_witness(witness.account_update_operator);
}

}  // namespace pelm
