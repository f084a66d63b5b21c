#include "prover/circuit_factory.hpp"

#include <nlohmann/json.hpp>

#include "circuit/circuits/universal_circuit.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "prover/block_size.hpp"

namespace pelm {

std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<UniversalCircuit>(pb, "block");
}

unsigned long read_block_witness(const nlohmann::json& witness) {
    // Counted first: a list of thousands of slots is refused before any of them is read.
    const unsigned long size = block_size_of(witness);
    check_block_size(size);
    readBlock(witness);
    return size;
}

}  // namespace pelm
