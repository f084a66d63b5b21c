/*
 * Checks the native quaternary Merkle tree model against golden roots and proofs, and checks that
 * a proof rebuilds the root the way the circuit does. A tree of depth d has 4^d leaves. Its proofs
 * hold three siblings per level, bottom level first, so the proof length is 3·d. Further tests
 * cover the rejection of bad depths and indices, and confirm that concurrent Poseidon calls agree
 * with a single-threaded result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "libff/algebra/fields/bigint.hpp"
#include "tools/rollup_model/native_poseidon.hpp"
#include "tools/rollup_model/quaternary_tree.hpp"

namespace {

using rollup_model::FieldT;
using rollup_model::QuaternaryTree;

// Parses decimal text into a 256-bit integer and converts it to a field element.
FieldT dec(const char* text) {
    return FieldT(libff::bigint<4>(text));
}

std::vector<FieldT> decs(const std::vector<const char*>& texts) {
    std::vector<FieldT> out;
    for (const char* text : texts) {
        out.push_back(dec(text));
    }
    return out;
}

// Golden values: tools/gen_rollup_model_cases.py.
struct SetCase {
    uint64_t index;
    const char* leaf;
    const char* root;
};

TEST(QuaternaryTree, SmallTreeRootsFollowEverySet) {
    // Depth 2 gives 16 leaves (indices 0..15), which is why index 16 is out of range further down.
    QuaternaryTree tree(2, FieldT::zero());
    EXPECT_EQ(tree.root(),
              dec("2371789476252246873145569183657984076150578936906379480269269056232125907764"));
    const SetCase cases[] = {
        {0, "11", "9393307937169042923254826526232037189876878581587567140231069943959345006675"},
        {5, "22", "11776593268332385321822343077694523532115125011891311257040037218681659086296"},
        {15, "33", "14988486491950093223254731350692734102465521170874934473682199288776916076046"},
        {5, "44", "419767361168102490854585283282427978830912920449985761914735560038000545371"},
    };
    for (const SetCase& c : cases) {
        // Index 5 is set twice: the second root must reflect only the newer leaf 44.
        tree.set(c.index, dec(c.leaf));
        EXPECT_EQ(tree.root(), dec(c.root)) << "after setting leaf " << c.index;
        EXPECT_EQ(tree.leaf(c.index), dec(c.leaf));
    }
    EXPECT_EQ(tree.leaf(6), FieldT::zero());
    // Index 6 is position 2 in the leaf group 4..7, so the level-0 siblings are leaves 4, 5 and 7
    // (0, 44, 0). At level 1, 6 >> 2 = 1, so the siblings are the nodes of groups 0, 2 and 3.
    EXPECT_EQ(
        tree.proof(6),
        decs({"0", "44", "0", "710823138812148045312343468895888881389032371211740656134802313223758100585",
              "18298609842015643040044099129089617646726077709878673957695062439183530196057",
              "4185694315621116236943339683300797412124506450387712351506631034332304600677"}));
}

TEST(QuaternaryTree, BalanceSizedTree) {
    // Unset leaves hold the hash of a zero balance, so an empty slot looks like a zero balance.
    const FieldT empty = rollup_model::poseidon<rollup_model::PoseidonBalanceLeaf>({FieldT::zero()});
    // Depth 8 gives 4^8 = 65536 leaves, so 65535 is the last index and each proof holds 3·8 = 24
    // siblings.
    QuaternaryTree tree(8, empty);
    for (const auto& [index, balance] :
         std::vector<std::pair<uint64_t, long>>{{0, 1000}, {1, 7}, {65535, 123456789}, {258, 5}}) {
        tree.set(index, rollup_model::poseidon<rollup_model::PoseidonBalanceLeaf>({FieldT(balance)}));
    }
    EXPECT_EQ(tree.root(),
              dec("1004343718529926350360833436458210940453950465978941948035295888281280323512"));
    const std::vector<FieldT> proof = tree.proof(258);
    ASSERT_EQ(proof.size(), 24u);
    const FieldT level0 =
        dec("18298609842015643040044099129089617646726077709878673957695062439183530196057");
    const FieldT level1 = dec("2371789476252246873145569183657984076150578936906379480269269056232125907764");
    // For index 258 = 4^4 + 2, level 0 is position 2, with siblings 256, 257 and 259, all unset.
    // Level 1 is position 64 & 3 = 0, with siblings 65..67, which cover leaves 260..271 and are
    // also unset. Hence the first three entries are the empty leaf and the next three are the node
    // of four empty leaves.
    EXPECT_EQ(std::vector<FieldT>(proof.begin(), proof.begin() + 6),
              (std::vector<FieldT>{level0, level0, level0, level1, level1, level1}));
}

TEST(QuaternaryTree, AccountSizedTreeAcrossTheWholeIndexRange) {
    // Depth 16 gives 4^16 = 2^32 leaves, so UINT32_MAX is the last index and proofs hold 48
    // siblings. Setting 123456 to 3 writes the empty value itself.
    QuaternaryTree tree(16, FieldT(3));
    tree.set(0, FieldT(1));
    tree.set(UINT32_MAX, FieldT(2));
    tree.set(123456, FieldT(3));
    EXPECT_EQ(tree.root(),
              dec("13165063542169825785204333263901240672815667948657881351305208937121193759040"));
    EXPECT_EQ(tree.proof(UINT32_MAX).size(), 48u);
}

// Rebuilding the root from a leaf and its proof, as the circuit does, gives the tree's root.
TEST(QuaternaryTree, ProofLeadsToTheRoot) {
    // Depth 3 gives 64 leaves; every index is checked below, whether set or not.
    QuaternaryTree tree(3, FieldT(9));
    for (uint64_t index : {0u, 17u, 18u, 63u, 40u}) {
        tree.set(index, FieldT(static_cast<long>(100 + index)));
    }
    for (uint64_t index = 0; index < 64; ++index) {
        const std::vector<FieldT> proof = tree.proof(index);
        FieldT node = tree.leaf(index);
        for (unsigned level = 0; level < 3; ++level) {
            // The base-4 digit of the index at this level; for example, 18 gives positions 2, 0
            // and 1.
            const unsigned position = (index >> (2 * level)) & 3;
            std::vector<FieldT> children(proof.begin() + 3 * level, proof.begin() + 3 * level + 3);
            // The proof omits the node's own slot, so inserting it at its position restores the
            // four children in order.
            children.insert(children.begin() + position, node);
            node = rollup_model::poseidon<rollup_model::PoseidonNode>(children);
        }
        EXPECT_EQ(node, tree.root()) << "index " << index;
    }
}

TEST(QuaternaryTree, RefusesBadDepthsAndIndices) {
    EXPECT_THROW(QuaternaryTree(0, FieldT::zero()), std::invalid_argument);
    // The test expects depth 0 and depth 33 to be refused, and the index checks below to throw
    // out_of_range.
    EXPECT_THROW(QuaternaryTree(33, FieldT::zero()), std::invalid_argument);
    QuaternaryTree tree(2, FieldT::zero());
    EXPECT_THROW(tree.set(16, FieldT::one()), std::out_of_range);
    EXPECT_THROW(tree.leaf(16), std::out_of_range);
    EXPECT_THROW(tree.proof(UINT64_MAX), std::out_of_range);
}

TEST(NativePoseidon, RefusesAWrongInputCountAndAgreesAcrossThreads) {
    // A node hash takes four inputs, so a single input is refused.
    EXPECT_THROW(rollup_model::poseidon<rollup_model::PoseidonNode>({FieldT::one()}), std::invalid_argument);
    const FieldT expected = rollup_model::poseidon<rollup_model::PoseidonWidth6>(
        {FieldT(1), FieldT(2), FieldT(3), FieldT(4), FieldT(5)});
    std::vector<FieldT> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own slot of results, which is read after every join.
        threads.emplace_back([&results, i] {
            results[i] = rollup_model::poseidon<rollup_model::PoseidonWidth6>(
                {FieldT(1), FieldT(2), FieldT(3), FieldT(4), FieldT(5)});
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const FieldT& result : results) {
        EXPECT_EQ(result, expected);
    }
}

}  // namespace
