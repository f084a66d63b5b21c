#ifndef TESTS_CLIENT_CLIENT_TEST_SUPPORT_HPP_
#define TESTS_CLIENT_CLIENT_TEST_SUPPORT_HPP_

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "prover/client/api_records.hpp"
#include "prover/client/client_options.hpp"
#include "prover/client/node_list.hpp"
#include "prover/client/node_url.hpp"
#include "prover/client/proof_keeping.hpp"
#include "prover/client/proof_publication.hpp"
#include "prover/engine_options.hpp"
#include "tests/common/file_text.hpp"
#include "tests/engine/test_circuit.hpp"

namespace client_test {

using engine_test::kMustHappen;
using engine_test::kMustNotHappen;
// How long a test waits for what includes engine work: building a block pool (with its keys) or a real
// proof, which with the engine's default prover settings takes seconds even for the test circuit.
constexpr std::chrono::seconds kEngineMayTake{300};

// The gate every proof of the test program's engine passes while its witness is filled (none when
// null); it records each witness's "tag" (block_circuit_seam.cpp).
extern std::atomic<engine_test::Gate*> proof_gate;

// Sets a gate for the life of the object. The test must have ended every proof before it goes.
class GateScope {
  public:
    GateScope() { proof_gate.store(&gate_); }
    ~GateScope() { proof_gate.store(nullptr); }
    GateScope(const GateScope&) = delete;
    GateScope& operator=(const GateScope&) = delete;

    engine_test::Gate& gate() { return gate_; }

  private:
    engine_test::Gate gate_;
};

// A block witness of the test circuit, with a tag the gate records: {"tag": tag, "tx_witness": values}.
inline nlohmann::json tagged_witness(int tag, const nlohmann::json& values) {
    return {{"tag", tag}, {"tx_witness", values}};
}

// The jobs' ids, in order.
inline std::vector<int> ids_of(const std::vector<pelm::ProverJob>& jobs) {
    std::vector<int> ids;
    for (const pelm::ProverJob& job : jobs) {
        ids.push_back(job.id);
    }
    return ids;
}

// One job as a node sends it: the witness travels as JSON text.
inline nlohmann::json job_entry(int id, unsigned size, const nlohmann::json& witness) {
    return {{"id", id}, {"size", size}, {"witness", witness.dump()}};
}

using pelm_test::read_file;

// The log line of a proof of job `id` that the stop kept in `path` before the node at `url` took it.
inline std::string stopped_line(int id, const std::string& url, const std::string& path) {
    return "WARNING Stopped before the proof of block: " + std::to_string(id) + " was published to " + url +
           "; the proof is kept in " + path + "\n";
}

// Hands `proof` to the publisher of `node` with a heartbeat of its job, as a job does.
inline void publish(pelm::client::Node& node, const pelm::ProverOutputRequest& proof) {
    node.publisher.publish(proof, node.heartbeats.start(proof.job_id));
}

// The name under which a proof of job `job_id` for the node at `url` is kept first.
inline std::string kept_name(const std::string& url, int job_id) {
    return pelm::client::kept_proof_name(pelm::parse_node_url(url), job_id, 0);
}

// Whether a file exists at `path` within `limit`.
inline bool wait_for_file(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The node client's options, its publication policy and the engine's `verify`, restored after each test; the
// prover's name is "proverT" and the block size 2.
class ClientOptionsTest : public ::testing::Test {
  protected:
    ClientOptionsTest()
        : enable_(pelm::client::client_enable),
          urls_(pelm::client::server_urls),
          name_(pelm::client::prover_name),
          heartbeat_(pelm::client::heartbeat_interval),
          cycle_wait_(pelm::client::cycle_wait),
          block_size_(pelm::client::block_size),
          strict_(pelm::client::strict_mode),
          number_(pelm::client::job_number),
          save_dir_(pelm::client::save_dir),
          verify_(pelm::is_verify),
          publish_policy_(pelm::client::publish_policy) {
        pelm::client::prover_name = "proverT";
        pelm::client::block_size = 2;
    }
    ~ClientOptionsTest() override {
        pelm::client::client_enable = enable_;
        pelm::client::server_urls = urls_;
        pelm::client::prover_name = name_;
        pelm::client::heartbeat_interval = heartbeat_;
        pelm::client::cycle_wait = cycle_wait_;
        pelm::client::block_size = block_size_;
        pelm::client::strict_mode = strict_;
        pelm::client::job_number = number_;
        pelm::client::save_dir = save_dir_;
        pelm::is_verify = verify_;
        pelm::client::publish_policy = publish_policy_;
    }

  private:
    bool enable_;
    std::vector<std::string> urls_;
    std::string name_;
    unsigned heartbeat_, cycle_wait_, block_size_;
    bool strict_;
    unsigned number_;
    std::string save_dir_;
    bool verify_;
    pelm::client::PublishPolicy publish_policy_;
};

// The key directory of this test program's engine: a temporary directory made by the global test
// environment, with `init-key` on.
const std::string& test_key_root();

// Collects the failed checks of a death-test child, which reports through its exit status and standard
// error only.
class ChildReport {
  public:
    void check(bool holds, const std::string& what) {
        if (!holds) {
            failures_.push_back(what);
        }
    }
    // Writes the failures to standard error, removes the child's key directory and ends the child with
    // the number of failures as its status (0: all held). Static destructors do not run: the engine's
    // threads and pools belong to the process until its end.
    [[noreturn]] void finish();

  private:
    std::vector<std::string> failures_;
};

}  // namespace client_test

#endif  // TESTS_CLIENT_CLIENT_TEST_SUPPORT_HPP_
