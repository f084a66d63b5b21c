/*
 * Checks that Constants allocates its table of fixed values as the first variables on the board,
 * adds one constraint per entry and writes the values as its witness. The test reads the table
 * back by index, compares the terms of the first constraint, and confirms that no entry is left
 * free.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math/constants.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace circuit_gadgets_test {
namespace {

using pelm_test::term;
using pelm_test::terms_of;
using Terms = std::vector<pelm_test::Term>;

TEST(Constants, AllocatesTheTableInOrderAndFixesEachValue) {
    Board board;
    pelm::Constants constants(board.pb, "");
    // There are 19 variables, one per table entry. Index 0 is the protoboard's constant one, so
    // the entries take indices 1 to 19 in declaration order.
    ASSERT_EQ(board.variables(), 19u);
    const std::vector<VariableT> table{constants.zero,
                                       constants.one,
                                       constants.two,
                                       constants.three,
                                       constants.four,
                                       constants.five,
                                       constants.six,
                                       constants.seven,
                                       constants.eight,
                                       constants.nine,
                                       constants.ten,
                                       constants._1000,
                                       constants._1001,
                                       constants._10000,
                                       constants._100000,
                                       constants.fixedBase,
                                       constants.maxAmount,
                                       constants.txTypeTransfer,
                                       constants.txTypeWithdrawal};
    for (uint32_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].index, i + 1);
    }
    // values holds only the first 11 entries, so values[k] is the variable for the number k from 0
    // to 10.
    ASSERT_EQ(constants.values.size(), 11u);
    for (uint32_t k = 0; k <= 10; ++k) {
        EXPECT_EQ(constants.values[k].index, table[k].index);
    }

    constants.generate_r1cs_constraints();
    ASSERT_EQ(board.constraints(), 19u);
    const auto& first = *board.pb.constraint_system.constraints[0];
    // The first constraint reads zero * 1 = 0, which pins the zero entry; there are 19 constraints
    // for the 19 entries.
    EXPECT_EQ(terms_of(first.getA()), (Terms{term(1, F(1))}));
    EXPECT_EQ(terms_of(first.getB()), (Terms{term(0, F(1))}));
    EXPECT_EQ(terms_of(first.getC()), (Terms{term(0, F(0))}));

    constants.generate_r1cs_witness();
    const std::vector<FieldT> expected{F(0),
                                       F(1),
                                       F(2),
                                       F(3),
                                       F(4),
                                       F(5),
                                       F(6),
                                       F(7),
                                       F(8),
                                       F(9),
                                       F(10),
                                       F(1000),
                                       F(1001),
                                       F(10000),
                                       F(100000),
                                       decimal("1000000000000000000"),
                                       decimal("79228162514264337593543950335"),
                                       F(3),
                                       F(2)};
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(board.value(table[i]), expected[i]) << i;
    }
    // maxAmount is 2^96 - 1, the largest 96-bit amount, and fixedBase is 10^18, so both are
    // checked as powers as well as decimals.
    EXPECT_EQ(board.value(constants.maxAmount) + F(1), F(2) ^ 96ul);
    EXPECT_EQ(board.value(constants.fixedBase), F(10) ^ 18ul);
    // Adding one to any entry breaks a constraint, so every value is fixed by the circuit and not
    // only by the witness.
    EXPECT_TRUE(board.freeVariables(1).empty());
}

}  // namespace
}  // namespace circuit_gadgets_test
