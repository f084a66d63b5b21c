#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"
#include "prover/block_pool.hpp"
#include "prover/key_paths.hpp"
#include "tests/engine/joined_threads.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/utils/death_test_output.hpp"

namespace {

using engine_test::CircuitProbe;
using engine_test::fast_settings;
using engine_test::Gate;
using engine_test::JoinedThreads;
using engine_test::kMustHappen;
using engine_test::kMustNotHappen;
using engine_test::task_for;
using engine_test::test_circuits;
using engine_test::witness_of;
using nlohmann::json;
using pelm::BlockPool;
using pelm::BlockProver;
using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

std::string status(unsigned long capacity, unsigned long block_size, unsigned long free, unsigned long work) {
    return "* Pool Capcity: " + std::to_string(capacity) +
           "\n* Block Size(Tx Container): " + std::to_string(block_size) +
           "\n* Free Pool Size: " + std::to_string(free) + "\n* Work Pool Size: " + std::to_string(work) +
           "\n";
}

class BlockPoolMechanics : public engine_test::KeyDirectory {};

TEST_F(BlockPoolMechanics, ProversAreHandedOutLastReturnedFirst) {
    BlockPool pool(1, Mode::PROVE, test_circuits(), fast_settings());
    ASSERT_EQ(pool.resize(3), 3u);
    BlockProver* a = pool.get_prover();
    BlockProver* b = pool.get_prover();
    BlockProver* c = pool.get_prover();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(pool.collect_status(), status(3, 1, 0, 3));

    // Giving back A then C moves C into A's place in the list of provers in use; B stays in use.
    pool.free_prover(a);
    pool.free_prover(c);
    EXPECT_EQ(pool.collect_status(), status(3, 1, 2, 1));
    EXPECT_THROW(pool.free_prover(a), std::logic_error);
    EXPECT_THROW(pool.free_prover(nullptr), std::logic_error);
    EXPECT_EQ(pool.get_prover(), c);
    EXPECT_EQ(pool.get_prover(), a);
    pool.free_prover(b);
    pool.free_prover(c);
    pool.free_prover(a);
    EXPECT_EQ(pool.collect_status(), status(3, 1, 3, 0));
}

TEST_F(BlockPoolMechanics, ATaskWaitsWhileEveryProverIsInUseAndGetsTheFirstOneBack) {
    CircuitProbe probe;
    Gate gate;
    probe.gate = &gate;
    BlockPool pool(1, Mode::PROVE, test_circuits(&probe), fast_settings());
    ASSERT_EQ(pool.resize(2), 2u);

    const json witnesses[] = {witness_of({1}), witness_of({2}), witness_of({3})};
    pelm::ProofTask tasks[] = {task_for(witnesses[0], pelm::kAnyDevice),
                               task_for(witnesses[1], pelm::kAnyDevice),
                               task_for(witnesses[2], pelm::kAnyDevice)};
    JoinedThreads threads([&gate] { gate.open(); });
    for (int i = 0; i < 2; ++i) {
        threads.start([&pool, &tasks, i] { pool.process(tasks[i]); });
    }
    ASSERT_TRUE(gate.wait_entered(2, kMustHappen));
    EXPECT_EQ(pool.collect_status(), status(2, 1, 0, 2));

    threads.start([&pool, &tasks] { pool.process(tasks[2]); });
    EXPECT_FALSE(gate.wait_entered(3, kMustNotHappen));

    gate.release(1);
    ASSERT_TRUE(gate.wait_entered(3, kMustHappen));
    EXPECT_EQ(gate.entered()[2], gate.left()[0]);

    threads.join();
    for (const auto& task : tasks) {
        EXPECT_TRUE(task.success) << task.error;
    }
    EXPECT_EQ(tasks[2].public_data, "03");
    EXPECT_EQ(pool.collect_status(), status(2, 1, 2, 0));
}

TEST_F(BlockPoolMechanics, ResizeBuildsAndDeletesOnlyFreeProvers) {
    CircuitProbe probe;
    BlockPool pool(1, Mode::PROVE, test_circuits(&probe), fast_settings());
    ASSERT_EQ(pool.resize(2), 2u);
    BlockProver* in_use = pool.get_prover();

    const struct {
        unsigned long n;
        unsigned long result;
        int alive;
        unsigned long free;
    } steps[] = {
        {2, 2, 2, 1},  // the current total: nothing changes
        {5, 5, 5, 4},  // four free provers beside the one in use
        {3, 3, 3, 2},  // free ones are deleted
        {0, 1, 1, 0},  // the prover in use is kept
        {1, 1, 1, 0}, {2, 2, 2, 1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(pool.resize(step.n), step.result) << step.n;
        EXPECT_EQ(probe.alive, step.alive) << step.n;
        EXPECT_EQ(pool.collect_status(), status(step.alive, 1, step.free, 1)) << step.n;
    }
    // Provers are built only to make up a shortfall: two at first, three for 5, one for the last 2.
    EXPECT_EQ(probe.built, 6);

    pool.free_prover(in_use);
    EXPECT_EQ(pool.resize(0), 0u);
    EXPECT_EQ(probe.alive, 0);
    const json witness = witness_of({1});
    pelm::ProofTask task = task_for(witness);
    EXPECT_THROW(pool.process(task), std::runtime_error);
    EXPECT_EQ(task.error, "");
}

TEST_F(BlockPoolMechanics, DestroyingAPoolWhileAProverWorksIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            kestro_test::report_to_stderr();
            auto pool = std::make_unique<BlockPool>(1, Mode::PROVE, test_circuits(), fast_settings());
            pool->get_prover();
            pool.reset();
        },
        "FATAL Check Failed: \\[work_pool.size\\(\\) == 0\\]\n\tstill have on-process prover");
}

// The device count is fixed by the first query of a process, so this runs in a fresh one. Its keys are
// made without a pool, which would query the count before the child has set it.
TEST_F(BlockPoolMechanics, WithoutCudaDevicesKeysLoadAndProvingFailsInsteadOfWaiting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ethsnarks::ProtoboardT pb;
    engine_test::TestCircuit circuit(pb, nullptr);
    circuit.generateConstraints(1);
    const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), 1);
    std::filesystem::create_directories(key_dir() + "/pk");
    std::filesystem::create_directories(key_dir() + "/vk");
    ethsnarks::stub_genkeys_from_pb(pb, paths.proving_key.c_str(), paths.verification_key.c_str());

    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            setenv("PELM_HOST_DEVICES", "0", 1);
            {
                BlockPool pool(1, Mode::PROVE, test_circuits(), fast_settings());
                std::fprintf(stderr, "[%s]", pool.collect_status().c_str());
                const json witness = witness_of({1});
                pelm::ProofTask task = task_for(witness);
                try {
                    pool.process(task);
                } catch (const std::runtime_error& e) {
                    std::fprintf(stderr, "[task: %s]", e.what());
                }
            }
            try {
                BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings());
            } catch (const std::runtime_error& e) {
                std::fprintf(stderr, "[keys: %s]", e.what());
            }
            std::filesystem::remove_all(root_);
            std::exit(0);
        },
        ExitedWithCode(0),
        AllOf(HasSubstr("WARNING no CUDA device: the block pool of size 1 cannot prove"),
              HasSubstr("[" + status(0, 1, 0, 0) + "]"),
              HasSubstr("[task: the block pool of size 1 has no prover: no CUDA device]"),
              HasSubstr("[keys: cannot generate the keys of block size 2: there is no CUDA device, so no "
                        "block prover holds the circuit]")));
}

// Two devices, a pool of one prover per device, and three tasks: one naming no device, one naming the
// device of the first's prover, one naming none. Writes what it saw to standard error and exits.
[[noreturn]] void prove_on_two_devices(const std::string& root) {
    kestro_test::report_to_stderr();
    setenv("PELM_HOST_DEVICES", "2", 1);
    CircuitProbe probe;
    Gate gate;
    probe.gate = &gate;
    BlockPool pool(1, Mode::PROVE, test_circuits(&probe), fast_settings());
    const json witnesses[] = {witness_of({1}), witness_of({2}), witness_of({3})};
    pelm::ProofTask tasks[] = {task_for(witnesses[0], pelm::kAnyDevice), task_for(witnesses[1], 1),
                               task_for(witnesses[2], pelm::kAnyDevice)};
    std::vector<std::thread> threads;
    threads.emplace_back([&] { pool.process(tasks[0]); });
    const bool first_in = gate.wait_entered(1, kMustHappen);
    threads.emplace_back([&] { pool.process(tasks[1]); });
    // The second task names the device of the busy prover: it waits although the other prover is free.
    const bool named_waits = !gate.wait_entered(2, kMustNotHappen);
    threads.emplace_back([&] { pool.process(tasks[2]); });
    const bool third_in = gate.wait_entered(2, kMustHappen);
    gate.release(3);
    for (auto& thread : threads) {
        thread.join();
    }
    std::fprintf(stderr, "[%d %d %d|", first_in, named_waits, third_in);
    for (const auto& task : tasks) {
        std::fprintf(stderr, " %d:%d", task.success, task.device);
    }
    std::fprintf(stderr, "]");
    std::filesystem::remove_all(root);
    std::exit(0);
}

// Each prover keeps to one device: tasks that name none run on the device of the prover they get, so two
// of them use both devices, and a task that names a device waits for that device's prover. Runs in a
// fresh process, whose device count the environment sets before its first query.
TEST_F(BlockPoolMechanics, EachProverKeepsToItsDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(prove_on_two_devices(root_), ExitedWithCode(0), HasSubstr("[1 1 1| 1:1 1:1 1:0]"));
}

}  // namespace
