#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"
#include "kestro/utils/string.hpp"
#include "prover/engine_options.hpp"
#include "prover/key_paths.hpp"
#include "prover/proof_task.hpp"
#include "prover/task_pool.hpp"
#include "tests/block_circuit/forged_block.hpp"
#include "tests/block_circuit/generated_block.hpp"
#include "tests/common/file_text.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tools/rollup_model/random_block.hpp"

// Whole blocks through the process-wide engine as a front end hands them over: the block circuit of the
// program, keys generated on first use, a proof through the GPU path, checked against the keys.
namespace {

using block_circuit_test::Generated;
using block_circuit_test::nameOf;

using nlohmann::json;
using pelm_test::read_file;

const ::testing::Environment* const key_directory =
    ::testing::AddGlobalTestEnvironment(new engine_test::KeyDirectoryEnvironment);

class BlockProof : public ::testing::TestWithParam<Generated> {};

TEST_P(BlockProof, IsMadeWithFreshKeysAndVerifies) {
    const rollup_model::BuiltBlock block = rollup_model::random_block(GetParam().slots, GetParam().seed);
    pelm::ProofTask task;
    task.name = "block of " + std::to_string(GetParam().slots);
    task.witness = &block.witness;
    pelm::TaskPool::Global().process(task);
    ASSERT_TRUE(task.success) << task.error;
    EXPECT_EQ(task.public_data.size(), 2 * (76 + 68 * size_t{GetParam().slots}));
    EXPECT_EQ(task.public_data, kestro::string::to_hex(block.public_data));

    const auto input_and_proof = ethsnarks::proof_from_json(json::parse(task.proof));
    ASSERT_EQ(input_and_proof.first.size(), 1u);
    EXPECT_EQ(pelm_test::dec(input_and_proof.first[0]), pelm_test::dec(block.public_input));
    const std::string vk =
        read_file(pelm::block_key_paths(pelm::proving_key_dir, GetParam().slots).verification_key);
    EXPECT_TRUE(ethsnarks::stub_verify(vk.c_str(), task.proof.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockProof, ::testing::Values(Generated{1, 3}, Generated{2, 7}), nameOf);

// A block the circuit does not prove gets no proof and the error that says why, and the same prover goes
// on with the next block.
TEST(BlockProof, IsRefusedForABlockThatDoesNotProve) {
    const rollup_model::BuiltBlock block = rollup_model::random_block(1, 11);
    json changed_root = block.witness;
    changed_root["merkle_root_after"] = block.witness.at("merkle_root_before");
    json missing_key = block.witness;
    missing_key["tx_witness"][0].erase("tx_type");
    // A transfer out of an account whose key is the identity, with a signature anyone can make.
    const json forged = block_circuit_test::identityKeyTransfer(true);
    for (const json* witness : std::initializer_list<const json*>{&changed_root, &forged}) {
        pelm::ProofTask refused;
        refused.witness = witness;
        pelm::TaskPool::Global().process(refused);
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.error, "block witness is not satisfied");
        EXPECT_TRUE(refused.proof.empty());
        EXPECT_TRUE(refused.public_data.empty());
    }

    // A witness that does not read fails its task before the engine looks for a prover.
    pelm::ProofTask unread;
    unread.witness = &missing_key;
    pelm::TaskPool::Global().process(unread);
    EXPECT_FALSE(unread.success);
    EXPECT_EQ(unread.error, "witness key \"tx_witness[0].tx_type\": key is missing");

    pelm::ProofTask next;
    next.witness = &block.witness;
    pelm::TaskPool::Global().process(next);
    EXPECT_TRUE(next.success) << next.error;
    EXPECT_EQ(next.public_data, kestro::string::to_hex(block.public_data));
}

}  // namespace
