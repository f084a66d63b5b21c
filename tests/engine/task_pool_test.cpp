/*
 * Tests for the proving engine: key paths, block size taken from a witness, and the TaskPool that
 * builds one BlockPool per block size on first use and keeps it. Engine tests run on a
 * KeyDirectory fixture and build circuits through test_circuits, often with a CircuitProbe whose
 * built count shows whether any circuit was made. Tasks go in through process or get, and
 * collect_status is checked as exact text, so any change to its wording or layout shows up here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "prover/block_size.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/key_paths.hpp"
#include "prover/task_pool.hpp"
#include "tests/engine/joined_threads.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"

namespace {

using engine_test::CircuitProbe;
using engine_test::fast_settings;
using engine_test::Gate;
using engine_test::JoinedThreads;
using engine_test::kMustHappen;
using engine_test::kMustNotHappen;
using engine_test::read_test_witness;
using engine_test::task_for;
using engine_test::test_circuits;
using engine_test::TestCircuit;
using engine_test::witness_of;
using nlohmann::json;
using pelm::TaskPool;
using ::testing::HasSubstr;

TEST(KeyPaths, KeysOfABlockSizeLieInThePkAndVkDirectories) {
    EXPECT_EQ(pelm::block_key_name(32), "block_key_32_mcl_bn128");
    // The proving and verification keys of one size share a name but sit in the pk and vk
    // subdirectories of the root, with different extensions.
    const pelm::BlockKeyPaths paths = pelm::block_key_paths("/srv/keys", 32);
    EXPECT_EQ(paths.proving_key, "/srv/keys/pk/block_key_32_mcl_bn128.pk.raw");
    EXPECT_EQ(paths.verification_key, "/srv/keys/vk/block_key_32_mcl_bn128.vk.json");
}

TEST(BlockSize, IsTheNumberOfEntriesOfTxWitness) {
    const struct {
        json witness;
        unsigned long size;
    } cases[] = {
        {witness_of(json::array({1, 2, 3})), 3},
        {witness_of(json{{"a", 1}, {"b", 2}}), 2},
        {witness_of(nullptr), 0},
        {witness_of(json::array()), 0},
        {witness_of(7), 1},
        {witness_of("abc"), 1},
    };
    // The expected counts follow json::size() of tx_witness: elements of an array, keys of an
    // object, 0 for null, 1 for a number or a string.
    for (const auto& c : cases) {
        EXPECT_EQ(pelm::block_size_of(c.witness), c.size) << c.witness;
    }
    const struct {
        json witness;
        std::string error;
    } refused[] = {
        {json::array({1, 2}), "block witness is not a JSON object but array"},
        {json("tx_witness"), "block witness is not a JSON object but string"},
        {json(nullptr), "block witness is not a JSON object but null"},
        {json{{"transactions", {1}}}, "block witness has no \"tx_witness\""},
    };
    // Each refusal is a std::invalid_argument whose message names the JSON type found or the
    // missing key, and the message is compared in full.
    for (const auto& c : refused) {
        try {
            pelm::block_size_of(c.witness);
            ADD_FAILURE() << c.witness << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // Among the sizes tried, 1, 8 and 64 pass and 0, 65 and 1000 are refused.
    for (const unsigned long size : {1ul, 8ul, 64ul}) {
        EXPECT_NO_THROW(pelm::check_block_size(size));
    }
    for (const unsigned long size : {0ul, 65ul, 1000ul}) {
        EXPECT_THROW(pelm::check_block_size(size), std::invalid_argument);
    }
}

class Engine : public engine_test::KeyDirectory {};

// What keeps a task from a prover is an exception to the caller, before the witness is read.
TEST_F(Engine, TasksOutsideTheBlockSizesFailBeforeAnyCircuitIsBuilt) {
    CircuitProbe probe;
    TaskPool engine(test_circuits(&probe), pelm::read_block_witness, fast_settings());
    // The witnesses fail in turn as not an object, size 0 from an empty array, size 0 from null,
    // no tx_witness, and 65 entries.
    const json witnesses[] = {
        json::array({1}),
        witness_of(json::array()),
        witness_of(nullptr),
        json{{"transactions", 1}},
        witness_of(json(std::vector<int>(65, 1))),
    };
    for (const json& witness : witnesses) {
        pelm::ProofTask task = task_for(witness);
        EXPECT_THROW(engine.process(task), std::invalid_argument) << witness;
        // The failure comes back as an exception and leaves task.error empty, so it is not
        // recorded in the task.
        EXPECT_EQ(task.error, "") << witness;
    }
    // A default ProofTask holds no witness and is refused the same way, as are get(0) and get(65).
    pelm::ProofTask no_witness;
    EXPECT_THROW(engine.process(no_witness), std::invalid_argument);
    EXPECT_THROW(engine.get(0), std::invalid_argument);
    EXPECT_THROW(engine.get(65), std::invalid_argument);
    EXPECT_EQ(probe.built, 0);
    EXPECT_EQ(engine.collect_status(), ">>> Task Pool Size: 0\n");
}

// With the service's reader, a witness is read whole before anything is built for its size: a request
// that names a size but holds no block costs neither a circuit nor a key, and fails as its task.
TEST_F(Engine, AWitnessThatDoesNotReadFailsItsTaskAndBuildsNoPoolAndNoKey) {
    CircuitProbe probe;
    TaskPool engine(test_circuits(&probe), pelm::read_block_witness, fast_settings());
    const struct {
        json witness;
        std::string error;
    } cases[] = {
        {json::parse(R"({"tx_witness":[0,0]})"), "witness key \"merkle_root_before\": key is missing"},
        {json{{"merkle_root_before", "1"}, {"tx_witness", std::vector<int>(16, 0)}},
         "witness key \"merkle_root_after\": key is missing"},
    };
    for (const auto& c : cases) {
        pelm::ProofTask task = task_for(c.witness);
        // Unlike a size failure, a read failure does not throw: process marks the task failed and
        // puts the reader's message, with the missing key, in task.error.
        engine.process(task);
        EXPECT_FALSE(task.success) << c.witness;
        EXPECT_EQ(task.error, c.error) << c.witness;
    }
    EXPECT_EQ(probe.built, 0);
    // The second case has 16 entries, an accepted size, yet no key directory is created for it.
    EXPECT_FALSE(std::filesystem::exists(key_dir()));
    EXPECT_EQ(engine.collect_status(), ">>> Task Pool Size: 0\n");
}

TEST_F(Engine, EachBlockSizeGetsItsOwnPoolAndTheStatusListsThem) {
    TaskPool engine(test_circuits(), read_test_witness, fast_settings());
    const json two = witness_of({4, 5});
    pelm::ProofTask task = task_for(two);
    engine.process(task);
    ASSERT_TRUE(task.success) << task.error;
    // With read_test_witness each entry shows as two hex digits in public_data: {4, 5} gives 0405,
    // and {6} below gives 06.
    EXPECT_EQ(task.public_data, "0405");
    EXPECT_EQ(engine.collect_status(),
              ">>> Task Pool Size: 1\n"
              "==================== POOL 0 ===================\n"
              "* Pool Capcity: 1\n* Block Size(Tx Container): 2\n* Free Pool Size: 1\n* Work Pool Size: 0\n"
              "===================== END =====================\n\n");

    const json one = witness_of({6});
    pelm::ProofTask other = task_for(one);
    engine.process(other);
    ASSERT_TRUE(other.success) << other.error;
    EXPECT_EQ(other.public_data, "06");
    // Sizes 1 and 2 get distinct pools, and the pool for size 2 from the first task is still
    // there.
    EXPECT_NE(engine.get(1), engine.get(2));
    EXPECT_EQ(engine.get(2)->block_size(), 2u);
    const std::string status = engine.collect_status();
    EXPECT_THAT(status,
                HasSubstr(">>> Task Pool Size: 2\n==================== POOL 0 ===================\n"));
    EXPECT_THAT(status, HasSubstr("===================== END =====================\n\n"
                                  "==================== POOL 1 ===================\n"));
    EXPECT_THAT(status, HasSubstr("* Block Size(Tx Container): 1\n"));
}

// A build holds up the first tasks of its own size only: the status, existing sizes and the second
// caller of the same size, which then gets the pool that the first one built.
TEST_F(Engine, ConcurrentFirstTasksOfANewSizeBuildItsPoolOnce) {
    CircuitProbe probe;
    Gate building;
    TaskPool engine(
        [&](ethsnarks::ProtoboardT& pb) {
            // Every circuit build passes through the gate, which lets the test stop a build
            // midway.
            building.enter(0);
            return std::make_unique<TestCircuit>(pb, &probe);
        },
        read_test_witness, fast_settings());
    building.release(1);
    const std::shared_ptr<pelm::BlockPool> existing = engine.get(1);
    // built_before is how many circuits the size-1 pool cost, the yardstick for the size-2 build
    // below.
    const int built_before = probe.built;

    std::shared_ptr<pelm::BlockPool> first;
    std::shared_ptr<pelm::BlockPool> second;
    // JoinedThreads is handed the call that opens the gate, so the held build can finish and the
    // threads can be joined.
    JoinedThreads threads([&building] { building.open(); });
    threads.start([&] { first = engine.get(2); });
    ASSERT_TRUE(building.wait_entered(2, kMustHappen));
    threads.start([&] { second = engine.get(2); });

    // While a size-2 build is held, the status and the existing size-1 pool still answer.
    EXPECT_EQ(engine.collect_status().substr(0, 22), ">>> Task Pool Size: 1\n");
    EXPECT_EQ(engine.get(1), existing);
    EXPECT_FALSE(building.wait_entered(3, kMustNotHappen));

    threads.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The new size cost exactly as many builds as one pool did, so the two concurrent callers
    // built it once and shared the result.
    EXPECT_EQ(probe.built - built_before, built_before);
    EXPECT_EQ(engine.collect_status().substr(0, 22), ">>> Task Pool Size: 2\n");
}

TEST_F(Engine, PoolsKeepTheModeTheyWereBuiltWith) {
    TaskPool engine(test_circuits(), read_test_witness, fast_settings());
    ASSERT_EQ(engine.get(3)->mode(), Mode::PROVE);

    TaskPool verifier(test_circuits(), read_test_witness, fast_settings());
    // The mode is set on the verifier only, and the pool built afterwards keeps it, while the
    // engine's pools stay in PROVE.
    verifier.config_mode(Mode::VERIFY);
    const auto pool = verifier.get(3);
    EXPECT_EQ(pool->mode(), Mode::VERIFY);
    EXPECT_EQ(engine.get(3)->mode(), Mode::PROVE);
    const json witness = witness_of({1, 2, 3});
    pelm::ProofTask task = task_for(witness);
    // A verifying pool refuses to prove with a logic_error and leaves the task untouched, so the
    // same task still succeeds on the proving engine.
    EXPECT_THROW(verifier.process(task), std::logic_error);
    EXPECT_FALSE(task.success);
    EXPECT_EQ(task.error, "");
    engine.process(task);
    EXPECT_TRUE(task.success) << task.error;
}

TEST_F(Engine, AFailedBuildStoresNothingAndTheNextTaskTriesAgain) {
    // generate_key_if_not_exist is a global flag; with it off and no key in the directory, the
    // build throws logic_error and no pool is stored.
    pelm::generate_key_if_not_exist = false;
    TaskPool engine(test_circuits(), read_test_witness, fast_settings());
    const json witness = witness_of({1});
    pelm::ProofTask task = task_for(witness);
    EXPECT_THROW(engine.process(task), std::logic_error);
    EXPECT_EQ(engine.collect_status(), ">>> Task Pool Size: 0\n");

    // Turning the flag back on lets the same task build the pool and succeed, and the flag stays
    // on for tests that follow.
    pelm::generate_key_if_not_exist = true;
    engine.process(task);
    EXPECT_TRUE(task.success) << task.error;
}

}  // namespace
