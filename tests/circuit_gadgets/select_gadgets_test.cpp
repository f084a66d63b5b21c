/*
 * Tests the gadgets that turn an integer into a one-hot bit array and that select a value or an
 * array by such bits. ConstantsBoard puts the block constants first, constrained and assigned. The
 * expander uses one constant per bit, so at most 11 bits. The tests pin counts and layout and run
 * each selection. They also show which constraints break for a value out of range or a selector
 * that is not a bit. Lists whose sizes do not match, and too many bits, must fail a constructor
 * check with logic_error.
 */
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math_gadgets.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace circuit_gadgets_test {
namespace {

// A board whose first variables are the block constants, constrained and assigned.
struct ConstantsBoard {
    Board board;
    pelm::Constants constants{board.pb, ""};

    ConstantsBoard() {
        constants.generate_r1cs_constraints();
        constants.generate_r1cs_witness();
    }
};

// A vector of length size with only the given index set to 1. bit must be below size.
std::vector<long> oneHot(size_t size, size_t bit) {
    std::vector<long> bits(size, 0);
    bits[bit] = 1;
    return bits;
}

TEST(Int2IndexArrayExpanderGadget, SetsTheBitOfTheValueAndRequiresExactlyOne) {
    ConstantsBoard c;
    Board& board = c.board;
    const VariableT value = board.input(F(0));
    const uint32_t first = board.next();
    const size_t constraintsBefore = board.constraints();
    pelm::Int2IndexArrayExpanderGadget expander(board.pb, c.constants, value, 5, "");
    expander.generate_r1cs_constraints();
    // Per bit an equality (4 variables, 6 constraints) and a running sum (1, 1), then sum × 1 = one.
    EXPECT_EQ(board.next() - first, 25u);
    EXPECT_EQ(board.constraints() - constraintsBefore, 36u);
    ASSERT_EQ(expander.result().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(expander.result()[i].index, expander.equals[i].result().index);
        // Each bit's five variables are the equality's four followed by its running sum, so sum i
        // sits at first + 5i + 4.
        EXPECT_EQ(expander.sums[i].result().index, first + 5 * i + 4);
    }

    // Each value from 0 to 4 sets exactly its own bit and keeps the system satisfied.
    for (long v = 0; v < 5; ++v) {
        board.pb.val(value) = F(v);
        expander.generate_r1cs_witness();
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(board.value(expander.result()[i]), F(i == static_cast<size_t>(v) ? 1 : 0)) << v;
        }
        EXPECT_TRUE(board.satisfied()) << v;
    }
    // Only the inverse helper of the equality that holds (0 × M = 0) is left free.
    EXPECT_EQ(board.freeVariables(first), std::vector<uint32_t>{expander.equals[4].isNonZero.M.index});

    // Outside 0 to 4 no bit is set and only the final requirement breaks.
    for (const long v : {5L, 255L, -1L}) {
        board.pb.val(value) = F(v);
        expander.generate_r1cs_witness();
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(board.value(expander.result()[i]), F(0)) << v;
        }
        EXPECT_EQ(board.unsatisfied(), std::vector<size_t>{board.constraints() - 1}) << v;
    }
}

TEST(Int2IndexArrayExpanderGadget, MoreBitsThanSmallConstantsIsAProgrammingError) {
    ConstantsBoard c;
    const VariableT value = c.board.input(F(0));
    const uint32_t next = c.board.next();
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  pelm::Int2IndexArrayExpanderGadget(c.board.pb, c.constants, value, 12, "");
              }).find("FATAL Check Failed: [maxBits <= constants.values.size()]\n\t12 vs. 11,"),
              std::string::npos);
    // The check fails before any allocation, so next is unchanged. Eleven bits, one per constant,
    // still build.
    EXPECT_EQ(c.board.next(), next);
    pelm::Int2IndexArrayExpanderGadget widest(c.board.pb, c.constants, value, 11, "");
    EXPECT_EQ(widest.result().size(), 11u);
}

TEST(SelectGadget, KeepsTheValueOfTheSetBit) {
    ConstantsBoard c;
    Board& board = c.board;
    const VariableArrayT selector = board.inputs({0, 0, 0, 0, 0});
    const std::vector<VariableT> values{board.input(F(11)), board.input(F(22)), board.input(F(33)),
                                        board.input(F(44)), board.input(F(55))};
    const uint32_t first = board.next();
    const size_t constraintsBefore = board.constraints();
    pelm::SelectGadget select(board.pb, c.constants, selector, values, "");
    select.generate_r1cs_constraints();
    EXPECT_EQ(board.next() - first, 5u);
    EXPECT_EQ(board.constraints() - constraintsBefore, 5u);
    // The selection chains one variable and one constraint per entry, so the result is the fifth,
    // at first + 4.
    EXPECT_EQ(select.result().index, first + 4);

    const auto run = [&](const std::vector<long>& bits) {
        for (size_t i = 0; i < bits.size(); ++i) {
            board.pb.val(selector[i]) = F(bits[i]);
        }
        select.generate_r1cs_witness();
        EXPECT_TRUE(board.satisfied());
        return board.value(select.result());
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(run(oneHot(5, i)), board.value(values[i])) << i;
    }
    EXPECT_TRUE(board.freeVariables(first).empty());
    // With no bit set, the result is 0.
    EXPECT_EQ(run({0, 0, 0, 0, 0}), F(0));
    // Two bits set: the chain ends with the higher one.
    EXPECT_EQ(run({0, 1, 0, 1, 0}), F(44));
}

TEST(ArraySelectGadget, KeepsTheArrayOfTheSetBitAndRequiresBits) {
    ConstantsBoard c;
    Board& board = c.board;
    const VariableArrayT selector = board.inputs({0, 0, 0});
    const std::vector<VariableArrayT> values{board.inputs({1, 2, 3, 4}), board.inputs({5, 6, 7, 8}),
                                             board.inputs({9, 10, 11, 12})};
    const uint32_t first = board.next();
    const size_t constraintsBefore = board.constraints();
    pelm::ArraySelectGadget select(board.pb, c.constants, selector, values, "");
    select.generate_r1cs_constraints();
    // Three arrays of four give 12 chained variables, of which the last four are the result.
    EXPECT_EQ(board.next() - first, 12u);
    // Per array the booleanity of its bit, then one per element.
    EXPECT_EQ(board.constraints() - constraintsBefore, 15u);

    const auto run = [&](const std::vector<long>& bits) {
        for (size_t i = 0; i < bits.size(); ++i) {
            board.pb.val(selector[i]) = F(bits[i]);
        }
        select.generate_r1cs_witness();
        std::vector<FieldT> out;
        for (const VariableT& v : select.result()) {
            out.push_back(board.value(v));
        }
        return out;
    };
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<FieldT> expected{board.value(values[i][0]), board.value(values[i][1]),
                                           board.value(values[i][2]), board.value(values[i][3])};
        EXPECT_EQ(run(oneHot(3, i)), expected) << i;
        EXPECT_TRUE(board.satisfied());
    }
    EXPECT_TRUE(board.freeVariables(first).empty());
    EXPECT_EQ(run({0, 0, 0}), std::vector<FieldT>(4, F(0)));
    EXPECT_TRUE(board.satisfied());
    // A selector value of 2 breaks its booleanity, and the selections of its array, which keep the else
    // branch.
    run({0, 2, 0});
    // Each array takes five constraints, so array 1's block runs from constraintsBefore + 5 to
    // constraintsBefore + 9.
    EXPECT_EQ(board.unsatisfied(),
              (std::vector<size_t>{constraintsBefore + 5, constraintsBefore + 6, constraintsBefore + 7,
                                   constraintsBefore + 8, constraintsBefore + 9}));
}

TEST(SelectGadgets, ListsThatDoNotMatchTheSelectorAreProgrammingErrors) {
    ConstantsBoard c;
    Board& board = c.board;
    const VariableArrayT selector = board.inputs({1, 0});
    const VariableT v = board.input(F(1));
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  pelm::SelectGadget(board.pb, c.constants, selector, {v, v, v}, "");
              }).find("FATAL Check Failed: [values.size() == selector.size()]\n\t3 vs. 2,"),
              std::string::npos);
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  pelm::ArraySelectGadget(board.pb, c.constants, selector, {board.inputs({1})}, "");
              }).find("FATAL Check Failed: [values.size() == selector.size()]\n\t1 vs. 2,"),
              std::string::npos);
    // An empty selector with empty values, and arrays of different lengths, must also throw
    // logic_error.
    EXPECT_THROW(pelm::SelectGadget(board.pb, c.constants, {}, {}, ""), std::logic_error);
    EXPECT_THROW(pelm::ArraySelectGadget(board.pb, c.constants, selector,
                                         {board.inputs({1, 2}), board.inputs({3})}, ""),
                 std::logic_error);
}

}  // namespace
}  // namespace circuit_gadgets_test
