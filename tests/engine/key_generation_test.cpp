#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "tests/common/file_text.hpp"
#include "tests/common/open_descriptors.hpp"
#include "tests/engine/joined_threads.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/lock_in_another_process.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/program/child_process.hpp"
#include "tests/utils/death_test_output.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using engine_test::CircuitProbe;
using engine_test::fast_settings;
using engine_test::JoinedThreads;
using engine_test::LockInAnotherProcess;
using engine_test::task_for;
using engine_test::test_circuits;
using engine_test::witness_of;
using nlohmann::json;
using pelm::BlockPool;
using pelm_test::read_file;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Generous bound for a child that generates or loads the keys of a test circuit on a loaded machine.
constexpr auto kChildEnds = std::chrono::minutes(3);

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
    JoinedThreads threads;
    for (std::string& vk : vks) {
        threads.start([&vk, slots] {
            BlockPool pool(slots, Mode::PROVE, test_circuits(), fast_settings());
            vk = ethsnarks::vk2json(pool.verification_key());
        });
    }
    threads.join();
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
    JoinedThreads waiter([&generator] { generator.release(); });
    waiter.start([&] {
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

// A key directory that cannot take the key files is found before the costly work: both files are
// created first, so the error names the file and the system's reason before any circuit is built, let
// alone the keys generated, and nothing of the attempt is left.
TEST_F(KeyGeneration, AKeyDirectoryThatCannotTakeTheKeyFilesFailsBeforeAnyCircuitIsBuilt) {
    const unsigned long slots = 3;
    const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), slots);
    const struct {
        std::string plain_file;
        std::string what;
        std::string key;
    } cases[] = {
        {"pk", "cannot write the proving key ", paths.proving_key},
        {"vk", "cannot write the verification key ", paths.verification_key},
    };
    for (const auto& c : cases) {
        fs::remove_all(key_dir());
        fs::create_directories(key_dir() + "/pk");
        fs::create_directories(key_dir() + "/vk");
        fs::remove(key_dir() + "/" + c.plain_file);
        std::ofstream(key_dir() + "/" + c.plain_file) << "not a directory";
        kestro_test::LogCapture log;
        log.plain();
        CircuitProbe probe;
        try {
            BlockPool pool(slots, Mode::PROVE, test_circuits(&probe), fast_settings());
            ADD_FAILURE() << c.plain_file << ": the pool was built";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.what + c.key + ": cannot create " + c.key + ".tmp."))
                << e.what();
            EXPECT_THAT(e.what(), ::testing::EndsWith(": Not a directory")) << e.what();
        }
        EXPECT_EQ(probe.built, 0) << c.plain_file;
        EXPECT_THAT(log.text(), Not(HasSubstr("generating key pair"))) << c.plain_file;
        EXPECT_EQ(key_files(key_dir()), std::vector<std::string>{}) << c.plain_file;
    }
}

// The users of the services in the tests of a key directory that services of different users share
// through their group. The ids need no entry in the user and group databases.
constexpr unsigned kSharedGroup = 46101;
constexpr unsigned kFirstUser = 46102;
constexpr unsigned kSecondUser = 46103;

// "<uid>:<gid>:<group>" of a service user whose own group is its uid and who is in the shared group.
std::string service_user(unsigned uid) {
    return std::to_string(uid) + ":" + std::to_string(uid) + ":" + std::to_string(kSharedGroup);
}

// Whether the file at `path` exists within `limit`, or `child` ended first.
bool appeared_within(const std::string& path, program_test::ChildProcess& child,
                     std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() >= give_up || child.wait_exit(std::chrono::milliseconds(5))) {
            return fs::exists(path);
        }
    }
    return true;
}

// A key directory set up as an operator shares it between services of different users: the directory
// and its "pk" and "vk" in the users' common group, with the group's write and the setgid bit (2770).
// The services are engine_key_generation_child processes that take their users themselves, which needs
// root; elsewhere the tests are skipped.
class SharedKeyDirectory : public engine_test::KeyDirectory {
  protected:
    void SetUp() override {
        if (::geteuid() != 0 || !can_take_a_user()) {
            GTEST_SKIP()
                << "playing the users of a group needs a root that may take another user (setgroups, "
                   "setgid, setuid)";
        }
        // The services' users must reach the key directory and write their outputs.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directories(root_ + "/out");
        fs::permissions(root_ + "/out", fs::perms::all);
        for (const std::string& dir : {key_dir(), key_dir() + "/pk", key_dir() + "/vk"}) {
            fs::create_directories(dir);
            ASSERT_EQ(::chown(dir.c_str(), 0, kSharedGroup), 0) << dir;
            ASSERT_EQ(::chmod(dir.c_str(), 02770), 0) << dir;
        }
    }

    // Whether a child process can take the first service's user.
    static bool can_take_a_user() {
        const pid_t child = ::fork();
        if (child == 0) {
            const gid_t groups[] = {kSharedGroup};
            _exit(::setgroups(1, groups) == 0 && ::setgid(kFirstUser) == 0 && ::setuid(kFirstUser) == 0 ? 0
                                                                                                        : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    // A service of `uid` that builds the pool of `slots` slots and proves a block, writing its outputs
    // under root_ + "/out/" + `name`.
    std::unique_ptr<program_test::ChildProcess> run_as(unsigned uid, unsigned long slots,
                                                       const std::string& name,
                                                       std::vector<std::string> options = {}) {
        std::vector<std::string> args = {key_dir(), std::to_string(slots), root_ + "/out/" + name, "--as",
                                         service_user(uid)};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<program_test::ChildProcess>(PELM_KEY_GENERATION_CHILD_PATH, args,
                                                            root_ + "/" + name + ".log");
    }
};

// A service of another user of the group waits for the first one's generation and then loads its keys,
// whether the first one makes the lock file (in the directory's group, readable and writable by the
// group whatever the umask) or finds one of its own that an earlier version made without the group's
// write (which the second locks through a descriptor open for reading). A lock file that the group may
// not even read is refused at once, with what to change.
TEST_F(SharedKeyDirectory, AServiceOfAnotherUserOfTheGroupWaitsForTheFirstOnesGeneration) {
    const struct {
        std::string name;
        // The first user's lock file in place before the services start, with this mode; 0: none.
        mode_t earlier_lock;
        bool waits;
    } cases[] = {
        {"a lock file made by the first service", 0, true},
        {"an earlier version's lock file", 0644, true},
        {"a lock file the group may not read", 0600, false},
    };
    unsigned long slots = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++slots;
        const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), slots);
        if (c.earlier_lock != 0) {
            std::ofstream(paths.lock).close();
            ASSERT_EQ(::chown(paths.lock.c_str(), kFirstUser, kSharedGroup), 0);
            ASSERT_EQ(::chmod(paths.lock.c_str(), c.earlier_lock), 0);
        }
        const std::string prefix = "size" + std::to_string(slots);
        const std::string started = root_ + "/out/" + prefix + ".started";
        const std::string release = root_ + "/out/" + prefix + ".release";
        const auto first = run_as(kFirstUser, slots, prefix + ".first", {"--hold", started, release});
        // The circuit is built under the lock: from now on the first service holds it.
        ASSERT_TRUE(appeared_within(started, *first, kChildEnds)) << first->output();
        if (c.earlier_lock == 0) {
            struct stat lock;
            ASSERT_EQ(::stat(paths.lock.c_str(), &lock), 0);
            EXPECT_EQ(lock.st_mode & 07777, 0660u);
            EXPECT_EQ(lock.st_uid, kFirstUser);
            EXPECT_EQ(lock.st_gid, kSharedGroup);
        }
        const auto second = run_as(kSecondUser, slots, prefix + ".second");
        const std::string name = pelm::block_key_name(slots);
        if (c.waits) {
            EXPECT_TRUE(second->wait_for_output("INFO waiting for the keys " + name +
                                                    ": another block pool generates them (lock " +
                                                    paths.lock + ")",
                                                kChildEnds))
                << second->output();
        } else {
            EXPECT_EQ(second->wait_exit(kChildEnds), std::optional<int>(2)) << second->output();
            EXPECT_THAT(second->output(),
                        HasSubstr("no pool: cannot open the key lock " + paths.lock +
                                  ": Permission denied (services of different users that "
                                  "share a key directory need it and its lock files in their "
                                  "common group"));
        }
        std::ofstream(release).close();
        EXPECT_EQ(first->wait_exit(kChildEnds), std::optional<int>(0)) << first->output();
        EXPECT_THAT(first->output(), HasSubstr("INFO generating key pair " + name));
        if (!c.waits) {
            continue;
        }
        EXPECT_EQ(second->wait_exit(kChildEnds), std::optional<int>(0)) << second->output();
        EXPECT_THAT(second->output(),
                    HasSubstr("INFO the keys " + name + " were generated by another block pool"));
        EXPECT_THAT(second->output(), Not(HasSubstr("generating key pair")));
        const std::string vk = read_file(paths.verification_key);
        for (const std::string& service : {prefix + ".first", prefix + ".second"}) {
            EXPECT_EQ(read_file(root_ + "/out/" + service + ".vk.json"), vk) << service;
            const std::string proof = read_file(root_ + "/out/" + service + ".proof.json");
            EXPECT_TRUE(!proof.empty() && ethsnarks::stub_verify(vk.c_str(), proof.c_str())) << service;
        }
    }
}

// A key directory that this service's user may not write is found before any circuit is built (the
// held construction never starts), naming the file and the system's reason.
TEST_F(SharedKeyDirectory, AKeyDirectoryItsUserCannotWriteFailsBeforeAnyCircuitIsBuilt) {
    ASSERT_EQ(::chmod((key_dir() + "/pk").c_str(), 0755), 0);
    const pelm::BlockKeyPaths paths = pelm::block_key_paths(key_dir(), 2);
    // A construction that would start marks it, and goes on at once.
    const std::string started = root_ + "/out/started";
    const std::string release = root_ + "/out/release";
    std::ofstream(release).close();
    const auto service = run_as(kFirstUser, 2, "service", {"--hold", started, release});
    EXPECT_EQ(service->wait_exit(kChildEnds), std::optional<int>(2)) << service->output();
    EXPECT_THAT(service->output(), HasSubstr("no pool: cannot write the proving key " + paths.proving_key +
                                             ": cannot create " + paths.proving_key + ".tmp."));
    EXPECT_THAT(service->output(), HasSubstr(": Permission denied\n"));
    EXPECT_FALSE(fs::exists(started));
    EXPECT_THAT(service->output(), Not(HasSubstr("generating key pair")));
    EXPECT_EQ(key_files(key_dir()), std::vector<std::string>{});
}

}  // namespace
