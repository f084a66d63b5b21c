/*
 * Handles an empty slot: it keeps every default output, clears the signature flag and publishes no
 * bits.
 */
#include "circuit/circuits/noop_circuit.hpp"

namespace pelm {

NoopCircuit::NoopCircuit(ProtoboardT& pb, const TransactionState& state, const std::string& annotation_prefix)
    : BaseTransactionCircuit(pb, state, annotation_prefix) {
    setOutput(SIGNATURE_REQUIRED, state.constants.zero);
}

VariableArrayT NoopCircuit::getPublicData() const {
    return {};
}

}  // namespace pelm
