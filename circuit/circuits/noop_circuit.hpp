#ifndef CIRCUIT_CIRCUITS_NOOP_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_NOOP_CIRCUIT_HPP_

#include <string>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The circuit of an empty slot (type code 0): every leaf keeps its value and no signature is required.
/// Allocates nothing and adds no constraint; it has no witness. Keeps a reference to the slot's state,
/// which must outlive it. Copies share the state.
class NoopCircuit : public BaseTransactionCircuit {
  public:
    NoopCircuit(ProtoboardT& pb, const TransactionState& state, const std::string& annotation_prefix);

    /// Empty: the slot's record of an empty slot is all zero bits.
    VariableArrayT getPublicData() const override;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_NOOP_CIRCUIT_HPP_
