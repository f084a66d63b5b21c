#ifndef CIRCUIT_CIRCUITS_TRANSACTION_GADGET_HPP_
#define CIRCUIT_CIRCUITS_TRANSACTION_GADGET_HPP_

#include <string>

#include "circuit/circuits/deposit_circuit.hpp"
#include "circuit/circuits/noop_circuit.hpp"
#include "circuit/circuits/pubkey_update_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/circuits/transaction_state_with_tx_selector_gadget.hpp"
#include "circuit/circuits/transfer_circuit.hpp"
#include "circuit/circuits/withdraw_circuit.hpp"
#include "circuit/gadgets/account/update_account_gadget.hpp"
#include "circuit/gadgets/account/update_balance_gadget.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/int2_index_array_expander_gadget.hpp"
#include "circuit/gadgets/math/require_not_zero_gadget.hpp"
#include "circuit/gadgets/signature/signature_verifier.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/jubjub/params.hpp"

namespace pelm {

/// One transaction slot of the block: takes the accounts root and the count of conditional transactions
/// left by the slot before, applies one transaction of any of the five types and hands on the new root
/// (`updateAccountOperator.result()`) and count (the selected NUM_CONDITIONAL_TRANSACTIONS_AFTER).
///
/// All five type circuits are built and constrained over one shared state; the slot's 8-bit type picks
/// the outputs of one through a one-hot selector, and those drive the signature check and seven Merkle
/// updates, in this order: the sender's balance leaf at the selected FROM_TOKEN_ADDRESS and its fee leaf
/// at FEE_TOKEN_ADDRESS, the sender's account leaf, the recipient's balance leaf at FROM_TOKEN_ADDRESS
/// (the transferred token, so a transfer credits the token it moves) and its account leaf, the operator's
/// balance leaf at FEE_TOKEN_ADDRESS and its account leaf (values unchanged but the balances root). Where
/// two of these leaves coincide, each later update starts from the earlier one's result, so the block
/// witness must give records computed in this order.
///
/// Size of one slot, which fixes the proving key: 63268 variables (type 9, selector 25, state 19, the
/// deposit, withdrawal, public-key update and transfer circuits 415, 1954, 4423 and 2798, selection 3245,
/// account numbers 2 and their inverses 2, signature 5770, four balance updates of 4598 and three account
/// updates of 8738) and 63461 constraints (type 9, selector 36, circuits 421, 2003, 4637 and 2863,
/// selection 3270, account numbers 66, inverses 2, signature 5781, balance updates 4575 and account
/// updates 8691 each). A type outside 0 to 4, a selected account number 0, a required signature that does
/// not verify or whose key is of low order, or any broken rule of the selected type leaves a constraint
/// unsatisfied.
///
/// Holds `params` and `constants` by reference (they must outlive the slot); its circuits, signature check
/// and updates borrow constraints through their own addresses and refer to the slot's state, so a slot is
/// neither copyable nor movable: the block builds its slots in place.
class TransactionGadget : public GadgetT {
  public:
    const Constants& constants;
    DualVariableGadget txType;
    Int2IndexArrayExpanderGadget selector;
    TransactionState state;
    NoopCircuit noop;
    DepositCircuit deposit;
    WithdrawCircuit withdraw;
    PubkeyUpdateCircuit pubkeyUpdate;
    TransferCircuit transfer;
    TransactionStateWithTxSelectorGadget tx;
    DualVariableGadget fromAccountID;
    DualVariableGadget toAccountID;
    RequireNotZeroGadget fromAccountNotZero;
    RequireNotZeroGadget toAccountNotZero;
    SignatureVerifier signatureVerifier;
    UpdateBalanceGadget updateBalanceFrom;
    UpdateBalanceGadget updateBalanceFeeFrom;
    UpdateAccountGadget updateAccountFrom;
    UpdateBalanceGadget updateBalanceTo;
    UpdateAccountGadget updateAccountTo;
    UpdateBalanceGadget updateBalanceOperator;
    UpdateAccountGadget updateAccountOperator;

    /// `accountsRoot` and `numConditionalTransactionsIn` enter the slot (the block's root before and zero
    /// for the first slot, the previous slot's results for the others); `timestamp` is the block's 32-bit
    /// timestamp and `operatorAccountID` the 32 bits of the operator's account id, least significant
    /// first. Allocates every variable of the slot. The first slot of the process builds the shared
    /// Poseidon templates (a few seconds).
    TransactionGadget(ProtoboardT& pb, const ethsnarks::jubjub::Params& params, const Constants& constants,
                      const VariableT& accountsRoot, const VariableT& timestamp,
                      const VariableArrayT& operatorAccountID, const VariableT& numConditionalTransactionsIn,
                      const std::string& annotation_prefix);

    TransactionGadget(const TransactionGadget&) = delete;
    TransactionGadget& operator=(const TransactionGadget&) = delete;
    TransactionGadget(TransactionGadget&&) = delete;
    TransactionGadget& operator=(TransactionGadget&&) = delete;
    ~TransactionGadget() = default;

    /// Called once, right after construction.
    void generate_r1cs_constraints();

    /// Fills every variable of the slot from its record: the type, the leaves before from the "before"
    /// sides of the seven update records, every type circuit from its payload (the defaults where the
    /// slot has another type), the selection, the signature and the seven updates. Needs the values of
    /// the constants, the timestamp, the operator's account bits and the root and count entering the slot
    /// (for a later slot: the previous slot filled first).
    ///
    /// A selected account number 0 completes with an inverse of 0, leaving its constraint unsatisfied.
    /// Errors of the job: a payload field wider than its bits, an overdraft, a balance of 2^96 or more or
    /// a nonce passing 2^32 − 1 in any type circuit, or an update record of the wrong sibling count throw
    /// libsnark::WitnessError; an update record whose roots disagree with the slot's (stale proofs) fails
    /// with a "Validate Failed" report (std::runtime_error).
    void generate_r1cs_witness(const UniversalTransaction& transaction);
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_TRANSACTION_GADGET_HPP_
