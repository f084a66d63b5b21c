// One service's share of a key generation race, run as a process of its own by the engine tests:
//   engine_key_generation_child <key dir> <block size> <output prefix>
// builds the block pool of the test circuit of that size with `init-key` on (generating its keys when
// they are missing), proves one block on it and writes the proof to <output prefix>.proof.json and the
// pool's verification key to <output prefix>.vk.json. The log goes to standard output. Exit status: 0
// proved, 1 the task failed, 2 the pool could not be built.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "kestro/utils/log.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"
#include "prover/block_pool.hpp"
#include "prover/engine_options.hpp"
#include "tests/engine/test_circuit.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " <key dir> <block size> <output prefix>\n";
        return 2;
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
        pelm::BlockPool pool(block_size, Mode::PROVE, engine_test::test_circuits(),
                             engine_test::fast_settings());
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
