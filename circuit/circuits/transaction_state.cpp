/*
 * Constructors of the holders for the leaves a slot's transaction circuits read: each binds its
 * references and allocates its sub-gadgets' variables in member declaration order, with empty
 * annotations, and adds no constraint of its own.
 */
#include "circuit/circuits/transaction_state.hpp"

namespace pelm {

TxAccountState::TxAccountState(ProtoboardT& pb, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), balance(pb, ""), account(pb, "") {}

TxSenderAccountState::TxSenderAccountState(ProtoboardT& pb, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), balance(pb, ""), feeBalance(pb, ""), account(pb, "") {}

// The three VariableT members copy the slot's variable handles, so every circuit built over this
// state reads the slot's own timestamp, count and type.
TransactionState::TransactionState(ProtoboardT& pb, const ethsnarks::jubjub::Params& params,
                                   const Constants& constants, const VariableT& timestamp,
                                   const VariableT& numConditionalTransactionsIn, const VariableT& txType,
                                   const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      params(params),
      constants(constants),
      timestamp(timestamp),
      numConditionalTransactionsIn(numConditionalTransactionsIn),
      txType(txType),
      fromState(pb, ""),
      toState(pb, ""),
      operatorState(pb, "") {}

}  // namespace pelm
