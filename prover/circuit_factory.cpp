#include "prover/circuit_factory.hpp"

#include "circuit/circuits/universal_circuit.hpp"

namespace pelm {

std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<UniversalCircuit>(pb, "block");
}

}  // namespace pelm
