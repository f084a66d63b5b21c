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
