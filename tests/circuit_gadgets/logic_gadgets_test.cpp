/*
 * Tests the basic logic and arithmetic gadgets on a fresh Board: their variable and constraint
 * counts, some of the linear combinations they emit, the witness they compute, and how the system
 * reacts to inputs outside their range. Each gadget is used in the same order: construct it (this
 * allocates its variables), call generate_r1cs_constraints, then call generate_r1cs_witness once
 * the inputs hold values. Several tests then overwrite an input and recompute the witness to show
 * that the constraints reject it. freeVariables lists the variables from an index on that were
 * left without a value. reportOf returns the text of the expected exception.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math_gadgets.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace circuit_gadgets_test {
namespace {

using pelm_test::term;
using pelm_test::terms_of;
using Terms = std::vector<pelm_test::Term>;

TEST(DualVariableGadget, EachModeDerivesTheFormItDoesNotOwn) {
    Board board;
    // Built from a width alone, the gadget allocates its own packed variable (index 1) and 8 bits,
    // which is 9 variables, and it emits 9 constraints.
    pelm::DualVariableGadget fresh(board.pb, 8, "");
    EXPECT_EQ(board.variables(), 9u);
    EXPECT_EQ(fresh.packed.index, 1u);
    EXPECT_FALSE(fresh.fromPacked || fresh.fromBits);
    fresh.generate_r1cs_constraints(true);
    EXPECT_EQ(board.constraints(), 9u);
    // 0xA5 is 10100101 in binary, so bit 0 is 1 and bit 1 is 0: bits are stored least significant
    // first.
    fresh.generate_r1cs_witness(board.pb, F(0xA5));
    EXPECT_EQ(fresh.bits.get_field_element_from_bits(board.pb), F(0xA5));
    EXPECT_EQ(board.value(fresh.bits[0]), F(1));
    EXPECT_EQ(board.value(fresh.bits[1]), F(0));
    EXPECT_TRUE(board.freeVariables(1).empty());
    // 256 needs a ninth bit, so the witness throws and the system stays unsatisfied until a value
    // that fits, 255, is written.
    EXPECT_THROW(fresh.generate_r1cs_witness(board.pb, F(256)), libsnark::WitnessError);
    EXPECT_FALSE(board.satisfied());
    fresh.generate_r1cs_witness(board.pb, F(255));

    // Built over an existing packed variable, the gadget derives only the bits: 6 gives 0, 1, 1,
    // least significant first.
    const VariableT packed = board.input(F(6));
    pelm::DualVariableGadget overPacked(board.pb, packed, 3, "");
    EXPECT_TRUE(overPacked.fromPacked);
    overPacked.generate_r1cs_constraints(false);
    overPacked.generate_r1cs_witness();
    EXPECT_EQ(overPacked.bits.get_bits(board.pb), (std::vector<bool>{false, true, true}));

    // Built over the existing bits 1, 0, 1, 1, the gadget packs them to 1 + 4 + 8 = 13. Setting
    // bit 1 makes the bits read 15 against a packed 13, which is unsatisfied.
    const VariableArrayT bits = board.inputs({1, 0, 1, 1});
    pelm::DualVariableGadget overBits(board.pb, bits, "");
    EXPECT_TRUE(overBits.fromBits);
    overBits.generate_r1cs_constraints(true);
    overBits.generate_r1cs_witness();
    EXPECT_EQ(board.value(overBits.packed), F(13));
    EXPECT_TRUE(board.satisfied());
    board.pb.val(bits[1]) = F(1);
    EXPECT_FALSE(board.satisfied());
}

// A gadget that does not own both forms reads its inputs from the board and refuses a value. The
// refusals leave the given packed 6 as it was, and leave the derived packed variable unassigned at
// 0.
TEST(DualVariableGadget, AValueForAGadgetThatDoesNotOwnBothFormsIsRefused) {
    Board board;
    const VariableT packed = board.input(F(6));
    pelm::DualVariableGadget overPacked(board.pb, packed, 3, "");
    const VariableArrayT bits = board.inputs({1, 0});
    pelm::DualVariableGadget overBits(board.pb, bits, "");

    EXPECT_NE(
        reportOf<std::runtime_error>([&] { overPacked.generate_r1cs_witness(board.pb, F(5)); })
            .find("FATAL Validate Failed: [!fromPacked]\n\tDualVariableGadget cannot generate witness for "
                  "value in packed mode"),
        std::string::npos);
    EXPECT_NE(
        reportOf<std::runtime_error>([&] { overBits.generate_r1cs_witness(board.pb, F(2)); })
            .find("FATAL Validate Failed: [!fromBits]\n\tDualVariableGadget cannot generate witness for "
                  "value in bit mode"),
        std::string::npos);
    EXPECT_EQ(board.value(packed), F(6));
    EXPECT_EQ(board.value(overBits.packed), F(0));
}

TEST(UnsafeArithmetic, SumAndDifferenceWrapModuloR) {
    Board board;
    const VariableT a = board.input(F(3));
    const VariableT b = board.input(F(5));
    // Each gadget allocates one result and emits one constraint. The sum's A side is a + b; the
    // difference's A side is a − b, and its B side is the constant one at index 0.
    pelm::UnsafeAddGadget add(board.pb, a, b, "");
    pelm::UnsafeSubGadget sub(board.pb, a, b, "");
    EXPECT_EQ(board.variables(), 4u);
    add.generate_r1cs_constraints();
    sub.generate_r1cs_constraints();
    ASSERT_EQ(board.constraints(), 2u);
    const auto& constraints = board.pb.constraint_system.constraints;
    EXPECT_EQ(terms_of(constraints[0]->getA()), (Terms{term(b.index, F(1)), term(a.index, F(1))}));
    EXPECT_EQ(terms_of(constraints[1]->getA()), (Terms{term(b.index, -F(1)), term(a.index, F(1))}));
    EXPECT_EQ(terms_of(constraints[1]->getB()), (Terms{term(0, F(1))}));

    add.generate_r1cs_witness();
    sub.generate_r1cs_witness();
    EXPECT_EQ(board.value(add.result()), F(8));
    // 3 − 5 wraps to −2, which prints as the canonical integer r − 2.
    EXPECT_EQ(board.value(sub.result()), -F(2));
    EXPECT_EQ(dec(board.value(sub.result())),
              "21888242871839275222246405745257275088548364400416034343698204186575808495615");
    EXPECT_TRUE(board.freeVariables(add.result().index).empty());
}

TEST(NotGadget, NegatesABitAndRejectsOtherValues) {
    Board board;
    const VariableT a = board.input(F(1));
    pelm::NotGadget negation(board.pb, a, "");
    // With the bit check enabled, NotGadget emits two constraints. The result is 1 − a, so a = 2
    // gives −1 and the system is no longer satisfied.
    negation.generate_r1cs_constraints(true);
    EXPECT_EQ(board.constraints(), 2u);
    negation.generate_r1cs_witness();
    EXPECT_EQ(board.value(negation.result()), F(0));
    EXPECT_TRUE(board.freeVariables(negation.result().index).empty());
    board.pb.val(a) = F(0);
    negation.generate_r1cs_witness();
    EXPECT_EQ(board.value(negation.result()), F(1));
    EXPECT_TRUE(board.satisfied());
    board.pb.val(a) = F(2);
    negation.generate_r1cs_witness();
    EXPECT_EQ(board.value(negation.result()), -F(1));
    EXPECT_FALSE(board.satisfied());
}

TEST(AndOrGadgets, TruthTablesOfTwoAndThreeInputs) {
    for (int n = 2; n <= 3; ++n) {
        for (int mask = 0; mask < (1 << n); ++mask) {
            SCOPED_TRACE(std::to_string(n) + " inputs, mask " + std::to_string(mask));
            Board board;
            std::vector<VariableT> inputs;
            for (int i = 0; i < n; ++i) {
                inputs.push_back(board.input(F((mask >> i) & 1)));
            }
            const uint32_t first = board.next();
            pelm::AndGadget conjunction(board.pb, inputs, "");
            pelm::OrGadget disjunction(board.pb, inputs, "");
            // For n inputs, each gadget chains n − 1 two-input steps, one variable and one
            // constraint per step. That gives n + 2(n − 1) variables and 2(n − 1) constraints.
            EXPECT_EQ(board.variables(), size_t(n + 2 * (n - 1)));
            conjunction.generate_r1cs_constraints();
            disjunction.generate_r1cs_constraints();
            EXPECT_EQ(board.constraints(), size_t(2 * (n - 1)));
            conjunction.generate_r1cs_witness();
            disjunction.generate_r1cs_witness();
            const bool all = mask == (1 << n) - 1;
            EXPECT_EQ(board.value(conjunction.result()), F(all ? 1 : 0));
            EXPECT_EQ(board.value(disjunction.result()), F(mask != 0 ? 1 : 0));
            // The conjunction's result is its last step, at first + n − 2.
            EXPECT_EQ(conjunction.result().index, first + n - 2);
            EXPECT_TRUE(board.freeVariables(first).empty());
        }
    }
}

TEST(AndOrGadgets, LongChainsAreReportedOnStandardOutputAndShortOnesRefused) {
    Board board;
    const VariableArrayT bits = board.inputs({1, 1, 1, 0});
    const std::vector<VariableT> inputs(bits.begin(), bits.end());
    pelm::AndGadget conjunction(board.pb, inputs, "");
    pelm::OrGadget disjunction(board.pb, inputs, "");
    // Four inputs still build, with three steps each. Each gadget prints one line, and there are
    // 10 variables and 6 constraints.
    EXPECT_EQ(board.variables(), 4u + 3u + 3u);
    testing::internal::CaptureStdout();
    conjunction.generate_r1cs_constraints();
    disjunction.generate_r1cs_constraints();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[AndGadget] unexpected input length 4\n[OrGadget] unexpected input length 4\n");
    EXPECT_EQ(board.constraints(), 6u);
    conjunction.generate_r1cs_witness();
    disjunction.generate_r1cs_witness();
    EXPECT_EQ(board.value(conjunction.result()), F(0));
    EXPECT_EQ(board.value(disjunction.result()), F(1));
    EXPECT_TRUE(board.satisfied());

    // Fewer than two inputs fail the constructor check before any allocation, so the variable
    // count stays at 10.
    const std::vector<VariableT> one{bits[0]};
    EXPECT_NE(
        reportOf<std::logic_error>([&] { pelm::AndGadget(board.pb, one, ""); })
            .find("FATAL Check Failed: [1 < inputs.size()]\n\t1 vs. 1, AndGadget's input size must larger "
                  "than 1"),
        std::string::npos);
    EXPECT_NE(
        reportOf<std::logic_error>([&] { pelm::OrGadget(board.pb, {}, ""); })
            .find("FATAL Check Failed: [1 < inputs.size()]\n\t1 vs. 0, OrGadget's inputs size must larger "
                  "than 1"),
        std::string::npos);
    EXPECT_EQ(board.variables(), 10u);
}

TEST(EqualGadget, OneExactlyForEqualValues) {
    struct Case {
        FieldT a, b;
        long equal;
    };
    // The cases compare r − 1 with 0 in both orders, so a difference of ±1 that wraps must still
    // count as unequal.
    for (const Case& c : {Case{F(5), F(5), 1}, Case{F(5), F(3), 0}, Case{F(0), F(0), 1}, Case{-F(1), F(0), 0},
                          Case{F(0), -F(1), 0}, Case{-F(7), -F(7), 1}}) {
        SCOPED_TRACE(dec(c.a) + " = " + dec(c.b));
        Board board;
        const VariableT a = board.input(c.a);
        const VariableT b = board.input(c.b);
        pelm::EqualGadget equal(board.pb, a, b, "");
        // Equality adds 4 variables and 6 constraints, built from a difference and an isNonZero
        // test whose result is the complement of equal's.
        EXPECT_EQ(board.variables(), 2u + 4u);
        equal.generate_r1cs_constraints();
        EXPECT_EQ(board.constraints(), 6u);
        equal.generate_r1cs_witness();
        EXPECT_EQ(board.value(equal.result()), F(c.equal));
        EXPECT_EQ(board.value(equal.isNonZero.result()), F(1 - c.equal));
        EXPECT_EQ(board.value(equal.difference.result()), c.a - c.b);
        // For equal values the inverse helper of a zero difference is free; nothing else is.
        const std::vector<uint32_t> free =
            c.equal ? std::vector<uint32_t>{equal.isNonZero.M.index} : std::vector<uint32_t>{};
        EXPECT_EQ(board.freeVariables(equal.difference.result().index), free);
    }
}

TEST(TernaryGadget, SelectsByAnExactBit) {
    Board board;
    const VariableT b = board.input(F(1));
    const VariableT x = board.input(F(10));
    const VariableT y = board.input(F(20));
    pelm::TernaryGadget select(board.pb, b, x, y, "");
    select.generate_r1cs_constraints(true);
    EXPECT_EQ(board.constraints(), 2u);
    // The selection constraint, at index 1, is b × (y − x) = y − result. That gives result = y −
    // b(y − x): x when b = 1, y when b = 0.
    const auto& constraint = *board.pb.constraint_system.constraints[1];
    EXPECT_EQ(terms_of(constraint.getA()), (Terms{term(b.index, F(1))}));
    EXPECT_EQ(terms_of(constraint.getB()), (Terms{term(x.index, -F(1)), term(y.index, F(1))}));
    EXPECT_EQ(terms_of(constraint.getC()), (Terms{term(select.result().index, -F(1)), term(y.index, F(1))}));

    select.generate_r1cs_witness();
    EXPECT_EQ(board.value(select.result()), F(10));
    EXPECT_TRUE(board.freeVariables(select.result().index).empty());
    board.pb.val(b) = F(0);
    select.generate_r1cs_witness();
    EXPECT_EQ(board.value(select.result()), F(20));
    EXPECT_TRUE(board.freeVariables(select.result().index).empty());
    // With b = 2 the witness still writes y, but the system is no longer satisfied.
    board.pb.val(b) = F(2);
    select.generate_r1cs_witness();
    EXPECT_EQ(board.value(select.result()), F(20));
    EXPECT_FALSE(board.satisfied());
}

TEST(ArrayTernaryGadget, SelectsElementWiseWithOneBitCheck) {
    Board board;
    const VariableT b = board.input(F(0));
    const VariableArrayT x = board.inputs({1, 2, 3});
    const VariableArrayT y = board.inputs({4, 5, 6});
    const uint32_t first = board.next();
    // One bit check is shared, plus one selection per element. The three results are allocated in
    // order from first, and there are 4 constraints in all.
    pelm::ArrayTernaryGadget select(board.pb, b, x, y, "");
    EXPECT_EQ(board.next(), first + 3);
    select.generate_r1cs_constraints(true);
    EXPECT_EQ(board.constraints(), 4u);
    select.generate_r1cs_witness();
    ASSERT_EQ(select.result().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(select.result()[i].index, first + i);
        EXPECT_EQ(board.value(select.result()[i]), board.value(y[i]));
    }
    EXPECT_TRUE(board.freeVariables(first).empty());
    board.pb.val(b) = F(1);
    select.generate_r1cs_witness();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(board.value(select.result()[i]), board.value(x[i]));
    }
    EXPECT_TRUE(board.satisfied());
}

TEST(ArrayTernaryGadget, EmptyArraysAndMismatchedLengths) {
    Board board;
    const VariableT b = board.input(F(2));
    // With empty arrays, only the bit check of b is emitted, and b = 2 fails it.
    pelm::ArrayTernaryGadget empty(board.pb, b, {}, {}, "");
    EXPECT_EQ(board.variables(), 1u);
    empty.generate_r1cs_constraints(true);
    EXPECT_EQ(board.constraints(), 1u);
    EXPECT_FALSE(board.satisfied());

    const VariableArrayT two = board.inputs({1, 2});
    const VariableArrayT three = board.inputs({1, 2, 3});
    // Mismatched lengths fail the constructor check before any allocation. The count stays at 6: b
    // plus five inputs.
    EXPECT_NE(
        reportOf<std::logic_error>([&] { pelm::ArrayTernaryGadget(board.pb, b, two, three, ""); })
            .find("FATAL Check Failed: [x.size() == y.size()]\n\t2 vs. 3, (b ? A[] : B[]) unmatched A & B "
                  "size"),
        std::string::npos);
    EXPECT_EQ(board.variables(), 6u);
}

TEST(IfThenRequireGadget, RequiresBWheneverAHolds) {
    for (int a = 0; a <= 1; ++a) {
        for (int b = 0; b <= 1; ++b) {
            SCOPED_TRACE(std::to_string(a) + " => " + std::to_string(b));
            Board board;
            const VariableT A = board.input(F(a));
            const VariableT B = board.input(F(b));
            pelm::IfThenRequireGadget implication(board.pb, A, B, "");
            EXPECT_EQ(board.variables(), 4u);
            implication.generate_r1cs_constraints();
            EXPECT_EQ(board.constraints(), 4u);
            implication.generate_r1cs_witness();
            // Only A = 1 with B = 0 breaks the implication. In every satisfied case, all variables
            // from index 3 on receive a value.
            EXPECT_EQ(board.satisfied(), !(a == 1 && b == 0));
            if (board.satisfied()) {
                EXPECT_TRUE(board.freeVariables(3).empty());
            }
        }
    }
}

TEST(IfThenRequireNotEqualGadget, RequiresDifferentValuesWheneverAHolds) {
    struct Case {
        long a, x, y;
        bool satisfied;
    };
    for (const Case& c :
         {Case{1, 3, 4, true}, Case{1, 4, 4, false}, Case{0, 4, 4, true}, Case{0, 3, 4, true}}) {
        SCOPED_TRACE(std::to_string(c.a) + " => " + std::to_string(c.x) + " != " + std::to_string(c.y));
        Board board;
        const VariableT a = board.input(F(c.a));
        const VariableT x = board.input(F(c.x));
        const VariableT y = board.input(F(c.y));
        pelm::IfThenRequireNotEqualGadget gadget(board.pb, a, x, y, "");
        EXPECT_EQ(board.variables(), 3u + 7u);
        gadget.generate_r1cs_constraints();
        EXPECT_EQ(board.constraints(), 12u);
        gadget.generate_r1cs_witness();
        // A = 1 with equal x and y is the only failing case. notEqual follows x ≠ y whether A
        // holds or not.
        EXPECT_EQ(board.satisfied(), c.satisfied);
        EXPECT_EQ(board.value(gadget.notEqual.result()), F(c.x != c.y ? 1 : 0));
    }
}

TEST(RequireNotZeroGadget, WritesTheInverseAndRefusesZero) {
    Board board;
    const VariableT a = board.input(F(7));
    pelm::RequireNotZeroGadget gadget(board.pb, a, "");
    gadget.generate_r1cs_constraints();
    EXPECT_EQ(board.constraints(), 1u);
    // The witness writes 1/7 as the inverse, so inverse × 7 = 1. Zero has no inverse, so the
    // witness throws and the system stays unsatisfied.
    gadget.generate_r1cs_witness();
    EXPECT_EQ(board.value(gadget.inverse) * F(7), F(1));
    EXPECT_TRUE(board.freeVariables(a.index).empty());

    board.pb.val(a) = F(0);
    EXPECT_THROW(gadget.generate_r1cs_witness(), libsnark::WitnessError);
    EXPECT_FALSE(board.satisfied());
}

}  // namespace
}  // namespace circuit_gadgets_test
