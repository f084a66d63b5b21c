/*
 * Checks the universal block circuit against blocks from the rollup model's random generator and
 * against the README example. Filled witnesses must satisfy the constraints and publish the
 * generator's data, keys must not be of low order, and sizes and constraint systems must stay
 * fixed. Refusal paths cover wrong transaction counts, out-of-range header values, a forged
 * identity-key signature and tampered witnesses. Circuits come from circuitOf, one per slot count
 * shared by all tests, so each check resets or fills the board before reading it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "circuit/circuits/universal_circuit.hpp"
#include "circuit/utils/block_witness_error.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/string.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/block_circuit/forged_block.hpp"
#include "tests/block_circuit/generated_block.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tools/rollup_model/public_data.hpp"
#include "tools/rollup_model/random_block.hpp"

namespace {

using block_circuit_test::Generated;
using block_circuit_test::nameOf;

using ethsnarks::jubjub::EdwardsPoint;
using nlohmann::json;
using pelm::FieldT;
using pelm::ProtoboardT;
using pelm_test::dec;
using pelm_test::terms_of;
using ::testing::HasSubstr;

// A block circuit of N slots on a protoboard of its own, filled the way the engine fills it: over a
// reset assignment, then checked as a whole.
struct BlockCircuit {
    // pb is declared before circuit so it is built first, and circuit is then constructed on it.
    ProtoboardT pb;
    pelm::UniversalCircuit circuit{pb, "block"};

    explicit BlockCircuit(unsigned slots) { circuit.generateConstraints(slots); }

    // Entry 0 holds one and every other entry zero; this is the baseline that untouched compares
    // against.
    void reset() {
        std::fill(pb.values.begin(), pb.values.end(), FieldT::zero());
        pb.values[0] = FieldT::one();
    }
    // Returns what generateWitness returns. False means the witness was refused, and the
    // constraints are not checked here.
    bool fill(const json& witness) {
        reset();
        return circuit.generateWitness(witness);
    }
    bool satisfied() const { return pb.constraint_system.is_satisfied(pb.values); }
    std::string publicDataHex() const {
        // The public data comes from the board as bits; bits.size() / 8 drops any bits past the
        // last whole byte.
        const std::vector<bool> bits = circuit.getPublicDataBits().get_bits(pb);
        std::vector<uint8_t> bytes(bits.size() / 8);
        ethsnarks::bv_to_bytes(bits, bytes.data());
        return kestro::string::to_hex(bytes);
    }
    // This only detects writes of nonzero values, so an entry written with zero still counts as
    // untouched.
    bool untouched() const {
        for (size_t i = 1; i < pb.values.size(); ++i) {
            if (!pb.values[i].is_zero()) {
                return false;
            }
        }
        return true;
    }
};

// Circuits are large; each size is built once for the whole program.
BlockCircuit& circuitOf(unsigned slots) {
    // operator[] inserts an empty pointer for a new size, which is then built once. unique_ptr
    // keeps each circuit at a fixed address, so returned references stay valid as more sizes are
    // added.
    static std::map<unsigned, std::unique_ptr<BlockCircuit>> circuits;
    std::unique_ptr<BlockCircuit>& circuit = circuits[slots];
    if (!circuit) {
        circuit = std::make_unique<BlockCircuit>(slots);
    }
    return *circuit;
}

// Throws std::runtime_error when the file cannot be opened; json::parse throws on text that is not
// JSON.
json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return json::parse(in);
}

class GeneratedBlock : public ::testing::TestWithParam<Generated> {};

TEST_P(GeneratedBlock, ProvesItsStateChangesAndPublishesWhatTheGeneratorComputes) {
    const rollup_model::BuiltBlock block = rollup_model::random_block(GetParam().slots, GetParam().seed);
    BlockCircuit& board = circuitOf(GetParam().slots);
    // fill must accept the witness before the satisfaction and output checks mean anything.
    ASSERT_TRUE(board.fill(block.witness));
    EXPECT_TRUE(board.satisfied());
    EXPECT_EQ(board.publicDataHex(), kestro::string::to_hex(block.public_data));
    // The single public input is variable 1.
    EXPECT_EQ(dec(board.pb.values.at(1)), dec(block.public_input));
    // The model's public_input computed from the public data must agree with the block's recorded
    // public input.
    EXPECT_EQ(dec(block.public_input), dec(rollup_model::public_input(block.public_data)));
}

// The generator's keys are the native signer's k·B for k in [1, l), never of low order, for which the
// circuit takes no signature; unused accounts hold the empty key (0, 0).
TEST_P(GeneratedBlock, HoldsNoKeyOfLowOrder) {
    const rollup_model::BuiltBlock built = rollup_model::random_block(GetParam().slots, GetParam().seed);
    const pelm::Block block = pelm::readBlock(built.witness);
    // Collects the account_before key of the block's operator update and of each transaction's
    // from, to and operator updates, plus each public-key update.
    std::vector<EdwardsPoint> keys;
    const auto keyOf = [&keys](const pelm::AccountUpdate& update) {
        keys.emplace_back(update.account_before.public_key_x, update.account_before.public_key_y);
    };
    keyOf(block.account_update_operator);
    for (const pelm::UniversalTransaction& transaction : block.transactions) {
        keyOf(transaction.witness.account_update_from);
        keyOf(transaction.witness.account_update_to);
        keyOf(transaction.witness.account_update_operator);
        keys.emplace_back(transaction.pubkeyUpdate.public_key_x, transaction.pubkeyUpdate.public_key_y);
    }
    const ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    size_t signing = 0;
    for (const EdwardsPoint& key : keys) {
        if (key.x.is_zero() && key.y.is_zero()) {
            continue;
        }
        ++signing;
        // Three doublings give 8·key. A point whose order divides 8 lands on the identity (0, 1),
        // whose x is zero.
        EXPECT_FALSE(key.dbl(params).dbl(params).dbl(params).x.is_zero()) << dec(key.x) << ", " << dec(key.y);
    }
    // At least one key was checked, so the loop cannot pass with every key empty.
    EXPECT_GT(signing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedBlock,
                         ::testing::Values(Generated{1, 3}, Generated{1, 11}, Generated{2, 7},
                                           Generated{2, 12}, Generated{8, 1}, Generated{8, 5}),
                         nameOf);

// The example of the README is what the generator writes for its seed, and it proves.
TEST(ExampleBlock, IsTheGeneratorsBlockAndProves) {
    // PELM_SOURCE_DIR is joined to the path by string-literal concatenation.
    const json witness = readJson(PELM_SOURCE_DIR "/examples/block_8.json");
    const json expected = readJson(PELM_SOURCE_DIR "/examples/block_8.expected.json");
    // Regenerates the block from the size and seed recorded next to the example.
    const rollup_model::BuiltBlock block = rollup_model::random_block(
        expected.at("block_size").get<unsigned>(), expected.at("seed").get<uint64_t>());
    EXPECT_EQ(witness, block.witness);
    EXPECT_EQ(expected.at("public_data"), kestro::string::to_hex(block.public_data));
    EXPECT_EQ(expected.at("public_input"), dec(block.public_input));

    BlockCircuit& board = circuitOf(8);
    ASSERT_TRUE(board.fill(witness));
    EXPECT_TRUE(board.satisfied());
    EXPECT_EQ(board.publicDataHex(), expected.at("public_data"));
}

// Anyone could sign for an account whose key is the identity (0, 1); such a signature empties nothing. The
// same transfer made as a conditional one, which the rollup's contract approves, proves.
TEST(UniversalCircuit, RefusesATransferSignedForAKeyOfLowOrder) {
    BlockCircuit& board = circuitOf(1);
    // Both witnesses fill. The forged signature is accepted while reading and is refused only by
    // the constraints.
    ASSERT_TRUE(board.fill(block_circuit_test::identityKeyTransfer(false)));
    EXPECT_TRUE(board.satisfied());
    ASSERT_TRUE(board.fill(block_circuit_test::identityKeyTransfer(true)));
    EXPECT_FALSE(board.satisfied());
}

// Sizes fix the keys: a change here is a change of the keys every operator holds.
TEST(UniversalCircuit, HasTheRecordedSizes) {
    struct Size {
        unsigned slots;
        size_t variables;
        size_t constraints;
    };
    // Expected counts of variables and constraints per slot count, each with one primary input.
    for (const Size size : {Size{1, 148403, 156119}, Size{2, 236687, 247084}, Size{8, 766391, 792874}}) {
        const BlockCircuit& board = circuitOf(size.slots);
        EXPECT_EQ(board.pb.num_variables(), size.variables) << size.slots;
        EXPECT_EQ(board.pb.constraint_system.constraints.size(), size.constraints) << size.slots;
        EXPECT_EQ(board.pb.constraint_system.primary_input_size, 1u);
        EXPECT_EQ(board.circuit.getBlockSize(), size.slots);
        EXPECT_EQ(board.circuit.getBlockType(), 0);
    }
}

TEST(UniversalCircuit, BuildsTheSameSystemEachTime) {
    // A second 1-slot circuit, built independently of the cached one.
    const BlockCircuit again(1);
    const auto& first = circuitOf(1).pb.constraint_system.constraints;
    const auto& second = again.pb.constraint_system.constraints;
    ASSERT_EQ(first.size(), second.size());
    // Compares the A, B and C linear combinations term by term. ASSERT stops at the first
    // differing constraint and reports its index.
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(terms_of(first[i]->getA()), terms_of(second[i]->getA())) << i;
        ASSERT_EQ(terms_of(first[i]->getB()), terms_of(second[i]->getB())) << i;
        ASSERT_EQ(terms_of(first[i]->getC()), terms_of(second[i]->getC())) << i;
    }
}

TEST(UniversalCircuit, PrintsItsConstraintsPerSlot) {
    const BlockCircuit& board = circuitOf(2);
    testing::internal::CaptureStdout();
    board.circuit.printInfo();
    // 247084 constraints over 2 slots is 123542 per transaction.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "247084 constraints (123542/tx)\n");
}

TEST(UniversalCircuit, RefusesABlockWithoutSlots) {
    ProtoboardT pb;
    pelm::UniversalCircuit circuit(pb, "block");
    // A circuit of zero slots is refused with std::invalid_argument.
    EXPECT_THROW(circuit.generateConstraints(0), std::invalid_argument);
    json witness = rollup_model::random_block(1, 3).witness;
    testing::internal::CaptureStdout();
    // A one-transaction witness is refused with a printed message rather than an exception.
    EXPECT_FALSE(circuit.generateWitness(witness));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid number of transactions: 1\n");
    witness["tx_witness"] = json::array();
    // An empty transaction list is not refused the same way: generateWitness throws
    // std::logic_error.
    EXPECT_THROW(circuit.generateWitness(witness), std::logic_error);
}

TEST(UniversalCircuit, RefusesAnotherNumberOfTransactionsBeforeWritingAnything) {
    BlockCircuit& board = circuitOf(2);
    for (const unsigned slots : {1u, 8u}) {
        const json witness = rollup_model::random_block(slots, 3).witness;
        // The reset before each attempt makes untouched report only what this call wrote.
        board.reset();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(board.circuit.generateWitness(witness));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Invalid number of transactions: " + std::to_string(slots) + "\n");
        // The transaction count is checked before any value is written.
        EXPECT_TRUE(board.untouched()) << slots;
    }
}

TEST(UniversalCircuit, RefusesHeaderValuesWiderThanTheirBits) {
    BlockCircuit& board = circuitOf(1);
    const json good = rollup_model::random_block(1, 3).witness;
    const std::vector<std::pair<const char*, json>> cases = {
        {"operator_account_id", 4294967296},
        {"operator_account_id", -1},
    };
    for (const auto& [key, value] : cases) {
        json witness = good;
        witness[key] = value;
        board.reset();
        try {
            // A value that is accepted returns normally and is reported as a failure; an exception
            // of another type escapes the test.
            board.circuit.generateWitness(witness);
            ADD_FAILURE() << key << " " << value.dump() << " was accepted";
        } catch (const pelm::BlockWitnessError& e) {
            // The error must name the offending key.
            EXPECT_THAT(e.what(), HasSubstr(key));
        }
        EXPECT_TRUE(board.untouched()) << key << " " << value.dump();
    }
}

FieldT fieldOf(const json& decimal) {
    // json::get<std::string> throws if the value is not a string. The text is parsed as a decimal
    // integer into a bigint with FieldT's limb count.
    return FieldT(libff::bigint<FieldT::num_limbs>(decimal.get<std::string>().c_str()));
}

std::string plusOne(const json& decimal) {
    // Adds one in the field and returns decimal text, so the changed value stays well-formed.
    return dec(fieldOf(decimal) + FieldT::one());
}

// Every change of what the block proves fails it: in the reading, in the witness or in the constraints.
TEST(UniversalCircuit, FailsEveryChangedBlock) {
    const rollup_model::BuiltBlock block = rollup_model::random_block(2, 7);
    const json& transfer = block.witness.at("tx_witness").at(0);
    // The first slot must be an ordinary transfer (cond_type 0) so that the signature changes
    // below matter.
    ASSERT_EQ(transfer.at("tx_type"), "Transfer");
    ASSERT_EQ(transfer.at("tx").at("cond_type"), 0);

    const std::vector<std::pair<std::string, std::function<void(json&)>>> changes = {
        {"root after", [](json& w) { w["merkle_root_after"] = plusOne(w["merkle_root_after"]); }},
        {"root before", [](json& w) { w["merkle_root_before"] = plusOne(w["merkle_root_before"]); }},
        {"operator update root",
         [](json& w) {
             w["account_update_operator"]["root_after"] = plusOne(w["account_update_operator"]["root_after"]);
         }},
        {"signature s",
         [](json& w) {
             json& s = w["tx_witness"][0]["witness"]["signature_from"]["s"];
             s = plusOne(s);
         }},
        {"signature R",
         [](json& w) {
             json& signature = w["tx_witness"][0]["witness"]["signature_from"];
             // Swapping Rx and Ry changes R while keeping both values well-formed field text.
             std::swap(signature["Rx"], signature["Ry"]);
         }},
        {"amount",
         [](json& w) {
             json& amount = w["tx_witness"][0]["tx"]["amount"];
             // Doubles the amount in the field.
             amount = dec(fieldOf(amount) * FieldT(2));
         }},
        {"fee", [](json& w) { w["tx_witness"][0]["tx"]["fee"] = "0"; }},
        {"sender's public key",
         [](json& w) {
             json& key =
                 w["tx_witness"][0]["witness"]["account_update_from"]["account_before"]["public_key_x"];
             key = plusOne(key);
         }},
        {"operator's public key",
         [](json& w) {
             json& key = w["account_update_operator"]["account_before"]["public_key_y"];
             key = plusOne(key);
         }},
        {"operator",
         [](json& w) { w["operator_account_id"] = w["operator_account_id"].get<uint32_t>() + 1; }},
    };
    BlockCircuit& board = circuitOf(2);
    for (const auto& [what, change] : changes) {
        json witness = block.witness;
        change(witness);
        // A change counts as proving only if fill returns true and the constraints hold. Any
        // std::exception thrown while filling counts as a refusal.
        bool proves = false;
        try {
            proves = board.fill(witness) && board.satisfied();
        } catch (const std::exception&) {
        }
        EXPECT_FALSE(proves) << what;
    }
    // What failed left nothing behind that a later block could trip on.
    ASSERT_TRUE(board.fill(block.witness));
    EXPECT_TRUE(board.satisfied());
}

}  // namespace
