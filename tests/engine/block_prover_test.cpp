#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "cuda_host/failure_injection.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"
#include "kestro/utils/interrupt.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "prover/block_pool.hpp"
#include "prover/key_paths.hpp"
#include "tests/common/file_text.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/lock_in_another_process.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/utils/death_test_output.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using engine_test::CircuitProbe;
using engine_test::fast_settings;
using engine_test::FieldT;
using engine_test::LockInAnotherProcess;
using engine_test::task_for;
using engine_test::test_circuits;
using engine_test::witness_of;
using nlohmann::json;
using pelm::BlockPool;
using pelm_test::read_file;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The proof's single public input, read back from its JSON.
FieldT input_of(const std::string& proof) {
    const auto input_and_proof = ethsnarks::proof_from_json(json::parse(proof));
    EXPECT_EQ(input_and_proof.first.size(), 1u);
    return input_and_proof.first.at(0);
}

bool verifies(const pelm::VerificationKey& vk, const std::string& proof) {
    const auto input_and_proof = ethsnarks::proof_from_json(json::parse(proof));
    return libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<libff::mcl_bn128_pp>(vk, input_and_proof.first,
                                                                                   input_and_proof.second);
}

// Others on the host must not be able to read or replace the keys, nor the group to replace them.
void expect_private_directory(const std::string& path) {
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << path;
    EXPECT_EQ(info.st_mode & (S_IWGRP | S_IRWXO), 0u) << path;
}

class BlockProving : public engine_test::KeyDirectory {
  protected:
    pelm::BlockKeyPaths paths(unsigned long block_size) const {
        return pelm::block_key_paths(key_dir(), block_size);
    }
};

TEST_F(BlockProving, GeneratedKeysProveBlocksThatVerifyAndLaterPoolsLoadThem) {
    std::string vk_text;
    std::string first_proof;
    {
        BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings());
        for (const std::string& dir : {key_dir(), key_dir() + "/pk", key_dir() + "/vk"}) {
            expect_private_directory(dir);
        }
        ASSERT_TRUE(fs::exists(paths(2).proving_key));
        vk_text = read_file(paths(2).verification_key);
        EXPECT_EQ(vk_text, ethsnarks::vk2json(pool.verification_key()));
        // Nothing but the two keys is left in the key directories (no temporary files).
        EXPECT_EQ(std::distance(fs::directory_iterator(key_dir() + "/pk"), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(key_dir() + "/vk"), fs::directory_iterator()), 1);

        const json witness = witness_of({5, 7});
        pelm::ProofTask task = task_for(witness);
        pool.process(task);
        ASSERT_TRUE(task.success) << task.error;
        EXPECT_EQ(task.error, "");
        EXPECT_EQ(task.public_data, "0507");
        EXPECT_EQ(input_of(task.proof), FieldT(12));
        EXPECT_TRUE(verifies(pool.verification_key(), task.proof));
        EXPECT_TRUE(ethsnarks::stub_verify(vk_text.c_str(), task.proof.c_str()));
        first_proof = task.proof;
    }

    // A later start finds the keys and does not make new ones.
    pelm::generate_key_if_not_exist = false;
    BlockPool again(2, Mode::PROVE, test_circuits(), fast_settings());
    EXPECT_EQ(read_file(paths(2).verification_key), vk_text);
    EXPECT_EQ(ethsnarks::vk2json(again.verification_key()), vk_text);
    const json witness = witness_of({5, 7});
    pelm::ProofTask task = task_for(witness);
    again.process(task);
    ASSERT_TRUE(task.success) << task.error;
    // Proofs carry no blinding, so the same key and witness give the same proof.
    EXPECT_EQ(task.proof, first_proof);
}

TEST_F(BlockProving, BadWitnessesAndDevicesFailTheTaskWithTheirReason) {
    BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings());
    const struct {
        json witness;
        int device;
        std::string error;
    } cases[] = {
        {witness_of({5}), 0, "block witness generate failed"},
        {witness_of({5, 7, 9}), 0, "block witness generate failed"},
        {witness_of({300, 1}), 0, "block witness is not satisfied"},
        {witness_of({-1, 1}), 0, "block witness is not satisfied"},
        {witness_of({"5", 1}), 0, "type must be number, but is string"},
        {json{{"transactions", {1, 2}}}, 0, "key 'tx_witness' not found"},
        {witness_of({5, 7}), 1, "invalid CUDA device 1: this process has 1 device(s)"},
        {witness_of({5, 7}), -2, "invalid CUDA device -2: this process has 1 device(s)"},
    };
    for (const auto& c : cases) {
        pelm::ProofTask task = task_for(c.witness, c.device);
        pool.process(task);
        EXPECT_FALSE(task.success) << c.witness;
        EXPECT_THAT(task.error, HasSubstr(c.error)) << c.witness;
        EXPECT_EQ(task.proof, "") << c.witness;
        EXPECT_EQ(task.public_data, "") << c.witness;
    }
    // The failures left the prover ready for the next task.
    const json witness = witness_of({255, 0});
    pelm::ProofTask task = task_for(witness);
    pool.process(task);
    ASSERT_TRUE(task.success) << task.error;
    EXPECT_EQ(task.public_data, "ff00");
}

// Device memory that runs out is an error of the task that needed it: the task says so, and the process
// and the prover go on with the next task.
TEST_F(BlockProving, RefusedDeviceMemoryFailsOnlyItsTask) {
    BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings());
    const json witness = witness_of({5, 7});
    pelm::ProofTask refused = task_for(witness);
    // The prover's first proof allocates its device buffers.
    cuda_host::fail_call(cuda_host::Call::Malloc, 1, cudaErrorMemoryAllocation);
    pool.process(refused);
    cuda_host::clear_injected_failures();
    EXPECT_FALSE(refused.success);
    EXPECT_THAT(
        refused.error,
        ::testing::MatchesRegex("cannot allocate [0-9]+ bytes of device memory on device 0: out of memory"));
    EXPECT_EQ(refused.proof, "");

    pelm::ProofTask next = task_for(witness);
    pool.process(next);
    ASSERT_TRUE(next.success) << next.error;
    EXPECT_TRUE(verifies(pool.verification_key(), next.proof));
}

TEST_F(BlockProving, SuccessiveTasksOnOneProverDependOnlyOnTheirOwnWitness) {
    BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings());
    ASSERT_EQ(pool.resize(1), 1u);
    const json first = witness_of({5, 7});
    const json partial = witness_of({nullptr, 9});
    const json full = witness_of({0, 9});
    pelm::ProofTask tasks[] = {task_for(first), task_for(partial), task_for(first), task_for(full)};
    for (auto& task : tasks) {
        pool.process(task);
        ASSERT_TRUE(task.success) << task.error;
    }
    // The slot that the second witness leaves alone starts from the reset, not from the first task.
    EXPECT_EQ(tasks[1].public_data, "0009");
    EXPECT_EQ(input_of(tasks[1].proof), FieldT(9));
    EXPECT_EQ(tasks[1].proof, tasks[3].proof);
    EXPECT_EQ(tasks[0].proof, tasks[2].proof);
}

TEST_F(BlockProving, AProofThatDoesNotVerifyIsNeverReturned) {
    // Keys of two separate set-ups for the same circuit: the proving key of one and the verification key
    // of the other stand for a proof that came out wrong.
    { BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings()); }
    const std::string own_dir = key_dir();
    pelm::proving_key_dir = root_ + "/other";
    { BlockPool other(2, Mode::PROVE, test_circuits(), fast_settings()); }
    const std::string other_vk = paths(2).verification_key;
    pelm::proving_key_dir = own_dir;
    fs::copy_file(other_vk, paths(2).verification_key, fs::copy_options::overwrite_existing);

    BlockPool pool(2, Mode::PROVE, test_circuits(), fast_settings());
    const json witness = witness_of({5, 7});
    pelm::ProofTask task = task_for(witness);
    kestro_test::LogCapture log;
    log.plain();
    pool.process(task);
    EXPECT_FALSE(task.success);
    EXPECT_EQ(task.error, "block proof does not verify with the verification key of block size 2");
    EXPECT_EQ(task.proof, "");
    EXPECT_THAT(log.text(), HasSubstr("ERROR block proof does not verify"));
}

// The keys are read before any prover is built, so a bad key costs no circuit, however often it is asked
// for; a good key put in place afterwards is taken.
TEST_F(BlockProving, KeyFilesThatCannotBeReadOrWrittenAreErrorsOfThePool) {
    { BlockPool pool(1, Mode::PROVE, test_circuits(), fast_settings()); }
    const std::string pk = paths(1).proving_key;
    const std::string vk = paths(1).verification_key;
    const std::string good_pk = read_file(pk);
    const std::string good_vk = read_file(vk);
    pelm::generate_key_if_not_exist = false;

    const struct {
        std::string name;
        std::string pk;
        std::string vk;
        bool vk_present;
        std::string path;
    } cases[] = {
        {"truncated proving key", good_pk.substr(0, good_pk.size() / 2), good_vk, true, pk},
        {"proving key with bytes after it", good_pk + "0\n", good_vk, true, pk},
        {"empty proving key", "", good_vk, true, pk},
        {"malformed verification key", good_pk, "{\"alpha\": [", true, vk},
        {"verification key without its points", good_pk, "{}", true, vk},
        {"verification key that is no object", good_pk, "[1, 2]", true, vk},
        {"missing verification key", good_pk, "", false, vk},
    };
    for (const auto& c : cases) {
        write_file(pk, c.pk);
        fs::remove(vk);
        if (c.vk_present) {
            write_file(vk, c.vk);
        }
        kestro_test::LogCapture log;
        log.plain();
        CircuitProbe probe;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                BlockPool pool(1, Mode::PROVE, test_circuits(&probe), fast_settings());
                ADD_FAILURE() << c.name << ": the pool was built";
            } catch (const std::runtime_error& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.path)) << c.name;
                EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(probe.built, 0) << c.name;
        EXPECT_THAT(log.text(), HasSubstr("ERROR cannot load the")) << c.name;
    }
    write_file(pk, good_pk);
    write_file(vk, good_vk);
    {
        BlockPool pool(1, Mode::PROVE, test_circuits(), fast_settings());
        const json witness = witness_of({9});
        pelm::ProofTask task = task_for(witness);
        pool.process(task);
        EXPECT_TRUE(task.success) << task.error;
    }

    // A proving-key directory that cannot be made: neither key is written, and a verification key that
    // an earlier run left alone goes too.
    pelm::generate_key_if_not_exist = true;
    fs::remove_all(key_dir() + "/pk");
    write_file(key_dir() + "/pk", "not a directory");
    write_file(vk, good_vk);
    try {
        BlockPool pool(1, Mode::PROVE, test_circuits(), fast_settings());
        ADD_FAILURE() << "the pool was built";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot write the proving key " + pk));
    }
    EXPECT_FALSE(fs::exists(vk));
}

// A process killed while it wrote a key leaves a temporary file beside it; the next pool of the key
// directory removes it. A temporary whose writer still holds its lock stays, whatever process id its
// name gives (the writer may run in another process id space), and so does every file that the writer
// never makes: other names, links, pipes.
TEST_F(BlockProving, UnfinishedKeyFilesWhoseWriterIsGoneAreRemoved) {
    fs::create_directories(key_dir() + "/pk");
    fs::create_directories(key_dir() + "/vk");
    const std::string pk = paths(5).proving_key;
    const std::string abandoned[] = {
        pk + ".tmp.4194305.0",
        // The process of the name runs, but holds no lock on the file: the name is no proof of a writer.
        paths(5).verification_key + ".tmp." + std::to_string(getpid()) + ".17",
    };
    for (const std::string& name : abandoned) {
        write_file(name, "part of a key");
    }
    const std::string written_elsewhere = pk + ".tmp.4194306.3";
    write_file(written_elsewhere, "part of a key");
    const LockInAnotherProcess writer(written_elsewhere);
    ASSERT_TRUE(writer.held());
    write_file(root_ + "/other", "another file");
    const std::string kept[] = {
        written_elsewhere, pk + ".tmp.0099994.3", pk + ".tmp.5.x",  pk + ".tmp.0.1",
        pk + ".tmp.5.01",  pk + ".bak",           pk + ".tmp.5",    paths(6).proving_key + ".tmp.7.0",
        pk + ".tmp.8.0",   pk + ".tmp.9.0",       pk + ".tmp.10.0",
    };
    for (const std::string& name : {kept[1], kept[2], kept[3], kept[4], kept[5], kept[6], kept[7]}) {
        write_file(name, "part of a key");
    }
    fs::create_symlink(root_ + "/other", pk + ".tmp.8.0");
    fs::create_hard_link(root_ + "/other", pk + ".tmp.9.0");
    ASSERT_EQ(mkfifo((pk + ".tmp.10.0").c_str(), 0600), 0);

    pelm::generate_key_if_not_exist = false;
    kestro_test::LogCapture log;
    log.plain();
    EXPECT_THROW(BlockPool(5, Mode::PROVE, test_circuits(), fast_settings()), std::logic_error);
    for (const std::string& name : abandoned) {
        EXPECT_FALSE(fs::exists(name)) << name;
        EXPECT_THAT(log.text(), HasSubstr("NOTICE removed the unfinished key file " + name));
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
    }
    EXPECT_TRUE(fs::exists(root_ + "/other"));
}

// A stop while keys are generated ends the generation between its steps: the pool is not built and no
// key file, finished or not, is left.
TEST_F(BlockProving, AStopDuringKeyGenerationEndsItAndLeavesNoKeyFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            CircuitProbe probe;
            // Enough slots that the generation takes seconds, far longer than the stop takes to come.
            const unsigned long slots = 30000;
            std::atomic<bool> ended{false};
            std::thread stopper([&] {
                while (probe.built.load() == 0 && !ended) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                kestro::utils::safe_exit(SIGINT);
            });
            bool interrupted = false;
            try {
                BlockPool pool(slots, Mode::PROVE, test_circuits(&probe), fast_settings());
            } catch (const kestro::utils::InterruptError&) {
                interrupted = true;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "[error: %s]", e.what());
            }
            ended = true;
            stopper.join();
            std::size_t files = 0;
            for (const char* sub : {"/pk", "/vk"}) {
                if (fs::exists(key_dir() + sub)) {
                    files += static_cast<std::size_t>(
                        std::distance(fs::directory_iterator(key_dir() + sub), fs::directory_iterator()));
                }
            }
            std::fprintf(stderr, "[interrupted %d, files %zu]", interrupted, files);
            fs::remove_all(root_);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), HasSubstr("[interrupted 1, files 0]"));
}

// The directory "pelm_stop_write_" + `pid` in the system's temporary directory: a death test's child
// names its parent's with getppid(), so both see one key directory.
std::string shared_key_root(pid_t pid) {
    return (fs::temp_directory_path() / ("pelm_stop_write_" + std::to_string(pid))).string();
}

// The files in `directory` whose names hold ".tmp.", and the others, as "tmp <count> other <names>".
std::string key_files_in(const std::string& directory) {
    std::size_t temporaries = 0;
    std::string others;
    std::error_code ignored;
    for (fs::directory_iterator entry(directory, ignored), end; !ignored && entry != end; ++entry) {
        const std::string name = entry->path().filename().string();
        if (name.find(".tmp.") != std::string::npos) {
            ++temporaries;
        } else {
            others += " " + name;
        }
    }
    return "tmp " + std::to_string(temporaries) + " other" + others;
}

// The descriptor of the first file in `directory` whose name holds ".tmp." and that holds at least one
// byte, or -1.
int open_written_temporary(const std::string& directory) {
    std::error_code ignored;
    for (fs::directory_iterator entry(directory, ignored), end; !ignored && entry != end; ++entry) {
        if (entry->path().filename().string().find(".tmp.") == std::string::npos) {
            continue;
        }
        const int fd = ::open(entry->path().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0) {
            return fd;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return -1;
}

// A stop while the proving key is written ends the write within its next stop check, not at its end:
// the pool is not built and no key file of its size is left, neither a temporary nor the verification
// key (complete before the proving key's write began), so the next start generates both keys again.
// What the write did after the stop is read from the temporary itself, through a descriptor that
// outlives its removal, so no clock is involved.
TEST_F(BlockProving, AStopDuringTheProvingKeyWriteEndsItAtOnceAndTheNextStartGeneratesTheKeys) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Enough slots that the proving key (about 29 MB) is several stop checks long.
    const unsigned long slots = 6000;
    const std::string root = shared_key_root(getpid());
    fs::remove_all(root);
    fs::create_directories(root);
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            pelm::proving_key_dir = shared_key_root(getppid()) + "/conf";
            const std::string pk_dir = pelm::proving_key_dir + "/pk";
            std::atomic<bool> ended{false};
            int temporary = -1;
            off_t at_stop = 0;
            std::thread stopper([&] {
                // The proving key's temporary is there, empty, from before the generation: its first
                // bytes say that the write has begun.
                while (!ended) {
                    temporary = open_written_temporary(pk_dir);
                    struct stat info;
                    if (temporary >= 0 && ::fstat(temporary, &info) == 0) {
                        at_stop = info.st_size;
                        kestro::utils::safe_exit(SIGINT);
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
            bool interrupted = false;
            try {
                BlockPool pool(slots, Mode::PROVE, test_circuits(), fast_settings());
            } catch (const kestro::utils::InterruptError&) {
                interrupted = true;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "[error: %s]", e.what());
            }
            ended = true;
            stopper.join();
            struct stat info;
            const bool seen = temporary >= 0 && ::fstat(temporary, &info) == 0;
            std::ofstream(shared_key_root(getppid()) + "/written")
                << at_stop << " " << (seen ? info.st_size : 0) << "\n";
            std::fprintf(stderr, "[interrupted %d, write seen %d, pk: %s, vk: %s]", interrupted, seen,
                         key_files_in(pk_dir).c_str(), key_files_in(pelm::proving_key_dir + "/vk").c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        HasSubstr("[interrupted 1, write seen 1, pk: tmp 0 other, vk: tmp 0 other]"));
    std::ifstream written(root + "/written");
    std::uintmax_t at_stop = 0;
    std::uintmax_t at_end = 0;
    written >> at_stop >> at_end;

    pelm::proving_key_dir = root + "/conf";
    kestro_test::LogCapture log;
    log.plain();
    {
        BlockPool pool(slots, Mode::PROVE, test_circuits(), fast_settings());
        EXPECT_EQ(pool.collect_status().substr(0, 17), "* Pool Capcity: 1");
    }
    EXPECT_THAT(log.text(), HasSubstr("INFO generating key pair " + pelm::block_key_name(slots)));
    const std::string pk = pelm::block_key_paths(pelm::proving_key_dir, slots).proving_key;
    ASSERT_TRUE(fs::exists(pk));
    const std::uintmax_t whole = fs::file_size(pk);
    // After the stop the write goes on to its next check at most (plus its buffer); twice that leaves
    // room for the moment between the stopper's look at the file and the stop.
    EXPECT_GT(whole, at_stop + 2 * ethsnarks::kStopCheckBytes);
    EXPECT_LE(at_end, at_stop + 2 * ethsnarks::kStopCheckBytes) << "of " << whole << " bytes";
    fs::remove_all(root);
}

TEST_F(BlockProving, MissingProvingKeyWithoutInitKeyBuildsNothing) {
    pelm::generate_key_if_not_exist = false;
    CircuitProbe probe;
    kestro_test::LogCapture log;
    log.plain();
    EXPECT_THROW(BlockPool(4, Mode::PROVE, test_circuits(&probe), fast_settings()), std::logic_error);
    EXPECT_EQ(probe.built, 0);
    EXPECT_THAT(log.text(), HasSubstr("NOTICE create proving key directory: " + key_dir()));
    EXPECT_THAT(log.text(), HasSubstr("FATAL Check Failed: [generate_key_if_not_exist]\n\t"
                                      "proving key file: " +
                                      paths(4).proving_key + " not exist."));
    expect_private_directory(key_dir());
}

TEST_F(BlockProving, VerifyModeLoadsOnlyTheVerificationKeyAndRefusesTasks) {
    std::string vk_text;
    {
        BlockPool pool(3, Mode::PROVE, test_circuits(), fast_settings());
        vk_text = ethsnarks::vk2json(pool.verification_key());
    }
    fs::remove(paths(3).proving_key);
    CircuitProbe probe;
    BlockPool pool(3, Mode::VERIFY, test_circuits(&probe), fast_settings());
    EXPECT_EQ(probe.built, 0);
    EXPECT_EQ(ethsnarks::vk2json(pool.verification_key()), vk_text);
    EXPECT_EQ(pool.collect_status(),
              "* Pool Capcity: 0\n* Block Size(Tx Container): 3\n* Free Pool Size: 0\n* Work Pool Size: 0\n");
    const json witness = witness_of({1, 2, 3});
    pelm::ProofTask task = task_for(witness);
    EXPECT_THROW(pool.process(task), std::logic_error);
    EXPECT_FALSE(task.success);
    EXPECT_EQ(task.error, "");
}

}  // namespace
