/*
 * Tests the arithmetic gadgets on small protoboards built with Board. Each test allocates input
 * variables, builds a gadget, counts the variables and constraints it adds, then generates
 * constraints before witnesses and reads back the values. The tests cover range-checked add and
 * subtract, the comparison and order gadgets, the accuracy check, the owner check and chained
 * transfers. A value that cannot be written raises libsnark::WitnessError, which the tests treat
 * as a failed job. A width the field cannot hold raises std::logic_error at construction.
 * freeVariables then confirms that the variables a gadget allocates are pinned by constraints.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math_gadgets.hpp"
#include "circuit/utils/float_encoding.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/circuit_gadgets/float_cases.hpp"

namespace circuit_gadgets_test {
namespace {

TEST(AddSubGadgets, RangeCheckedResultsWithTheirBits) {
    Board board;
    const VariableT ten = board.input(F(10));
    const VariableT three = board.input(F(3));
    // Each 96-bit gadget allocates 97 variables: first the packed result, then its 96 bits from
    // lowest to highest. So the result index is also the range check's packed index, and bit 0
    // follows it.
    const uint32_t first = board.next();
    pelm::SubGadget sub(board.pb, ten, three, 96, "");
    pelm::AddGadget add(board.pb, ten, three, 96, "");
    EXPECT_EQ(board.variables(), 2u + 2 * 97u);
    EXPECT_EQ(sub.result().index, first);
    EXPECT_EQ(sub.rangeCheck.packed.index, first);
    EXPECT_EQ(sub.rangeCheck.bits[0].index, first + 1);
    sub.generate_r1cs_constraints();
    add.generate_r1cs_constraints();
    // Each gadget adds 98 constraints.
    EXPECT_EQ(board.constraints(), 2 * 98u);
    sub.generate_r1cs_witness();
    add.generate_r1cs_witness();
    EXPECT_EQ(board.value(sub.result()), F(7));
    EXPECT_EQ(board.value(add.result()), F(13));
    // 10 - 3 = 7 is 111 in binary, so with bit 0 lowest only the first three of the 96 bits are
    // set.
    std::vector<bool> seven(96, false);
    seven[0] = seven[1] = seven[2] = true;
    EXPECT_EQ(sub.rangeCheck.bits.get_bits(board.pb), seven);
    // No variable allocated by either gadget can change without breaking a constraint.
    EXPECT_TRUE(board.freeVariables(first).empty());
}

TEST(AddSubGadgets, ResultsOutsideTheRangeFailTheJobNotTheProcess) {
    Board board;
    const VariableT small = board.input(F(3));
    const VariableT large = board.input(F(10));
    // 2^95 is the top bit of a 96-bit number, so twice it is 2^96, one past the widest value,
    // while 2^95 + 3 still fits.
    const VariableT top = board.input(F(2) ^ 95ul);
    pelm::SubGadget overdraft(board.pb, small, large, 96, "");
    pelm::AddGadget carry(board.pb, top, top, 96, "");
    pelm::AddGadget fits(board.pb, top, small, 96, "");
    overdraft.generate_r1cs_constraints();
    carry.generate_r1cs_constraints();
    fits.generate_r1cs_constraints();
    // The overdraft 3 - 10 is negative and is reported as a WitnessError naming the gadget and the
    // width, not as a process failure.
    try {
        overdraft.generate_r1cs_witness();
        FAIL() << "an overdraft was accepted";
    } catch (const libsnark::WitnessError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "SubGadget: the difference is negative or too wide: value does not fit in 96 bits");
    }
    EXPECT_THROW(carry.generate_r1cs_witness(), libsnark::WitnessError);
    fits.generate_r1cs_witness();
    EXPECT_EQ(board.value(fits.result()), (F(2) ^ 95ul) + F(3));
    // The two refused gadgets keep constraints their inputs cannot meet, so the board stays
    // unsatisfied even though fits got a valid witness.
    EXPECT_FALSE(board.satisfied());
}

TEST(AddSubGadgets, WidthsUpTo252Bits) {
    Board board;
    const VariableT a = board.input(F(1));
    // n + 1 bits must fit the field capacity of 253, so 252 is the widest allowed width and
    // allocates 253 variables.
    pelm::AddGadget widest(board.pb, a, a, 252, "");
    EXPECT_EQ(board.variables(), 1u + 253u);
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  pelm::AddGadget(board.pb, a, a, 253, "");
              }).find("FATAL Check Failed: [n + 1 <= NUM_BITS_FIELD_CAPACITY]\n\t254 vs. 253,"),
              std::string::npos);
    // The refused 253-wide gadget had already allocated its 254 variables before the check threw,
    // so they stay on the board.
    EXPECT_EQ(board.variables(), 1u + 253u + 254u);
    EXPECT_THROW(pelm::SubGadget(board.pb, a, a, 253, ""), std::logic_error);
    EXPECT_THROW(pelm::LeqGadget(board.pb, a, a, 253, ""), std::logic_error);
    // RequireAccuracyGadget refuses at a lower width: 221 fails and 220 passes. This fits the
    // 96-bit case below, whose variable count includes a part sized for 128 bits.
    EXPECT_THROW(pelm::RequireAccuracyGadget(board.pb, a, a, pelm::Float24Accuracy, 221, ""),
                 std::logic_error);
    EXPECT_NO_THROW(pelm::RequireAccuracyGadget(board.pb, a, a, pelm::Float24Accuracy, 220, ""));
}

// All 64 pairs of 3-bit operands, so both ends 0 and 7 and every equal pair are covered.
TEST(LeqGadget, EveryPairOfThreeBitNumbers) {
    for (long a = 0; a < 8; ++a) {
        for (long b = 0; b < 8; ++b) {
            SCOPED_TRACE(std::to_string(a) + " vs " + std::to_string(b));
            Board board;
            const VariableT A = board.input(F(a));
            const VariableT B = board.input(F(b));
            pelm::LeqGadget leq(board.pb, A, B, 3, "");
            // Width 3 costs 3 + 8 variables and 3 + 12 constraints. lt and leq are allocated
            // first, just after the inputs at 1 and 2, with index 0 the constant one.
            EXPECT_EQ(board.variables(), 2u + 3u + 8u);
            EXPECT_EQ(leq.lt().index, 3u);
            EXPECT_EQ(leq.leq().index, 4u);
            leq.generate_r1cs_constraints();
            EXPECT_EQ(board.constraints(), 3u + 12u);
            leq.generate_r1cs_witness();
            EXPECT_EQ(board.value(leq.lt()), F(a < b));
            EXPECT_EQ(board.value(leq.leq()), F(a <= b));
            EXPECT_EQ(board.value(leq.gt()), F(a > b));
            EXPECT_EQ(board.value(leq.gte()), F(a >= b));
            EXPECT_EQ(board.value(leq.eq()), F(a == b));
            // The inverse helper of the comparison's zero test is free when the low bits are all zero.
            const std::vector<uint32_t> free =
                a == b ? std::vector<uint32_t>{leq.comparison.nonzero_test->sum_inverse.index}
                       : std::vector<uint32_t>{};
            EXPECT_EQ(board.freeVariables(3), free);
        }
    }
}

TEST(LeqGadget, ThirtyTwoBitOperandsAndOperandsTooWide) {
    struct Case {
        long a, b;
        long lt, leq, gt, gte, eq;
    };
    // The 0xFFFFFFFF cases put the largest 32-bit operand on each side of the comparison.
    for (const Case& c : {Case{5, 5, 0, 1, 0, 1, 1}, Case{4, 5, 1, 1, 0, 0, 0}, Case{6, 5, 0, 0, 1, 1, 0},
                          Case{0xFFFFFFFF, 0, 0, 0, 1, 1, 0}, Case{0, 0xFFFFFFFF, 1, 1, 0, 0, 0}}) {
        Board board;
        pelm::LeqGadget leq(board.pb, board.input(F(c.a)), board.input(F(c.b)), 32, "");
        leq.generate_r1cs_constraints();
        leq.generate_r1cs_witness();
        EXPECT_EQ(board.value(leq.lt()), F(c.lt));
        EXPECT_EQ(board.value(leq.leq()), F(c.leq));
        EXPECT_EQ(board.value(leq.gt()), F(c.gt));
        EXPECT_EQ(board.value(leq.gte()), F(c.gte));
        EXPECT_EQ(board.value(leq.eq()), F(c.eq));
        EXPECT_TRUE(board.satisfied());
    }
    Board board;
    // 2^33 needs 34 bits, which is too wide for a 32-bit comparison, so writing the witness
    // throws.
    pelm::LeqGadget wide(board.pb, board.input(F(0)), board.input(F(2) ^ 33ul), 32, "");
    wide.generate_r1cs_constraints();
    EXPECT_THROW(wide.generate_r1cs_witness(), libsnark::WitnessError);
}

TEST(RequireOrderGadgets, StrictAndNonStrict) {
    struct Case {
        long a, b;
        bool lt, leq;
    };
    for (const Case& c : {Case{7, 7, false, true}, Case{6, 7, true, true}, Case{8, 7, false, false}}) {
        Board board;
        const VariableT a = board.input(F(c.a));
        const VariableT b = board.input(F(c.b));
        pelm::RequireLtGadget lt(board.pb, a, b, 32, "");
        pelm::RequireLeqGadget leq(board.pb, a, b, 32, "");
        lt.generate_r1cs_constraints();
        // 32 + 13 = 45 constraints for the strict order check.
        EXPECT_EQ(board.constraints(), 32u + 13u);
        leq.generate_r1cs_constraints();
        lt.generate_r1cs_witness();
        leq.generate_r1cs_witness();
        const auto& constraints = board.pb.constraint_system.constraints;
        // With 45 constraints per gadget, index 44 is the last of the strict check and 89 the last
        // of the non-strict one. The A side of each evaluates to 1 exactly when its order holds.
        EXPECT_EQ(constraints[44]->evaluateA(board.pb.values) == F(1), c.lt);
        EXPECT_EQ(constraints[89]->evaluateA(board.pb.values) == F(1), c.leq);
        // 7 vs 7 meets only leq, 6 vs 7 meets both and 8 vs 7 neither. The board passes only when
        // both requirements hold.
        EXPECT_EQ(board.satisfied(), c.lt && c.leq);
    }
}

TEST(RequireAccuracyGadget, AcceptsExactlyTheValuesWithinTheAccuracy) {
    for (const AccuracyCase& c : kAccuracyCases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, exact " + c.exact);
        const pelm::Accuracy accuracy = c.bits == 16 ? pelm::Float16Accuracy : pelm::Float24Accuracy;
        const FieldT exact = decimal(c.exact);
        const FieldT smallest = decimal(c.smallest);
        struct Try {
            FieldT value;
            bool accepted;
        };
        // The smallest accepted value and the exact value must pass, while one below the smallest
        // and one above the exact must fail.
        for (const Try& t :
             {Try{smallest, true}, Try{smallest - F(1), false}, Try{exact, true}, Try{exact + F(1), false}}) {
            Board board;
            const VariableT value = board.input(t.value);
            const VariableT exactValue = board.input(exact);
            const uint32_t first = board.next();
            pelm::RequireAccuracyGadget gadget(board.pb, value, exactValue, accuracy, 96, "");
            // 96 + 104 + 2 + 136 = 338 variables. The bracketed sums match the n + 8 cost of a
            // comparison at widths 96 and 128.
            EXPECT_EQ(board.next() - first, 96u + (96 + 8) + 2 + (128 + 8));
            gadget.generate_r1cs_constraints();
            EXPECT_EQ(board.constraints(), 97u + (96 + 13) + 2 + (128 + 13));
            // A value of 97 bits (one above the largest exact value) cannot even be written.
            bool accepted = false;
            try {
                gadget.generate_r1cs_witness();
                // A thrown WitnessError leaves accepted false, so a value that cannot be written
                // counts as rejected.
                accepted = board.satisfied();
            } catch (const libsnark::WitnessError&) {
            }
            EXPECT_EQ(accepted, t.accepted) << dec(t.value);
        }
    }
}

TEST(RequireAccuracyGadget, TheExamplesOfAFeeAndAValueTooWide) {
    // With exact value 1000 under Float16 accuracy, 995 is accepted, 994 falls below the accepted
    // range and 1001 exceeds the exact value.
    for (const long value : {995L, 994L, 1001L}) {
        Board board;
        pelm::RequireAccuracyGadget gadget(board.pb, board.input(F(value)), board.input(F(1000)),
                                           pelm::Float16Accuracy, 96, "");
        gadget.generate_r1cs_constraints();
        gadget.generate_r1cs_witness();
        EXPECT_EQ(board.satisfied(), value == 995) << value;
    }
    Board board;
    // 2^96 needs 97 bits, so even an exact match cannot be written at width 96.
    pelm::RequireAccuracyGadget gadget(board.pb, board.input(F(2) ^ 96ul), board.input(F(2) ^ 96ul),
                                       pelm::Float24Accuracy, 96, "");
    gadget.generate_r1cs_constraints();
    EXPECT_THROW(gadget.generate_r1cs_witness(), libsnark::WitnessError);
}

TEST(OwnerValidGadget, TheOwnerOrNobody) {
    struct Case {
        long owner, address;
        bool valid;
    };
    // An owner of 0 lets any address through. A nonzero owner admits only the same address, so
    // owner 7 against address 0 fails.
    for (const Case& c :
         {Case{0, 5, true}, Case{0, 0, true}, Case{7, 7, true}, Case{7, 8, false}, Case{7, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.owner) + " owned, " + std::to_string(c.address) + " asks");
        Board board;
        pelm::Constants constants(board.pb, "");
        const VariableT owner = board.input(F(c.owner));
        const VariableT address = board.input(F(c.address));
        const uint32_t first = board.next();
        pelm::OwnerValidGadget gadget(board.pb, constants, owner, address, "");
        // The owner check allocates 9 variables and adds 14 constraints, on top of the constants'
        // 19 of each.
        EXPECT_EQ(board.next() - first, 9u);
        constants.generate_r1cs_constraints();
        gadget.generate_r1cs_constraints();
        EXPECT_EQ(board.constraints(), 19u + 14u);
        constants.generate_r1cs_witness();
        gadget.generate_r1cs_witness();
        EXPECT_EQ(board.satisfied(), c.valid);
        // ownerIsZero is 1 exactly when the owner is 0, whatever address asks.
        EXPECT_EQ(board.value(gadget.ownerIsZero.result()), F(c.owner == 0));
    }
}

TEST(TransferGadget, ChainedMovesLeaveEveryVersion) {
    Board board;
    const VariableT sender = board.input(F(100));
    const VariableT receiver = board.input(F(5));
    const VariableT first_amount = board.input(F(30));
    const VariableT second_amount = board.input(F(70));
    pelm::DynamicVariableGadget from(board.pb, sender, "");
    pelm::DynamicVariableGadget to(board.pb, receiver, "");
    // DynamicVariableGadget allocates nothing: it starts its version list at the given variable.
    EXPECT_EQ(board.variables(), 4u);
    const uint32_t first = board.next();
    pelm::TransferGadget move1(board.pb, from, to, first_amount, "");
    pelm::TransferGadget move2(board.pb, from, to, second_amount, "");
    // Each transfer allocates a 97-variable subtraction and a 97-variable addition, 194 in all. It
    // appends their results as new versions of from and to, so the second move reads the first
    // move's output.
    EXPECT_EQ(board.next() - first, 2 * 194u);
    ASSERT_EQ(from.variables.size(), 3u);
    EXPECT_EQ(from.variables[0].index, sender.index);
    EXPECT_EQ(from.variables[1].index, move1.subFrom.result().index);
    EXPECT_EQ(from.back().index, move2.subFrom.result().index);
    EXPECT_EQ(to.back().index, move2.addTo.result().index);
    move1.generate_r1cs_constraints();
    move2.generate_r1cs_constraints();
    EXPECT_EQ(board.constraints(), 2 * 196u);
    move1.generate_r1cs_witness();
    move2.generate_r1cs_witness();
    // 100 - 30 = 70 after the first move and 70 - 70 = 0 after the second, while the receiver ends
    // at 5 + 30 + 70 = 105.
    EXPECT_EQ(board.value(from.variables[1]), F(70));
    EXPECT_EQ(board.value(from.back()), F(0));
    EXPECT_EQ(board.value(to.back()), F(105));
    EXPECT_TRUE(board.freeVariables(first).empty());

    // Raising the second amount to 71 leaves move1 valid but makes 70 - 71 negative, so move2's
    // subtraction throws and the system fails.
    board.pb.val(second_amount) = F(71);
    move1.generate_r1cs_witness();
    EXPECT_THROW(move2.generate_r1cs_witness(), libsnark::WitnessError);
    EXPECT_FALSE(board.satisfied());
}

}  // namespace
}  // namespace circuit_gadgets_test
