#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "prover/block_pool.hpp"
#include "prover/c_api.h"
#include "prover/circuit_factory.hpp"
#include "prover/key_paths.hpp"
#include "prover/task_pool.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/utils/log_capture.hpp"

// The process-wide engine of this program proves the tiny test circuit and reads its witnesses.
std::unique_ptr<pelm::Circuit> pelm::make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<engine_test::TestCircuit>(pb, nullptr);
}

void pelm::read_block_witness(const nlohmann::json& witness) {
    engine_test::read_test_witness(witness);
}

namespace {

using engine_test::kMustHappen;
using engine_test::witness_of;
using nlohmann::json;
using ::testing::HasSubstr;

const ::testing::Environment* const key_directory =
    ::testing::AddGlobalTestEnvironment(new engine_test::KeyDirectoryEnvironment);

std::string last_error() {
    const char* error = nullptr;
    get_last_error(&error);
    return error == nullptr ? "<null>" : error;
}

// The proof of the witness {"tx_witness": values} made by a pool of its own, outside the process-wide
// engine (the engine's settings make slow proofs); the pool writes the keys of that size into the key
// directory and is gone afterwards.
std::string prove_outside_the_engine(const json& values) {
    pelm::BlockPool pool(values.size(), Mode::PROVE, engine_test::test_circuits(),
                         engine_test::fast_settings());
    const json witness = witness_of(values);
    pelm::ProofTask task = engine_test::task_for(witness);
    pool.process(task);
    EXPECT_TRUE(task.success) << task.error;
    return task.proof;
}

bool engine_has_pool(unsigned long block_size) {
    return pelm::TaskPool::Global().collect_status().find(
               "* Block Size(Tx Container): " + std::to_string(block_size) + "\n") != std::string::npos;
}

// Lets `count` threads wait until all of them have arrived. The others may still be proving (pools of
// their own, keys included), which on a loaded machine takes far longer than a plain hand-over.
constexpr auto kOthersProve = std::chrono::minutes(5);

class Barrier {
  public:
    explicit Barrier(int count) : waiting_(count) {}
    // False when the others did not arrive in time.
    bool arrive_and_wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        --waiting_;
        all_arrived_.notify_all();
        return all_arrived_.wait_for(lock, kOthersProve, [this] { return waiting_ <= 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable all_arrived_;
    int waiting_;
};

TEST(CApi, ThreadsCallingAtOnceKeepTheirOwnResultsAndErrors) {
    struct Caller {
        json values;
        bool fail_first;
        int failed = -1;
        int proved = -1;
        const char* proof = nullptr;
        const char* public_data = nullptr;
        bool others_done = false;
        std::string public_data_seen{};
        std::string proof_seen{};
        std::string error_seen{};
        int verified = -1;
    };
    // Two block sizes, so that the two proofs run at the same time on pools of their own.
    Caller callers[2] = {{json::array({4}), true}, {json::array({6, 7}), false}};
    Barrier all_proved(2);
    auto call = [&](Caller& caller) {
        const char* untouched = nullptr;
        if (caller.fail_first) {
            caller.failed = generate_proof("{\"tx_witness\": [1,", &untouched, &untouched);
        }
        caller.proved =
            generate_proof(witness_of(caller.values).dump().c_str(), &caller.proof, &caller.public_data);
        caller.others_done = all_proved.arrive_and_wait();
        // The other thread has proved meanwhile; these pointers must still show this thread's texts.
        if (caller.proof != nullptr && caller.public_data != nullptr) {
            caller.proof_seen = caller.proof;
            caller.public_data_seen = caller.public_data;
            caller.verified = verify_proof(static_cast<int>(caller.values.size()), caller.proof);
        }
        caller.error_seen = last_error();
    };
    std::thread first(call, std::ref(callers[0]));
    std::thread second(call, std::ref(callers[1]));
    first.join();
    second.join();

    for (const Caller& caller : callers) {
        EXPECT_EQ(caller.proved, 0) << caller.values;
        EXPECT_TRUE(caller.others_done);
        EXPECT_EQ(caller.verified, 0) << caller.values;
    }
    EXPECT_EQ(callers[0].public_data_seen, "04");
    EXPECT_EQ(callers[1].public_data_seen, "0607");
    EXPECT_NE(callers[0].proof_seen, callers[1].proof_seen);
    // A failure followed by a success keeps the failure's text; a thread that never failed has none.
    EXPECT_EQ(callers[0].failed, 1);
    EXPECT_THAT(callers[0].error_seen, HasSubstr("parse error"));
    EXPECT_EQ(callers[1].error_seen, "");
}

TEST(CApi, BadArgumentsFailWithAClearErrorAndBuildNothing) {
    // Other tests of this program may have built pools already: none is added here.
    const std::string status_before = pelm::TaskPool::Global().collect_status();
    const char* proof = "untouched";
    const char* public_data = "untouched";
    const std::string one = witness_of({1}).dump();
    const std::string too_big = witness_of(json(std::vector<int>(65, 1))).dump();
    const std::string sizes = ": a block holds 1 to 64 transactions";
    const struct {
        const char* call;
        std::function<int()> run;
        ::testing::Matcher<std::string> error;
    } cases[] = {
        {"null witness", [&] { return generate_proof(nullptr, &proof, &public_data); },
         "generate_proof: block_json is a null pointer"},
        {"null proof out", [&] { return generate_proof(one.c_str(), nullptr, &public_data); },
         "generate_proof: proof is a null pointer"},
        {"null public data out", [&] { return generate_proof(one.c_str(), &proof, nullptr); },
         "generate_proof: public_data is a null pointer"},
        {"truncated witness", [&] { return generate_proof("{\"tx_witness\": [1, 2", &proof, &public_data); },
         HasSubstr("parse error")},
        {"empty witness text", [&] { return generate_proof("", &proof, &public_data); },
         HasSubstr("parse error")},
        {"witness not an object", [&] { return generate_proof("[1, 2]", &proof, &public_data); },
         "block witness is not a JSON object but array"},
        {"no slots", [&] { return generate_proof("{\"tx_witness\": []}", &proof, &public_data); },
         "invalid block size 0" + sizes},
        {"too many slots", [&] { return generate_proof(too_big.c_str(), &proof, &public_data); },
         "invalid block size 65" + sizes},
        {"null proof", [&] { return verify_proof(1, nullptr); },
         "verify_proof: proof_json is a null pointer"},
        {"size 0", [&] { return verify_proof(0, "{}"); }, "invalid block size 0" + sizes},
        {"negative size", [&] { return verify_proof(-3, "{}"); }, "invalid block size -3" + sizes},
        {"size 65", [&] { return verify_proof(65, "{}"); }, "invalid block size 65" + sizes},
        {"proof not JSON", [&] { return verify_proof(1, "not json"); }, HasSubstr("parse error")},
        {"proof without points", [&] { return verify_proof(1, "{\"input\": [\"1\"]}"); },
         HasSubstr("key 'A' not found")},
        {"mode 2", [] { return prover_init(2); }, "prover_init: invalid mode 2: 0 proves, 1 only verifies"},
        {"mode -1", [] { return prover_init(-1); },
         "prover_init: invalid mode -1: 0 proves, 1 only verifies"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(), 1) << c.call;
        EXPECT_THAT(last_error(), c.error) << c.call;
    }
    EXPECT_STREQ(proof, "untouched");
    EXPECT_STREQ(public_data, "untouched");
    get_last_error(nullptr);
    EXPECT_EQ(pelm::TaskPool::Global().collect_status(), status_before);
}

// A failure report reaches the host as one line saying what failed, without the program's stack.
TEST(CApi, AMissingKeyIsOneLineNamingTheFile) {
    pelm::generate_key_if_not_exist = false;
    struct InitKeyAtExit {
        ~InitKeyAtExit() { pelm::generate_key_if_not_exist = true; }
    } init_key_at_exit;
    const char* proof = nullptr;
    const char* public_data = nullptr;
    EXPECT_EQ(generate_proof(witness_of({1, 2, 3, 4, 5, 6, 7}).dump().c_str(), &proof, &public_data), 1);
    EXPECT_EQ(last_error(), "Check Failed: [generate_key_if_not_exist] proving key file: " +
                                pelm::block_key_paths(pelm::proving_key_dir, 7).proving_key + " not exist.");
    EXPECT_FALSE(engine_has_pool(7));
}

TEST(CApi, AProofVerifiesOnlyWithTheKeyOfItsOwnBlockSize) {
    // Inputs 5 and 3 (the sums of the slots), so that swapping them forges a proof.
    const std::string one = prove_outside_the_engine({5});
    const std::string two = prove_outside_the_engine({1, 2});
    EXPECT_EQ(verify_proof(1, one.c_str()), 0) << last_error();
    EXPECT_EQ(verify_proof(2, two.c_str()), 0) << last_error();

    json other_input = json::parse(one);
    other_input["input"] = json::parse(two)["input"];
    const std::string forged = other_input.dump();
    const struct {
        int block_size;
        const std::string& proof;
    } refused[] = {{2, one}, {1, two}, {1, forged}};
    for (const auto& c : refused) {
        EXPECT_EQ(verify_proof(c.block_size, c.proof.c_str()), 1) << c.block_size << " " << c.proof;
        EXPECT_EQ(last_error(), "verified proof failed");
    }
}

// Checking a proof needs nothing but the verification key: no prover is built and no key made for it.
TEST(CApi, VerifyingASizeWithoutAPoolReadsOnlyItsVerificationKey) {
    const std::string proof = prove_outside_the_engine({1, 2, 3});
    ASSERT_FALSE(engine_has_pool(3));
    EXPECT_EQ(verify_proof(3, proof.c_str()), 0) << last_error();
    EXPECT_FALSE(engine_has_pool(3));

    const pelm::BlockKeyPaths four = pelm::block_key_paths(pelm::proving_key_dir, 4);
    EXPECT_EQ(verify_proof(4, proof.c_str()), 1);
    EXPECT_EQ(last_error().rfind("cannot load the verification key " + four.verification_key + ": ", 0), 0u)
        << last_error();
    EXPECT_FALSE(engine_has_pool(4));
    EXPECT_FALSE(std::filesystem::exists(four.proving_key));
    EXPECT_FALSE(std::filesystem::exists(four.verification_key));
}

TEST(CApi, AVerifyOnlyEngineRefusesProofsButVerifiesWithItsPoolsKeys) {
    const std::string proof = prove_outside_the_engine({1, 1, 1, 1, 1});
    const std::string witness = witness_of({1, 1, 1, 1, 1}).dump();
    kestro_test::LogCapture log;
    log.plain();
    // Later tests of this process prove again, also when this one fails half-way.
    struct ProvingModeAtExit {
        ~ProvingModeAtExit() { prover_init(0); }
    } proving_mode_at_exit;
    ASSERT_EQ(prover_init(1), 0);
    const char* proved = nullptr;
    const char* public_data = nullptr;
    EXPECT_EQ(generate_proof(witness.c_str(), &proved, &public_data), 1);
    EXPECT_THAT(log.text(), HasSubstr("prover mode is not PROVE, switch first please"));
    EXPECT_EQ(last_error(),
              "Check Failed: [mode_ == Mode::PROVE] prover mode is not PROVE, switch first please");
    ASSERT_TRUE(engine_has_pool(5));
    // Once a pool of the size exists its key decides, as it does for the proofs such a pool makes.
    std::ofstream(pelm::block_key_paths(pelm::proving_key_dir, 5).verification_key, std::ios::trunc)
        << "not a key";
    EXPECT_EQ(verify_proof(5, proof.c_str()), 0) << last_error();

    EXPECT_EQ(prover_down(), 0);
    ASSERT_EQ(prover_init(0), 0);
    // The pool of size 5 keeps the mode it was built with, while a new pool proves again: its prover
    // gets as far as the satisfaction check (300 does not fit a slot).
    EXPECT_EQ(generate_proof(witness.c_str(), &proved, &public_data), 1);
    EXPECT_EQ(generate_proof(witness_of({1, 1, 1, 1, 1, 300}).dump().c_str(), &proved, &public_data), 1);
    EXPECT_EQ(last_error(), "block witness is not satisfied");
    EXPECT_EQ(proved, nullptr);
}

}  // namespace
