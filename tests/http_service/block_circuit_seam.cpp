// The service proves with the process-wide engine, whose circuits come from pelm::make_block_circuit.
// Defining it here, with the witness reader beside it, keeps the library's definitions out of this
// program, so the engine builds the tiny test circuit instead of a real block circuit.
#include <memory>

#include "prover/circuit_factory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/http_service/service_harness.hpp"

namespace http_test {

engine_test::CircuitProbe& probe() {
    static engine_test::CircuitProbe circuits;
    return circuits;
}

pelm::WitnessReader& witness_reader() {
    static pelm::WitnessReader reader = engine_test::read_test_witness;
    return reader;
}

}  // namespace http_test

namespace pelm {

std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<engine_test::TestCircuit>(pb, &http_test::probe());
}

void read_block_witness(const nlohmann::json& witness) {
    http_test::witness_reader()(witness);
}

}  // namespace pelm
