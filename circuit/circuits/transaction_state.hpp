#ifndef CIRCUIT_CIRCUITS_TRANSACTION_STATE_HPP_
#define CIRCUIT_CIRCUITS_TRANSACTION_STATE_HPP_

#include <string>

#include "circuit/gadgets/account/account_gadget.hpp"
#include "circuit/gadgets/account/balance_gadget.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/jubjub/params.hpp"

namespace pelm {

/// The leaves of one account that a slot touches, as they are before the slot's transaction: a balance
/// leaf and the account leaf. Used for the recipient and the operator. Allocates the balance, then the
/// account's five leaf variables; adds no constraint. A copyable value.
class TxAccountState : public GadgetT {
  public:
    BalanceGadget balance;
    AccountGadget account;

    TxAccountState(ProtoboardT& pb, const std::string& annotation_prefix);
};

/// The sender's leaves before the transaction: the balance of the main token, the balance of the fee
/// token and the account leaf, allocated in that order.
class TxSenderAccountState : public GadgetT {
  public:
    BalanceGadget balance;
    BalanceGadget feeBalance;
    AccountGadget account;

    TxSenderAccountState(ProtoboardT& pb, const std::string& annotation_prefix);
};

/// What the five transaction-type circuits of one slot share: references to the block's curve record,
/// constants, timestamp, the slot's incoming conditional-transaction count and its type, and the leaves
/// before the transaction of the sender, the recipient and the operator. Allocates the leaf variables in
/// the order sender (balance, fee balance, account), recipient (balance, account), operator (balance,
/// account); adds no constraint. The slot assigns the leaves from its block witness.
///
/// The references must outlive the state; the circuits built over it keep a reference to it, so the slot
/// that owns it is never moved.
class TransactionState : public GadgetT {
  public:
    const ethsnarks::jubjub::Params& params;
    const Constants& constants;
    const VariableT timestamp;
    const VariableT numConditionalTransactionsIn;
    const VariableT txType;
    TxSenderAccountState fromState;
    TxAccountState toState;
    TxAccountState operatorState;

    TransactionState(ProtoboardT& pb, const ethsnarks::jubjub::Params& params, const Constants& constants,
                     const VariableT& timestamp, const VariableT& numConditionalTransactionsIn,
                     const VariableT& txType, const std::string& annotation_prefix);
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_TRANSACTION_STATE_HPP_
