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

/// Reads a whole block witness as the circuits of a factory will (every key, value and list length) and
/// returns its number of transaction slots; throws, naming what is wrong, when the witness does not
/// read. The engine calls it before it looks up or builds anything for the witness, so a witness that
/// fails costs no circuit and no key. May be called from any thread.
using WitnessReader = std::function<unsigned long(const nlohmann::json& witness)>;

/// The service's block circuit, a UniversalCircuit on `pb` with the annotation "block": the factory of
/// the process-wide task pool. Tests that prove through that engine with a smaller circuit define their
/// own make_block_circuit and read_block_witness; the linker then takes theirs and never pulls in these.
std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb);

/// The reader of the service's block witnesses: the number of entries of "tx_witness"
/// (block_size_of), which must be a block size (check_block_size), then the whole witness read by
/// pelm::readBlock. Throws std::invalid_argument for a witness that is not an object, has no
/// "tx_witness" or has a size outside 1 .. kMaxBlockSize, and pelm::BlockWitnessError naming the key
/// for any other fault.
unsigned long read_block_witness(const nlohmann::json& witness);

}  // namespace pelm

#endif  // PROVER_CIRCUIT_FACTORY_HPP_
