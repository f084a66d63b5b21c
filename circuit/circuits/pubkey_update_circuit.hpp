#ifndef CIRCUIT_CIRCUITS_PUBKEY_UPDATE_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_PUBKEY_UPDATE_CIRCUIT_HPP_

#include <string>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/gadgets/account/balance_gadget.hpp"
#include "circuit/gadgets/compress_public_key.hpp"
#include "circuit/gadgets/float_gadget.hpp"
#include "circuit/gadgets/math_gadgets.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"

namespace pelm {

/// A public-key update (type code 4): the sender sets a new Baby-Jubjub public key and its owner address,
/// pays a Float16 fee in fee_token_id to the operator and increments its nonce. The signed message, to be
/// signed with the key before the update, is the width-8 Poseidon hash of account_id, fee_token_id,
/// max_fee, the new key's x and y, valid_until and the sender's nonce; a non-zero conditional type needs
/// no signature and raises the block's conditional count by one. The sender's owner must be 0 or the
/// address; the new key must be a curve point or (0, 0).
///
/// Every slot holds one, constrained in every slot. Outputs: FROM_ACCOUNT_ADDRESS, FROM_OWNER_AFTER,
/// FROM_PUBKEY_X_AFTER, FROM_PUBKEY_Y_AFTER, FROM_NONCE_AFTER, FROM_TOKEN_ADDRESS and FEE_TOKEN_ADDRESS
/// (both fee_token_id's bits: the fee is taken from, and paid into, the leaves of the token it is
/// signed in), FROM_FEE_BALANCE_AFTER, OPERATOR_BALANCE_AFTER, SIGNED_MESSAGE_HASH, SIGNATURE_REQUIRED,
/// NUM_CONDITIONAL_TRANSACTIONS_AFTER; the main balance and the recipient keep their defaults.
///
/// Allocates 4423 variables and adds 4637 constraints, of which the hash's 304 each and the key
/// compression's 2874 and 3053. Owns a Poseidon instance whose constraints point into it, so it is neither
/// copyable nor movable; it keeps references to `state` and the state's curve record and constants, which
/// must outlive it.
class PubkeyUpdateCircuit : public BaseTransactionCircuit {
  public:
    using HashT = ethsnarks::Poseidon_gadget_T<8u, 1u, 6u, 53u, 7u, 1u, true>;

    DualVariableGadget address;
    DualVariableGadget accountID;
    DualVariableGadget validUntil;
    DualVariableGadget nonce;
    const VariableT publicKeyX;
    const VariableT publicKeyY;
    DualVariableGadget feeTokenID;
    DualVariableGadget fee;
    DualVariableGadget maxFee;
    DualVariableGadget condType;

    HashT hash;

    OwnerValidGadget ownerValid;
    RequireLtGadget requireValidUntil;
    RequireLeqGadget requireValidFee;
    ethsnarks::IsNonZero isConditional;
    NotGadget needsSignature;
    CompressPublicKey compressPublicKey;

    DynamicBalanceGadget feeBalanceFrom;
    DynamicBalanceGadget balanceOperator;
    FloatGadget fFee;
    RequireAccuracyGadget requireAccuracyFee;
    TransferGadget feePayment;
    AddGadget nonceAfter;
    UnsafeAddGadget numConditionalTransactionsAfter;

    PubkeyUpdateCircuit(ProtoboardT& pb, const TransactionState& state, const std::string& annotation_prefix);
    PubkeyUpdateCircuit(const PubkeyUpdateCircuit&) = delete;
    PubkeyUpdateCircuit& operator=(const PubkeyUpdateCircuit&) = delete;
    PubkeyUpdateCircuit(PubkeyUpdateCircuit&&) = delete;
    PubkeyUpdateCircuit& operator=(PubkeyUpdateCircuit&&) = delete;

    void generate_r1cs_constraints();

    /// Fills every variable from the slot's public-key update record. Needs the values of the state's
    /// leaves, the block timestamp and the incoming conditional count. Throws libsnark::WitnessError (the
    /// job fails, the circuit stays usable) when a record field or the sender's nonce does not fit its
    /// width, when no curve point has the new key's y, when the fee exceeds the fee balance, when the
    /// operator's balance would pass 96 bits or the nonce 32 bits; the text names the field or the step. A
    /// fee above the largest Float16 fails in the encoder (std::runtime_error). Broken rules that fit the
    /// widths (a wrong owner, an expired valid_until, a fee above max_fee, an x that does not belong to y)
    /// leave constraints unsatisfied.
    void generate_r1cs_witness(const PubkeyUpdate& update);

    /// 520 bits, each field most significant bit first: cond_type (8), address (160), account_id (32),
    /// fee_token_id (16), the fee's Float16 bits (16), the new key compressed (256: its sign bit, a zero
    /// bit, then y's 254 bits), the sender's nonce before the update (32).
    VariableArrayT getPublicData() const override;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_PUBKEY_UPDATE_CIRCUIT_HPP_
