// The process-wide engine of this test program builds the tiny test circuit: this definition of the
// block-circuit factory is linked in place of the service's.
#include <memory>

#include <nlohmann/json.hpp>

#include "prover/circuit_factory.hpp"
#include "tests/client/client_test_support.hpp"
#include "tests/engine/test_circuit.hpp"

namespace client_test {

std::atomic<engine_test::Gate*> proof_gate{nullptr};

namespace {

// Passes the gate, when one is set, while it fills the witness; the gate records the witness's "tag".
class GatedCircuit : public engine_test::TestCircuit {
  public:
    explicit GatedCircuit(ethsnarks::ProtoboardT& pb) : engine_test::TestCircuit(pb, nullptr) {}

    bool generateWitness(const nlohmann::json& witness) override {
        engine_test::Gate* gate = proof_gate.load();
        const int tag = witness.value("tag", -1);
        if (gate != nullptr) {
            gate->enter(tag);
        }
        const bool filled = engine_test::TestCircuit::generateWitness(witness);
        if (gate != nullptr) {
            gate->leave(tag);
        }
        return filled;
    }
};

}  // namespace

}  // namespace client_test

std::unique_ptr<pelm::Circuit> pelm::make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<client_test::GatedCircuit>(pb);
}

void pelm::read_block_witness(const nlohmann::json& witness) {
    engine_test::read_test_witness(witness);
}
