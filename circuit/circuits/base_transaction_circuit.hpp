#ifndef CIRCUIT_CIRCUITS_BASE_TRANSACTION_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_BASE_TRANSACTION_CIRCUIT_HPP_

#include <map>
#include <string>

#include "circuit/circuits/transaction_state.hpp"
#include "circuit/circuits/tx_variable.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The base of the five transaction-type circuits and of the slot's type selector: the 21 outputs through
/// which a circuit tells its slot what to update. Every output starts at a default that leaves the slot's
/// leaves unchanged: token 0 at the three balance addresses, account 1 at the two account addresses, every
/// value after the transaction equal to its value before, no signed message, a required signature and the
/// incoming conditional count. A type circuit overrides only what its transaction changes, at the end of
/// its constructor, so outputs are final once a circuit exists.
///
/// Allocates no variable and adds no constraint. Keeps a reference to the slot's state, which must
/// outlive it. Never destroyed through the base.
class BaseTransactionCircuit : public GadgetT {
  public:
    const TransactionState& state;
    /// The 17 scalar outputs, by key order.
    std::map<TxVariable, VariableT> uOutputs;
    /// The 4 array outputs (keys 0, 2, 4, 10), by key order.
    std::map<TxVariable, VariableArrayT> aOutputs;

    BaseTransactionCircuit(ProtoboardT& pb, const TransactionState& state,
                           const std::string& annotation_prefix);

    /// Replaces the scalar output `key` by `v`. A key without a scalar entry is a programming error: a
    /// "Check Failed" report (std::logic_error).
    void setOutput(TxVariable key, const VariableT& v);

    /// Replaces the array output `key` by a copy of `a`; an array key is required as for setOutput.
    void setArrayOutput(TxVariable key, const VariableArrayT& a);

    /// The circuit's data-availability record: its fields' bits, each field most significant bit first,
    /// at most 536 bits.
    virtual VariableArrayT getPublicData() const = 0;

  protected:
    ~BaseTransactionCircuit() = default;
    BaseTransactionCircuit(const BaseTransactionCircuit&) = default;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_BASE_TRANSACTION_CIRCUIT_HPP_
