#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"
#include "kestro/utils/interrupt.hpp"
#include "prover/block_pool.hpp"
#include "prover/key_paths.hpp"
#include "tests/common/file_size_limit.hpp"
#include "tests/common/open_descriptors.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/lock_in_another_process.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/program/child_process.hpp"
#include "tests/utils/death_test_output.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using engine_test::CircuitProbe;
using engine_test::fast_settings;
using engine_test::LockInAnotherProcess;
using engine_test::task_for;
using engine_test::test_circuits;
using engine_test::witness_of;
using nlohmann::json;
using pelm::BlockPool;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Generous bound for a child that generates or loads the keys of a test circuit on a loaded machine.
constexpr auto kChildEnds = std::chrono::minutes(3);

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Every entry of the key directory's "pk" and "vk" subdirectories, as "pk/<name>" and "vk/<name>".
std::vector<std::string> key_files(const std::string& key_dir) {
    std::vector<std::string> names;
    for (const char* sub : {"pk", "vk"}) {
        std::error_code missing;
        for (fs::directory_iterator entry(key_dir + "/" + sub, missing), end; !missing && entry != end;
             ++entry) {
            names.push_back(std::string(sub) + "/" + entry->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A witness of the test circuit with `slots` slots.
json block_of(unsigned long slots) {
    json values = json::array();
    for (unsigned long i = 0; i < slots; ++i) {
        values.push_back(i % 256);
    }
    return witness_of(values);
}

// Whether a pool of the keys now on disk (not generating any) proves a block that verifies with the
// verification key on disk: the two files are one pair.
bool keys_on_disk_are_a_pair(const std::string& key_dir, unsigned long slots) {
    const bool saved = pelm::generate_key_if_not_exist;
    pelm::generate_key_if_not_exist = false;
    BlockPool pool(slots, Mode::PROVE, test_circuits(), fast_settings());
    pelm::generate_key_if_not_exist = saved;
    const json block = block_of(slots);
    pelm::ProofTask task = task_for(block);
    pool.process(task);
    const std::string vk = read_file(pelm::block_key_paths(key_dir, slots).verification_key);
    return task.success && ethsnarks::stub_verify(vk.c_str(), task.proof.c_str());
}

class KeyGeneration : public engine_test::KeyDirectory {};

// Three services started at once on one key directory, each needing the keys of one block size that
// is not there yet: one generates them, the others wait for it and load what it wrote, so every
// service proves with the one pair on disk.
TEST_F(KeyGeneration, ServicesSharingAKeyDirectoryGenerateAKeyOnceAndAllProveWithIt) {
    // Enough slots that a generation takes long enough for the three to meet.
    const unsigned long slots = 3000;
    std::vector<std::unique_ptr<program_test::ChildProcess>> services;
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = root_ + "/service" + std::to_string(i);
        services.push_back(std::make_unique<program_test::ChildProcess>(
            PELM_KEY_GENERATION_CHILD_PATH,
            std::vector<std::string>{key_dir(), std::to_string(slots), prefix}, prefix + ".log"));
    }
    std::size_t generations = 0;
    for (const auto& service : services) {
        EXPECT_EQ(service->wait_exit(kChildEnds), std::optional<int>(0)) << service->output();
        generations += count_of(service->output(), "INFO generating key pair");
    }
    EXPECT_EQ(generations, 1u);
    const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), slots);
    const std::string vk = read_file(paths.verification_key);
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = root_ + "/service" + std::to_string(i);
        EXPECT_EQ(read_file(prefix + ".vk.json"), vk) << "service " << i;
        const std::string proof = read_file(prefix + ".proof.json");
        EXPECT_TRUE(!proof.empty() && ethsnarks::stub_verify(vk.c_str(), proof.c_str())) << "service " << i;
    }
    EXPECT_TRUE(keys_on_disk_are_a_pair(key_dir(), slots));
}

// Pools of one size built at once by threads of one process (engines of their own, as in an embedding
// host) share one generation too.
TEST_F(KeyGeneration, PoolsOfOneProcessGenerateAKeyOnce) {
    const unsigned long slots = 600;
    kestro_test::LogCapture log;
    log.plain();
    std::string vks[2];
    std::vector<std::thread> threads;
    for (std::string& vk : vks) {
        threads.emplace_back([&vk, slots] {
            BlockPool pool(slots, Mode::PROVE, test_circuits(), fast_settings());
            vk = ethsnarks::vk2json(pool.verification_key());
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(count_of(log.text(), "INFO generating key pair"), 1u) << log.text();
    const std::string on_disk = read_file(pelm::block_key_paths(key_dir(), slots).verification_key);
    EXPECT_EQ(vks[0], on_disk);
    EXPECT_EQ(vks[1], on_disk);
    EXPECT_TRUE(keys_on_disk_are_a_pair(key_dir(), slots));
}

// Whether, within `limit`, a descriptor of this process has the file at `path` open.
bool opened_within(const std::string& path, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (pelm_test::descriptors_open_on(path) == 0) {
        if (std::chrono::steady_clock::now() >= give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A pool that finds the generation lock of its keys held (by another service) waits for it, building
// nothing meanwhile, and then loads the keys that the holder put in place instead of generating its own.
TEST_F(KeyGeneration, APoolWaitsForTheGenerationLockAndThenLoadsTheKeysWrittenMeanwhile) {
    const unsigned long slots = 2;
    const std::string own_dir = key_dir();
    pelm::proving_key_dir = root_ + "/elsewhere";
    { BlockPool maker(slots, Mode::PROVE, test_circuits(), fast_settings()); }
    const pelm::BlockKeyPaths made = pelm::block_key_paths(pelm::proving_key_dir, slots);
    pelm::proving_key_dir = own_dir;
    const pelm::BlockKeyPaths paths = pelm::block_key_paths(own_dir, slots);
    fs::create_directories(own_dir);
    LockInAnotherProcess generator(paths.lock);
    ASSERT_TRUE(generator.held());

    kestro_test::LogCapture log;
    log.plain();
    CircuitProbe probe;
    std::string vk;
    std::thread waiter([&] {
        BlockPool pool(slots, Mode::PROVE, test_circuits(&probe), fast_settings());
        vk = ethsnarks::vk2json(pool.verification_key());
    });
    // The pool opens the lock file only after it found no proving key: keys put in place from now on
    // are the other service's.
    const bool waiting = opened_within(paths.lock, engine_test::kMustHappen);
    std::this_thread::sleep_for(engine_test::kMustNotHappen);
    const int built_while_waiting = probe.built;
    fs::create_directories(own_dir + "/pk");
    fs::create_directories(own_dir + "/vk");
    fs::copy_file(made.verification_key, paths.verification_key);
    fs::copy_file(made.proving_key, paths.proving_key);
    generator.release();
    waiter.join();

    EXPECT_TRUE(waiting);
    EXPECT_EQ(built_while_waiting, 0);
    const std::string name = pelm::block_key_name(slots);
    EXPECT_THAT(log.text(), HasSubstr("INFO waiting for the keys " + name +
                                      ": another block pool generates them (lock " + paths.lock + ")"));
    EXPECT_THAT(log.text(),
                HasSubstr("INFO the keys " + name + " were generated by another block pool meanwhile"));
    EXPECT_THAT(log.text(), Not(HasSubstr("generating key pair")));
    EXPECT_EQ(vk, read_file(made.verification_key));
}

// The stop ends a wait for the generation lock at once: the pool is not built, and neither a circuit nor
// a key file was made.
TEST_F(KeyGeneration, AStopEndsTheWaitForTheGenerationLock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), 2);
            fs::create_directories(key_dir());
            LockInAnotherProcess generator(paths.lock);
            CircuitProbe probe;
            std::chrono::steady_clock::time_point stopped;
            std::thread stopper([&] {
                opened_within(paths.lock, engine_test::kMustHappen);
                std::this_thread::sleep_for(engine_test::kMustNotHappen);
                stopped = std::chrono::steady_clock::now();
                kestro::utils::safe_exit(SIGINT);
            });
            bool interrupted = false;
            try {
                BlockPool pool(2, Mode::PROVE, test_circuits(&probe), fast_settings());
            } catch (const kestro::utils::InterruptError&) {
                interrupted = true;
            }
            const auto ended = std::chrono::steady_clock::now();
            stopper.join();
            std::fprintf(stderr, "[interrupted %d, within 3 s %d, circuits %d, key files %zu]", interrupted,
                         ended - stopped < std::chrono::seconds(3), probe.built.load(),
                         key_files(key_dir()).size());
            generator.release();
            fs::remove_all(root_);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(HasSubstr("INFO waiting for the keys " + pelm::block_key_name(2)),
                         HasSubstr("[interrupted 1, within 3 s 1, circuits 0, key files 0]")));
}

// A key file that cannot be written whole says which file and why, in the system's words, and the
// generation leaves no key file of its size: neither key, nor a temporary.
TEST_F(KeyGeneration, AKeyFileThatCannotBeWrittenNamesTheFileAndTheReasonAndLeavesNoKeyFile) {
    // The verification key of the test circuit takes about 1.3 KB, its proving key of 100 slots more
    // than 100 KB.
    const unsigned long slots = 100;
    const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), slots);
    const struct {
        rlim_t limit;
        std::string file;
    } cases[] = {{512, paths.verification_key}, {16 << 10, paths.proving_key}};
    for (const auto& c : cases) {
        kestro_test::LogCapture log;
        log.plain();
        try {
            const pelm_test::FileSizeLimit limit(c.limit);
            BlockPool pool(slots, Mode::PROVE, test_circuits(), fast_settings());
            ADD_FAILURE() << "the pool was built under a limit of " << c.limit << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.file)) << e.what();
            EXPECT_THAT(e.what(), HasSubstr("File too large")) << e.what();
            EXPECT_THAT(e.what(), Not(HasSubstr("iostream error"))) << e.what();
        }
        EXPECT_EQ(key_files(key_dir()), std::vector<std::string>{}) << "limit " << c.limit;
    }
}

}  // namespace
