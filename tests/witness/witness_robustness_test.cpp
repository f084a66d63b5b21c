#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/block_witness_error.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/witness/witness_fixture.hpp"

namespace pelm_test {
namespace {

using pelm::BlockWitnessError;

// One value inside a witness: where it is, for changing it, and the path the reader reports for it.
struct Node {
    json::json_pointer pointer;
    std::string path;
    bool member;  // of an object, rather than an element of an array
};

void collect(const json& value, const json::json_pointer& pointer, const std::string& path,
             std::vector<Node>& nodes) {
    if (value.is_object()) {
        for (const auto& item : value.items()) {
            const std::string child = path.empty() ? item.key() : path + "." + item.key();
            nodes.push_back({pointer / item.key(), child, true});
            collect(item.value(), pointer / item.key(), child, nodes);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string child = path + "[" + std::to_string(i) + "]";
            nodes.push_back({pointer / i, child, false});
            collect(value[i], pointer / i, child, nodes);
        }
    }
}

std::vector<Node> nodes_of(const json& witness) {
    std::vector<Node> nodes;
    collect(witness, json::json_pointer(), "", nodes);
    return nodes;
}

// Every key of the schema is required: without it, reading fails naming exactly that key.
TEST(WitnessRobustness, EveryMissingKeyIsNamedWithItsPath) {
    WitnessBuilder builder;
    const json valid = builder.block({"Transfer", "PubkeyUpdate"});
    std::size_t members = 0;
    for (const Node& node : nodes_of(valid)) {
        if (!node.member) {
            continue;
        }
        ++members;
        json witness = valid;
        witness.at(node.pointer.parent_pointer()).erase(node.pointer.back());
        try {
            pelm::readBlock(witness);
            ADD_FAILURE() << "read without " << node.path;
        } catch (const BlockWitnessError& e) {
            EXPECT_EQ(e.what(), "witness key \"" + node.path + "\": key is missing");
        }
    }
    // 6 header keys and 10 of the operator update; per slot "witness", "tx_type", "tx", the witness's 9
    // keys, 4 balance updates of 8, 3 account updates of 10 and 3 signature keys, and the payload's keys
    // (11 of a transfer, 9 of a public-key update).
    EXPECT_EQ(members, 6u + 10u + 2 * (3u + 9u + 4 * 8u + 3 * 10u + 3u) + 11u + 9u);
}

// Any value replaced by a value of another kind either still reads (a null signature, an empty
// transaction list, an in-range integer) or fails naming that value or something inside it; nothing
// else escapes the reader.
TEST(WitnessRobustness, EveryValueSwappedForAnotherKindReadsOrNamesItsKey) {
    WitnessBuilder builder;
    const json valid = builder.block({"Deposit"});
    const json replacements[] = {nullptr,
                                 true,
                                 0,
                                 -1,
                                 1.5,
                                 4294967296,
                                 9223372036854775808ull,
                                 "",
                                 "x",
                                 "1",
                                 json::array(),
                                 json::object(),
                                 json::array({"1"}),
                                 json::object({{"a", 1}})};
    std::size_t reads = 0;
    std::size_t failures = 0;
    for (const Node& node : nodes_of(valid)) {
        for (const json& replacement : replacements) {
            json witness = valid;
            witness[node.pointer] = replacement;
            try {
                pelm::readBlock(witness);
                ++reads;
            } catch (const BlockWitnessError& e) {
                ++failures;
                const std::string prefix = "witness key \"" + node.path;
                const std::string what = e.what();
                ASSERT_EQ(what.compare(0, prefix.size(), prefix), 0) << what;
                EXPECT_NE(std::string("\".[").find(what[prefix.size()]), std::string::npos) << what;
            }
        }
    }
    EXPECT_GT(reads, 0u);
    EXPECT_GT(failures, reads);
}

// Every cut of the text of a small valid witness either reads or is rejected by an exception.
TEST(WitnessRobustness, EveryTruncationReadsOrThrows) {
    WitnessBuilder builder;
    const std::string text = builder.block({"Withdraw"}).dump();
    std::size_t reads = 0;
    for (std::size_t length = 0; length <= text.size(); ++length) {
        try {
            pelm::readBlock(json::parse(text.substr(0, length)));
            ++reads;
        } catch (const json::parse_error&) {
        } catch (const BlockWitnessError&) {
        }
    }
    EXPECT_EQ(reads, 1u);
}

}  // namespace
}  // namespace pelm_test
