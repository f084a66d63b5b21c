/*
 * Supplies the service's default circuit factory and witness reader, each forwarding straight to
 * UniversalCircuit or readBlock.
 */
#include "prover/circuit_factory.hpp"

#include <nlohmann/json.hpp>

#include "circuit/circuits/universal_circuit.hpp"
#include "circuit/utils/witness_reader.hpp"

namespace pelm {

std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<UniversalCircuit>(pb, "block");
}

void read_block_witness(const nlohmann::json& witness) {
    readBlock(witness);
}

}  // namespace pelm
