/*
 * Checks the 4-ary Merkle path gadgets against the rollup_model QuaternaryTree.
 * merkle_path_selector_4 uses two address bits to place a node among its three siblings, giving
 * the four children that one level hashes. merkle_path_compute_4 chains one selector and one
 * hasher per level from the leaf up to a root, and merkle_path_authenticator_4 adds a final
 * equality with a given root. The tests check variable order, constraint counts per level, that
 * faulty witness values break only the root equality, and the failure reports for bad sibling
 * counts, bad address lengths and empty paths.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "circuit/gadgets/merkle_tree_gadget.hpp"
#include "tests/merkle/merkle_test_support.hpp"
#include "tools/rollup_model/quaternary_tree.hpp"

namespace {

using namespace merkle_test;
using Compute = pelm::merkle_path_compute_4<pelm::MerkleNodeHashT>;
using Authenticator = pelm::merkle_path_authenticator_4<pelm::MerkleNodeHashT>;

// The path gadgets can be neither copied nor moved, while the selector can be copied.
static_assert(!std::is_copy_constructible_v<Compute> && !std::is_move_constructible_v<Compute>);
static_assert(!std::is_copy_constructible_v<Authenticator> && !std::is_move_constructible_v<Authenticator>);
static_assert(std::is_copy_constructible_v<pelm::merkle_path_selector_4>);

TEST(MerklePathSelector, PlacesTheNodeAtTheAddressedPosition) {
    struct Case {
        long bit0, bit1;
        std::vector<long> children;
    };
    // The node lands at position bit0 + 2 * bit1, for example (1, 0) puts it second and (0, 1)
    // third, and the siblings keep their order in the remaining slots.
    const Case cases[] = {
        {0, 0, {100, 1, 2, 3}},
        {1, 0, {1, 100, 2, 3}},
        {0, 1, {1, 2, 100, 3}},
        {1, 1, {1, 2, 3, 100}},
    };
    for (const Case& c : cases) {
        Board board;
        const VariableT input = board.input(F(100));
        const VariableArrayT siblings = board.inputs({1, 2, 3});
        const VariableT bit0 = board.input(F(c.bit0));
        const VariableT bit1 = board.input(F(c.bit1));
        const uint32_t first = board.next();
        pelm::merkle_path_selector_4 selector(board.pb, input, siblings, bit0, bit1, "");
        // Eight variables are allocated in order: the OR result, the AND result, then the six
        // ternary results.
        EXPECT_EQ(board.next(), first + 8);
        EXPECT_EQ(selector.bitOr.result().index, first);
        EXPECT_EQ(selector.bitAnd.result().index, first + 1);
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(selector.ternaries[k].result().index, first + 2 + k);
        }

        selector.generate_r1cs_constraints();
        // The selector adds eight constraints, as many as its variables.
        EXPECT_EQ(board.constraints(), 8u);
        selector.generate_r1cs_witness();
        EXPECT_TRUE(board.satisfied());
        const VariableArrayT children = selector.children();
        ASSERT_EQ(children.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(board.value(children[k]), F(c.children[k])) << c.bit0 << c.bit1 << " child " << k;
        }
        // Every variable of the selector is pinned down by its constraints.
        EXPECT_TRUE(board.freeVariables(first).empty());
    }
}

TEST(MerklePathSelector, RefusesAnotherSiblingCount) {
    Board board;
    const VariableArrayT vars = board.inputs({0, 1, 2, 3});
    // Two siblings instead of three fail a check that throws std::logic_error with this report.
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  pelm::merkle_path_selector_4(board.pb, vars[0], {vars[1], vars[2]}, vars[3], vars[3], "");
              }).find("FATAL Check Failed: [sideNodes.size() == 3]\n\t2 vs. 3, invalid 4-bin merkle tree"),
              std::string::npos);
}

// A depth-3 tree with leaves set at a few places, so that paths share some levels and not others.
struct SmallTree {
    // Depth 3 with two address bits per level gives six bits, so indices run from 0 to 63.
    static constexpr unsigned depth = 3;
    rollup_model::QuaternaryTree tree{depth, F(9)};

    SmallTree() {
        // 17 and 18 differ only in their lowest base-4 digit, so they share their lowest node,
        // while 0, 40 and 63 lie in other subtrees.
        for (uint64_t index : {0u, 17u, 18u, 63u, 40u}) {
            tree.set(index, F(static_cast<long>(100 + index)));
        }
    }
};

// A path gadget over fresh leaf, path and address variables holding the tree's values for `index`.
struct PathInputs {
    VariableArrayT bits;
    VariableT leaf;
    VariableArrayT path;

    // The bits, then the leaf, then the proof are allocated here, so a gadget built afterwards
    // starts its own variables after all of them.
    PathInputs(Board& board, const rollup_model::QuaternaryTree& tree, uint64_t index)
        : bits(addressBits(board, index, 2 * tree.depth())),
          leaf(board.input(tree.leaf(index))),
          path(inputs(board, tree.proof(index))) {}
};

TEST(MerklePathCompute, ReachesTheModelRootForEveryPosition) {
    const SmallTree model;
    // Indices 5 and 27 hold no leaf set by SmallTree, so paths to unset positions are checked too.
    for (uint64_t index : {0u, 5u, 17u, 18u, 27u, 40u, 63u}) {
        Board board;
        const PathInputs in(board, model.tree, index);
        const uint32_t first = board.next();
        Compute path(board.pb, SmallTree::depth, in.bits, in.leaf, in.path, "");
        // Each level takes levelVariables consecutive variables, the selector's eight first and
        // the hasher's from offset 8, and the root is the last hasher's output.
        EXPECT_EQ(board.next(), first + SmallTree::depth * levelVariables);
        for (unsigned level = 0; level < SmallTree::depth; ++level) {
            EXPECT_EQ(path.m_selectors[level].bitOr.result().index, first + level * levelVariables);
            EXPECT_EQ(path.m_hashers[level].first_var, first + level * levelVariables + 8);
        }
        EXPECT_EQ(path.result().index, path.m_hashers.back().output.index);

        path.generate_r1cs_constraints();
        path.generate_r1cs_witness();
        EXPECT_EQ(board.value(path.result()), model.tree.root()) << "index " << index;
        EXPECT_TRUE(board.satisfied());
    }
}

TEST(MerklePathCompute, CountsPerLevel) {
    Board board;
    const SmallTree model;
    const PathInputs in(board, model.tree, 27);
    const size_t before = board.variables();
    Compute path(board.pb, SmallTree::depth, in.bits, in.leaf, in.path, "");
    path.generate_r1cs_constraints();
    // Each level adds 255 variables and 255 constraints: 8 of each for the selector and 247 for
    // the hasher.
    EXPECT_EQ(board.variables() - before, 3 * 255u);
    EXPECT_EQ(board.constraints(), 3 * (8u + 247u));
}

// The authenticator's equality is its last constraint, and the only one a path that leads elsewhere
// breaks: the levels are satisfiable by any witness.
TEST(MerklePathAuthenticator, AWrongSiblingLeafOrRootBreaksOnlyTheRootEquality) {
    const SmallTree model;
    const uint64_t index = 18;
    enum class Fault { none, sibling, leaf, root };
    for (const Fault fault : {Fault::none, Fault::sibling, Fault::leaf, Fault::root}) {
        Board board;
        const PathInputs in(board, model.tree, index);
        const VariableT root = board.input(model.tree.root());
        Authenticator path(board.pb, SmallTree::depth, in.bits, in.leaf, root, in.path, "");
        path.generate_r1cs_constraints();
        // The three levels use 3 * 255 = 765 constraints first, so the equality has index 765.
        const size_t equality = board.constraints() - 1;
        EXPECT_EQ(equality, 3 * (8u + 247u));
        switch (fault) {
            case Fault::none:
                break;
            case Fault::sibling:
                board.pb.val(in.path[4]) += F(1);
                break;
            case Fault::leaf:
                board.pb.val(in.leaf) += F(1);
                break;
            case Fault::root:
                board.pb.val(root) += F(1);
                break;
        }
        // Faults are applied after the constraints are built and before witness generation. The
        // levels are recomputed from the faulty inputs, so only the equality with root can fail.
        path.generate_r1cs_witness();
        if (fault == Fault::none) {
            EXPECT_TRUE(board.unsatisfied().empty());
        } else {
            EXPECT_EQ(board.unsatisfied(), std::vector<size_t>{equality}) << static_cast<int>(fault);
        }
    }
}

TEST(MerklePathAuthenticator, AddressLengthIsCheckedBeforeAnythingIsAllocated) {
    Board board;
    // Depth 16 needs 32 bits but only 30 are given, with 48 siblings, three per level.
    const VariableArrayT bits = addressBits(board, 0, 30);
    const VariableArrayT path = board.inputs(std::vector<long>(48, 0));
    const VariableT leaf = board.input(F(0));
    const size_t before = board.variables();
    const std::string expected =
        "FATAL Check Failed: [in_address_bits.size() == in_depth * 2]\n\t30 vs. 32, invalid inpuot address "
        "length";
    EXPECT_NE(reportOf<std::logic_error>([&] { Compute(board.pb, 16, bits, leaf, path, ""); }).find(expected),
              std::string::npos);
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  Authenticator(board.pb, 16, bits, leaf, leaf, path, "");
              }).find(expected),
              std::string::npos);
    // The check throws before anything is allocated, as the unchanged variable count shows.
    EXPECT_EQ(board.variables(), before);
}

TEST(MerklePathCompute, AGadgetOfNoLevelsHasNoRoot) {
    Board board;
    const VariableT leaf = board.input(F(0));
    // With depth 0 only the leaf exists on the board, and result() throws a check failure because
    // there is no hasher to take the root from.
    Compute path(board.pb, 0, {}, leaf, {}, "");
    EXPECT_EQ(board.variables(), 1u);
    EXPECT_NE(
        reportOf<std::logic_error>([&] {
            path.result();
        }).find("FATAL Check Failed: [0 < m_hashers.size()]\n\t0 vs. 0, invalid `m_hasers` array length"),
        std::string::npos);
}

}  // namespace
