/*
 * Checks the bit-array helpers on arrays built straight from variable indices, so results compare
 * as index lists with no values involved. Only requireEqual is checked against a protoboard.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/bit_arrays.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace circuit_gadgets_test {
namespace {

using pelm_test::term;
using pelm_test::terms_of;
using Terms = std::vector<pelm_test::Term>;

// Wraps each raw index in a variable, with no protoboard allocation.
VariableArrayT indices(const std::vector<uint32_t>& list) {
    VariableArrayT array;
    for (const uint32_t i : list) {
        array.emplace_back(i);
    }
    return array;
}

std::vector<uint32_t> indices_of(const VariableArrayT& array) {
    std::vector<uint32_t> list;
    for (const VariableT& v : array) {
        list.push_back(v.index);
    }
    return list;
}

TEST(BitArrays, FlattenReverseReversesEachArrayInPlace) {
    // flattenReverse reverses each array and concatenates them in the given order, and an empty
    // inner array adds nothing.
    EXPECT_EQ(indices_of(pelm::flattenReverse({indices({1, 2}), indices({3, 4, 5})})),
              (std::vector<uint32_t>{2, 1, 5, 4, 3}));
    EXPECT_TRUE(pelm::flattenReverse({}).empty());
    EXPECT_EQ(indices_of(pelm::flattenReverse({indices({}), indices({7})})), (std::vector<uint32_t>{7}));
    EXPECT_EQ(indices_of(pelm::reverse(indices({10, 11, 12}))), (std::vector<uint32_t>{12, 11, 10}));
}

TEST(BitArrays, SubArrayTakesTheGivenWindow) {
    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < 254; ++i) {
        all.push_back(100 + i);
    }
    const VariableArrayT array = indices(all);
    const std::vector<uint32_t> high(all.begin() + 127, all.end());
    // subArray takes a start and then a length. 127 elements from index 127 are the top half of
    // 254, and length 0 at the end gives an empty array.
    EXPECT_EQ(indices_of(pelm::subArray(array, 127, 127)), high);
    EXPECT_EQ(indices_of(pelm::subArray(array, 0, 2)), (std::vector<uint32_t>{100, 101}));
    EXPECT_TRUE(pelm::subArray(array, 254, 0).empty());
}

TEST(BitArrays, RequireEqualAddsOneConstraintTyingTheTwoValues) {
    Board board;
    const VariableT a = board.input(F(5));
    const VariableT b = board.input(F(5));
    pelm::requireEqual(board.pb, a, b, "ignored annotation");
    ASSERT_EQ(board.constraints(), 1u);
    const auto& constraint = *board.pb.constraint_system.constraints[0];
    // The single constraint is a * 1 = b, with index 0 as the constant one, so it holds only while
    // both values match.
    EXPECT_EQ(terms_of(constraint.getA()), (Terms{term(a.index, F(1))}));
    EXPECT_EQ(terms_of(constraint.getB()), (Terms{term(0, F(1))}));
    EXPECT_EQ(terms_of(constraint.getC()), (Terms{term(b.index, F(1))}));
    EXPECT_TRUE(board.satisfied());
    board.pb.val(b) = F(6);
    EXPECT_FALSE(board.satisfied());
}

}  // namespace
}  // namespace circuit_gadgets_test
