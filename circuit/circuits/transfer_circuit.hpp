#ifndef CIRCUIT_CIRCUITS_TRANSFER_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_TRANSFER_CIRCUIT_HPP_

#include <string>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/gadgets/account/balance_gadget.hpp"
#include "circuit/gadgets/float_gadget.hpp"
#include "circuit/gadgets/math/add_gadget.hpp"
#include "circuit/gadgets/math/array_ternary_gadget.hpp"
#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/math/if_then_require_not_equal_gadget.hpp"
#include "circuit/gadgets/math/not_gadget.hpp"
#include "circuit/gadgets/math/or_gadget.hpp"
#include "circuit/gadgets/math/owner_valid_gadget.hpp"
#include "circuit/gadgets/math/require_accuracy_gadget.hpp"
#include "circuit/gadgets/math/require_leq_gadget.hpp"
#include "circuit/gadgets/math/require_lt_gadget.hpp"
#include "circuit/gadgets/math/transfer_gadget.hpp"
#include "circuit/gadgets/math/unsafe_add_gadget.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"

namespace pelm {

/// The Poseidon instance type of the message a transfer's sender signs: width 9, eight inputs.
using TransferHashT = ethsnarks::Poseidon_gadget_T<9u, 1u, 6u, 53u, 8u, 1u, true>;

/// The circuit of a transfer (type code 3): moves the Float24-rounded `amount` of token `tokenID` from
/// the sender to the recipient and the Float16-rounded `fee` of token `feeTokenID` from the sender to the
/// operator, increments the sender's nonce, makes `toAddress` the recipient's owner, and publishes the
/// hash the sender must sign unless the transfer is conditional (`condType` ≠ 0). The signed message is
/// Poseidon(accountID, toAddress, tokenID, amount, feeTokenID, maxFee, validUntil, nonce) over the exact
/// amount and the signed fee limit. A zero `toAddress` is refused only in a slot of type transfer, since
/// every slot fills this circuit, from a default payload when the slot has another type.
///
/// Allocates 2798 variables and adds 2863 constraints, 322 of which borrow the shared width-9 Poseidon
/// template. Keeps a reference to the slot's state, which must outlive it. Neither copyable nor movable:
/// the hash's borrowed constraints point at this object.
class TransferCircuit : public BaseTransactionCircuit {
  public:
    DualVariableGadget accountID;
    DualVariableGadget toAccountID;
    DualVariableGadget tokenID;
    DualVariableGadget amount;
    DualVariableGadget feeTokenID;
    DualVariableGadget fee;
    DualVariableGadget validUntil;
    DualVariableGadget condType;
    /// Over the sender leaf's owner.
    DualVariableGadget owner;
    DualVariableGadget toAddress;
    /// Over the sender leaf's nonce.
    DualVariableGadget nonce;
    DualVariableGadget maxFee;
    DualVariableGadget putAddressInDA;

    EqualGadget isTransfer;
    IfThenRequireNotEqualGadget requireToAddressNotZero;
    RequireLtGadget requireValidUntil;
    RequireLeqGadget requireValidFee;

    TransferHashT hash;

    DynamicBalanceGadget balanceFrom;
    DynamicBalanceGadget feeBalanceFrom;
    DynamicBalanceGadget balanceTo;
    DynamicBalanceGadget balanceOperator;

    OwnerValidGadget toOwnerValid;

    ethsnarks::IsNonZero isConditional;
    NotGadget needsSignature;
    OrGadget daToCondition;
    OrGadget daFromCondition;
    ArrayTernaryGadget daTo;
    ArrayTernaryGadget daFrom;

    FloatGadget fFee;
    RequireAccuracyGadget requireAccuracyFee;
    FloatGadget fAmount;
    RequireAccuracyGadget requireAccuracyAmount;

    TransferGadget feePayment;
    TransferGadget transferPayment;

    AddGadget nonceAfter;
    UnsafeAddGadget numConditionalTransactionsAfter;

    /// The first use of the width-9 hash in the process builds its shared template (a few seconds).
    TransferCircuit(ProtoboardT& pb, const TransactionState& state, const std::string& annotation_prefix);

    TransferCircuit(const TransferCircuit&) = delete;
    TransferCircuit& operator=(const TransferCircuit&) = delete;
    TransferCircuit(TransferCircuit&&) = delete;
    TransferCircuit& operator=(TransferCircuit&&) = delete;

    void generate_r1cs_constraints();

    /// Needs the values of the slot's state (the leaves before, the block timestamp, the slot's type, the
    /// incoming count) and of the constants. A field wider than its bits or a sender leaf's owner or nonce
    /// too wide (the error names it, "transfer amount: ..."), an overdraft, a balance of 2^96 or more after
    /// the movements or a nonce of 2^32 − 1 throws libsnark::WitnessError (an error of the job); any other
    /// broken rule leaves the constraints unsatisfied.
    void generate_r1cs_witness(const Transfer& transfer);

    /// 496 bits, each field most significant bit first: condType (8), accountID (32), toAccountID (32),
    /// tokenID (16), the Float24 amount (24), feeTokenID (16), the Float16 fee (16), the sender's nonce
    /// before (32), then the recipient address (160) when the recipient leaf's owner is 0, the transfer is
    /// conditional or putAddressInDA is set, else zeros, and the sender's owner (160) when the transfer is
    /// conditional or putAddressInDA is set, else zeros.
    VariableArrayT getPublicData() const override;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_TRANSFER_CIRCUIT_HPP_
