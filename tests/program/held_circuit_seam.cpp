// The test build of the program proves the tiny test circuit of the engine tests: this definition of the
// block-circuit factory is linked in place of the service's. A witness may ask to be held while it is
// filled, so that a test can act while a proof is under way:
//   {"hold": {"started": path, "release": path}, "tx_witness": [...]}
// The circuit creates the file `started`, then waits until the file `release` exists.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "prover/circuit_factory.hpp"
#include "tests/engine/test_circuit.hpp"

namespace {

// Longer than any test waits, so a held proof that nobody releases still ends.
constexpr auto kLongestHold = std::chrono::minutes(2);

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

class HeldCircuit : public engine_test::TestCircuit {
  public:
    explicit HeldCircuit(ethsnarks::ProtoboardT& pb) : engine_test::TestCircuit(pb, nullptr) {}

    bool generateWitness(const nlohmann::json& witness) override {
        if (witness.contains("hold")) {
            const nlohmann::json& hold = witness["hold"];
            std::ofstream(hold.at("started").get<std::string>()) << "started\n";
            const std::string release = hold.at("release").get<std::string>();
            const auto give_up = std::chrono::steady_clock::now() + kLongestHold;
            while (!exists(release) && std::chrono::steady_clock::now() < give_up) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return engine_test::TestCircuit::generateWitness(witness);
    }
};

}  // namespace

std::unique_ptr<pelm::Circuit> pelm::make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<HeldCircuit>(pb);
}

void pelm::read_block_witness(const nlohmann::json& witness) {
    engine_test::read_test_witness(witness);
}
