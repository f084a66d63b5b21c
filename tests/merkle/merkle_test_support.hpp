#ifndef TESTS_MERKLE_MERKLE_TEST_SUPPORT_HPP_
#define TESTS_MERKLE_MERKLE_TEST_SUPPORT_HPP_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace merkle_test {

using circuit_gadgets_test::Board;
using circuit_gadgets_test::F;
using circuit_gadgets_test::reportOf;
using pelm::FieldT;
using pelm::VariableArrayT;
using pelm::VariableT;
using pelm_test::dec;

// Variables of one Poseidon instance of width 5 (a tree node, a balance leaf) and of width 6 (an account
// leaf): 3(6t + 52) + 1.
constexpr size_t width5Variables = 247;
constexpr size_t width6Variables = 265;
// A path level: the selector's eight variables, then a node hash.
constexpr size_t levelVariables = 8 + width5Variables;
// A Poseidon instance has as many constraints as variables; a path level eight for its selector and
// those of a node hash.
constexpr size_t levelConstraints = 8 + width5Variables;

// The constraints of an update gadget are those of its two leaf hashes, the first path's levels, the
// root equality and the second path's levels: the index of the root equality, for a leaf hash of
// `leafHashConstraints` and a tree of `depth` levels.
constexpr size_t rootEquality(size_t leafHashConstraints, size_t depth) {
    return 2 * leafHashConstraints + depth * levelConstraints;
}

// `count` fresh variables holding the bits of `value`, least significant first.
inline VariableArrayT addressBits(Board& board, uint64_t value, size_t count) {
    VariableArrayT bits;
    for (size_t i = 0; i < count; ++i) {
        bits.push_back(board.input(F(static_cast<long>((value >> i) & 1))));
    }
    return bits;
}

inline VariableArrayT inputs(Board& board, const std::vector<FieldT>& values) {
    VariableArrayT vars;
    for (const FieldT& value : values) {
        vars.push_back(board.input(value));
    }
    return vars;
}

}  // namespace merkle_test

#endif  // TESTS_MERKLE_MERKLE_TEST_SUPPORT_HPP_
