// One service's share of a key generation race, run as a process of its own by the engine tests:
//   engine_key_generation_child <key dir> <block size> <output prefix>
//       [--as <uid>:<gid>:<group>] [--hold <started> <release>]
// builds the block pool of the test circuit of that size with `init-key` on (generating its keys when
// they are missing), proves one block on it and writes the proof to <output prefix>.proof.json and the
// pool's verification key to <output prefix>.vk.json. The log goes to standard output.
//   --as: runs as another service's user first: user `uid`, group `gid`, and `group` as its one
//         supplementary group, with the usual umask 022 (which takes the group's write from new files).
//   --hold: each circuit, once it is being built (which a generation does under the key name's lock),
//         creates the file `started` and waits until the file `release` exists.
// Exit status: 0 proved, 1 the task failed, 2 the pool could not be built, 3 the user could not be taken.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "kestro/utils/log.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"
#include "prover/block_pool.hpp"
#include "prover/engine_options.hpp"
#include "tests/engine/test_circuit.hpp"

namespace {

// Longer than any test waits, so a held construction that nobody releases still ends.
constexpr auto kLongestHold = std::chrono::minutes(2);

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

class HeldConstruction : public engine_test::TestCircuit {
  public:
    HeldConstruction(ethsnarks::ProtoboardT& pb, std::string started, std::string release)
        : engine_test::TestCircuit(pb, nullptr), started_(std::move(started)), release_(std::move(release)) {}

    void generateConstraints(unsigned int block_size) override {
        std::ofstream(started_) << "started\n";
        const auto give_up = std::chrono::steady_clock::now() + kLongestHold;
        while (!exists(release_) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        engine_test::TestCircuit::generateConstraints(block_size);
    }

  private:
    std::string started_;
    std::string release_;
};

// Takes the user "<uid>:<gid>:<group>"; whether it could.
bool become(const std::string& user) {
    unsigned uid = 0;
    unsigned gid = 0;
    unsigned group = 0;
    if (std::sscanf(user.c_str(), "%u:%u:%u", &uid, &gid, &group) != 3) {
        std::cout << "not a user: " << user << std::endl;
        return false;
    }
    const gid_t groups[] = {static_cast<gid_t>(group)};
    if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
        std::cout << "cannot become " << user << ": " << std::strerror(errno) << std::endl;
        return false;
    }
    ::umask(022);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0]
                  << " <key dir> <block size> <output prefix> [--as <uid>:<gid>:<group>] [--hold <started> "
                     "<release>]\n";
        return 2;
    }
    pelm::CircuitFactory circuits = engine_test::test_circuits();
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--as" && i + 1 < argc) {
            if (!become(argv[++i])) {
                return 3;
            }
        } else if (option == "--hold" && i + 2 < argc) {
            const std::string started = argv[++i];
            const std::string release = argv[++i];
            circuits = [started, release](ethsnarks::ProtoboardT& pb) {
                return std::make_unique<HeldConstruction>(pb, started, release);
            };
        } else {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }
    kestro::utils::opt_log_color = false;
    kestro::utils::opt_log_time = false;
    kestro::utils::opt_log_src = false;
    libff::inhibit_profiling_info = true;
    libff::inhibit_profiling_counters = true;
    libff::mcl_bn128_pp::init_public_params();
    pelm::proving_key_dir = argv[1];
    pelm::generate_key_if_not_exist = true;
    const unsigned long block_size = std::stoul(argv[2]);
    const std::string output = argv[3];
    try {
        pelm::BlockPool pool(block_size, Mode::PROVE, circuits, engine_test::fast_settings());
        nlohmann::json values = nlohmann::json::array();
        for (unsigned long i = 0; i < block_size; ++i) {
            values.push_back(i % 256);
        }
        const nlohmann::json block = engine_test::witness_of(values);
        pelm::ProofTask task = engine_test::task_for(block);
        pool.process(task);
        std::ofstream(output + ".vk.json", std::ios::binary) << ethsnarks::vk2json(pool.verification_key());
        if (!task.success) {
            std::cout << "task failed: " << task.error << std::endl;
            return 1;
        }
        std::ofstream(output + ".proof.json", std::ios::binary) << task.proof;
        std::cout << "proved" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cout << "no pool: " << e.what() << std::endl;
        return 2;
    }
}
