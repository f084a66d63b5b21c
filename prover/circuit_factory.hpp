#ifndef PROVER_CIRCUIT_FACTORY_HPP_
#define PROVER_CIRCUIT_FACTORY_HPP_

#include <functional>
#include <memory>

#include "circuit/circuits/circuit.hpp"
#include "ethsnarks/src/ethsnarks.hpp"

namespace pelm {

/// Builds a block circuit on an empty protoboard (the circuit allocates its variables there; its
/// constraints come with generateConstraints). A block prover calls it once; it may be called from any
/// thread, for different protoboards at once. Throws what the circuit's constructor throws.
using CircuitFactory = std::function<std::unique_ptr<Circuit>(ethsnarks::ProtoboardT& pb)>;

/// The service's block circuit, a UniversalCircuit on `pb` with the annotation "block": the factory of
/// the process-wide task pool. Tests that prove through that engine with a smaller circuit define their
/// own make_block_circuit; the linker then takes theirs and never pulls in this one.
std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb);

}  // namespace pelm

#endif  // PROVER_CIRCUIT_FACTORY_HPP_
