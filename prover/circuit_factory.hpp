#ifndef PROVER_CIRCUIT_FACTORY_HPP_
#define PROVER_CIRCUIT_FACTORY_HPP_

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "circuit/circuits/circuit.hpp"
#include "ethsnarks/src/ethsnarks.hpp"

namespace pelm {

/// Builds a block circuit on an empty protoboard (the circuit allocates its variables there; its
/// constraints come with generateConstraints). A block prover calls it once; it may be called from any
/// thread, for different protoboards at once. Throws what the circuit's constructor throws.
using CircuitFactory = std::function<std::unique_ptr<Circuit>(ethsnarks::ProtoboardT& pb)>;

/// Reads a whole block witness, whose "tx_witness" the engine has found to hold a valid number of slots,
/// as the circuits of a factory will (every key, value and list length); throws, naming what is wrong,
/// when it does not read. The engine calls it before it looks up or builds anything for the witness, so a
/// witness that fails costs no circuit and no key, and the failure is the task's error. May be called
/// from any thread.
using WitnessReader = std::function<void(const nlohmann::json& witness)>;

/// The service's block circuit, a UniversalCircuit on `pb` with the annotation "block": the factory of
/// the process-wide task pool. Tests that prove through that engine with a smaller circuit define their
/// own make_block_circuit and read_block_witness; the linker then takes theirs and never pulls in these.
std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb);

/// The reader of the service's block witnesses: pelm::readBlock, which throws pelm::BlockWitnessError
/// naming the key of any fault.
void read_block_witness(const nlohmann::json& witness);

}  // namespace pelm

#endif  // PROVER_CIRCUIT_FACTORY_HPP_
