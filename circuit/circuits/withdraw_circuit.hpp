#ifndef CIRCUIT_CIRCUITS_WITHDRAW_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_WITHDRAW_CIRCUIT_HPP_

#include <string>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/gadgets/account/balance_gadget.hpp"
#include "circuit/gadgets/float_gadget.hpp"
#include "circuit/gadgets/math_gadgets.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"

namespace pelm {

/// A withdrawal (type code 2): an exact 96-bit amount of one token leaves the sender's balance, and a
/// Float16 fee, in a possibly different token, goes from the sender to the operator. The signed message
/// is the width-9 Poseidon hash of account_id, token_id, amount, fee_token_id, max_fee, onchain_data_hash,
/// valid_until and the sender's nonce. The conditional type selects two forms: 1 must withdraw the whole
/// main balance, 2 must withdraw nothing, and neither increments the nonce; any non-zero type needs no
/// signature. Every withdrawal raises the block's conditional count by one.
///
/// Every slot holds one, constrained in every slot; only the nonce increment depends on the slot's type
/// being a withdrawal. Outputs: FROM_ACCOUNT_ADDRESS, FROM_TOKEN_ADDRESS, FROM_BALANCE_AFTER,
/// FEE_TOKEN_ADDRESS, FROM_FEE_BALANCE_AFTER, OPERATOR_BALANCE_AFTER, SIGNED_MESSAGE_HASH,
/// SIGNATURE_REQUIRED, NUM_CONDITIONAL_TRANSACTIONS_AFTER, FROM_NONCE_AFTER; the recipient keeps its
/// defaults.
///
/// Allocates 1954 variables and adds 2003 constraints, of which the hash's 322 each. Owns a Poseidon
/// instance whose constraints point into it, so it is neither copyable nor movable; it keeps a reference to
/// `state`, which must outlive it.
class WithdrawCircuit : public BaseTransactionCircuit {
  public:
    using HashT = ethsnarks::Poseidon_gadget_T<9u, 1u, 6u, 53u, 8u, 1u, true>;

    DualVariableGadget accountID;
    DualVariableGadget tokenID;
    DualVariableGadget amount;
    DualVariableGadget feeTokenID;
    DualVariableGadget fee;
    DualVariableGadget validUntil;
    DualVariableGadget onchainDataHash;
    DualVariableGadget maxFee;
    DualVariableGadget nonce;
    DualVariableGadget condType;
    EqualGadget isWithdrawalTx;
    DualVariableGadget owner;

    HashT hash;

    RequireLtGadget requireValidUntil;
    RequireLeqGadget requireValidFee;
    ethsnarks::IsNonZero isConditional;
    NotGadget needsSignature;

    DynamicBalanceGadget balanceFrom;
    EqualGadget amountIsZero;
    EqualGadget amountIsBalance;
    EqualGadget isCondTypeOne;
    EqualGadget isCondTypeTwo;
    IfThenRequireGadget requireAmountIsBalance;
    IfThenRequireGadget requireAmountIsZero;

    DynamicBalanceGadget feeBalanceFrom;
    DynamicBalanceGadget balanceOperator;
    FloatGadget fFee;
    RequireAccuracyGadget requireAccuracyFee;
    TransferGadget feePayment;
    SubGadget balanceAfter;

    OrGadget isCondTypeOneOrTwo;
    NotGadget notCondTypeOneOrTwo;
    AndGadget incrementNonce;
    AddGadget nonceAfter;
    UnsafeAddGadget numConditionalTransactionsAfter;

    WithdrawCircuit(ProtoboardT& pb, const TransactionState& state, const std::string& annotation_prefix);
    WithdrawCircuit(const WithdrawCircuit&) = delete;
    WithdrawCircuit& operator=(const WithdrawCircuit&) = delete;
    WithdrawCircuit(WithdrawCircuit&&) = delete;
    WithdrawCircuit& operator=(WithdrawCircuit&&) = delete;

    void generate_r1cs_constraints();

    /// Fills every variable from the slot's withdrawal record. Needs the values of the state's leaves, the
    /// slot's type, the block timestamp and the incoming conditional count. Throws libsnark::WitnessError
    /// (the job fails, the circuit stays usable) when a record field or the sender's nonce or owner does
    /// not fit its width, when the amount or the fee exceeds its balance, when the operator's balance would
    /// pass 96 bits or the nonce 32 bits; the text names the field or the step. A fee above the largest
    /// Float16 fails in the encoder (std::runtime_error). Broken rules that fit the widths (an expired
    /// valid_until, a fee above max_fee, the amount rules of types 1 and 2) leave constraints unsatisfied.
    void generate_r1cs_witness(const Withdrawal& withdrawal);

    /// 536 bits, each field most significant bit first: cond_type (8), the sender's owner (160),
    /// account_id (32), token_id (16), amount (96), fee_token_id (16), the fee's Float16 bits (16), the
    /// sender's nonce before the withdrawal (32), onchain_data_hash (160).
    VariableArrayT getPublicData() const override;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_WITHDRAW_CIRCUIT_HPP_
