/*
 * Keeps a sparse quaternary Merkle tree as one hash map per level plus a precomputed empty value
 * per level, so unset subtrees take no memory. set writes a leaf and rehashes its path upward,
 * proof gathers three siblings per level, and root_from_proof recomputes a root from those
 * siblings, so a path can be checked against root().
 */
#include "tools/rollup_model/quaternary_tree.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "tools/rollup_model/native_poseidon.hpp"

namespace rollup_model {

QuaternaryTree::QuaternaryTree(unsigned depth, const FieldT& empty_leaf) {
    if (depth < 1 || depth > 32) {
        throw std::invalid_argument("quaternary tree depth must be 1..32, not " + std::to_string(depth));
    }
    empty_.push_back(empty_leaf);
    for (unsigned level = 0; level < depth; ++level) {
        const FieldT& child = empty_.back();
        // empty_[i + 1] hashes four copies of empty_[i]; depth 16 gives 17 entries, the last one
        // the empty tree's root.
        empty_.push_back(poseidon<PoseidonNode>({child, child, child, child}));
    }
    nodes_.resize(depth + 1);
}

void QuaternaryTree::check_index(uint64_t index) const {
    // 4^32 does not fit 64 bits: every index addresses a leaf of a depth-32 tree.
    if (depth() < 32 && (index >> (2 * depth())) != 0) {
        throw std::out_of_range("leaf index " + std::to_string(index) + " outside a tree of depth " +
                                std::to_string(depth()));
    }
}

FieldT QuaternaryTree::node(unsigned level, uint64_t index) const {
    const auto& nodes = nodes_[level];
    const auto found = nodes.find(index);
    return found == nodes.end() ? empty_[level] : found->second;
}

void QuaternaryTree::set(uint64_t index, const FieldT& leaf) {
    check_index(index);
    // The leaf goes in first because the level-1 hash below reads it back through node().
    nodes_[0][index] = leaf;
    for (unsigned level = 0; level < depth(); ++level) {
        // first is the leftmost of the four siblings; e.g. index 6 gives children 4..7 and parent
        // 1.
        const uint64_t first = index & ~uint64_t{3};
        index >>= 2;
        nodes_[level + 1][index] = poseidon<PoseidonNode>(
            {node(level, first), node(level, first + 1), node(level, first + 2), node(level, first + 3)});
    }
}

FieldT QuaternaryTree::leaf(uint64_t index) const {
    check_index(index);
    return node(0, index);
}

std::vector<FieldT> QuaternaryTree::proof(uint64_t index) const {
    check_index(index);
    std::vector<FieldT> siblings;
    siblings.reserve(3 * depth());
    for (unsigned level = 0; level < depth(); ++level) {
        const uint64_t first = index & ~uint64_t{3};
        for (uint64_t position = 0; position < 4; ++position) {
            if (first + position != index) {
                siblings.push_back(node(level, first + position));
            }
        }
        index >>= 2;
    }
    return siblings;
}

FieldT root_from_proof(const FieldT& leaf, uint64_t index, const std::vector<FieldT>& siblings) {
    if (siblings.size() % 3 != 0) {
        throw std::invalid_argument(std::to_string(siblings.size()) + " siblings are no whole tree levels");
    }
    FieldT node = leaf;
    for (std::size_t level = 0; level < siblings.size() / 3; ++level) {
        std::vector<FieldT> children(siblings.begin() + 3 * level, siblings.begin() + 3 * level + 3);
        // The path's node takes position index & 3 while the three siblings keep their ascending
        // order around it; the level count comes from siblings.size() / 3, and an empty list
        // returns the leaf itself.
        children.insert(children.begin() + (index & 3), node);
        node = poseidon<PoseidonNode>(children);
        index >>= 2;
    }
    return node;
}

}  // namespace rollup_model
