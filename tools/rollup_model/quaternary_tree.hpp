#ifndef TOOLS_ROLLUP_MODEL_QUATERNARY_TREE_HPP_
#define TOOLS_ROLLUP_MODEL_QUATERNARY_TREE_HPP_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// A sparse quaternary Merkle tree as the rollup circuits hash it: an inner node is the width-5 Poseidon
/// hash of its four children in position order, and the position of a node at level i (level 0 holds the
/// leaves) is bits 2i and 2i + 1 of the leaf index. Leaves never set hold `empty_leaf`, so the tree of
/// 4^depth leaves costs memory only for the leaves set. A value type; one thread at a time may change it,
/// any number may read it.
class QuaternaryTree {
  public:
    /// depth 1..32 levels of inner nodes (the account tree has 16, a balance tree 8). Throws
    /// std::invalid_argument outside that range.
    QuaternaryTree(unsigned depth, const FieldT& empty_leaf);

    unsigned depth() const { return static_cast<unsigned>(empty_.size()) - 1; }

    /// Sets the leaf at `index` and rehashes its path to the root (depth hashes). Throws
    /// std::out_of_range for an index of 4^depth or more.
    void set(uint64_t index, const FieldT& leaf);

    /// The leaf at `index` (empty_leaf when never set).
    FieldT leaf(uint64_t index) const;

    FieldT root() const { return node(depth(), 0); }

    /// The 3 × depth siblings of the leaf's path, level-major from the leaf level: entries 3i, 3i + 1,
    /// 3i + 2 are the siblings at level i in ascending position, the path's own position left out.
    std::vector<FieldT> proof(uint64_t index) const;

  private:
    FieldT node(unsigned level, uint64_t index) const;
    void check_index(uint64_t index) const;

    // empty_[level]: the value of a node at that level all of whose leaves are empty.
    std::vector<FieldT> empty_;
    // nodes_[level]: the nodes that differ from nothing set, by index within the level.
    std::vector<std::unordered_map<uint64_t, FieldT>> nodes_;
};

/// The root that `siblings` (as QuaternaryTree::proof gives them, three a level) lead to from `leaf` at
/// `index`: what a Merkle path gadget computes. Throws std::invalid_argument when the siblings are no
/// whole levels. Pure.
FieldT root_from_proof(const FieldT& leaf, uint64_t index, const std::vector<FieldT>& siblings);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_QUATERNARY_TREE_HPP_
