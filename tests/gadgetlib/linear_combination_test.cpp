/*
 * Tests how linear_combination forms and combines terms, compared as (index, decimal coefficient)
 * lists through terms_of. Constants become one term on variable 0. + and - merge two combinations
 * in a single walk and keep zero sums, while scaling keeps order, duplicates and zero terms.
 * Building from a vector of terms sorts by index and folds repeats. pb_packing_sum weighs entry i
 * by 2^i. The last test shows pb_linear_combination evaluating into a reserved protoboard slot,
 * unless it is in variable form.
 */
#include <vector>

#include <gtest/gtest.h>

#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/variable.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using pelm_test::FieldT;
using pelm_test::term;
using pelm_test::Term;
using pelm_test::terms_of;
using LC = libsnark::linear_combination<FieldT>;
using Var = libsnark::variable<FieldT>;
using libsnark::linear_term;

// Shorthand for a field element from a small signed integer.
FieldT F(long x) {
    return FieldT(x);
}

TEST(LinearCombination, ConstantsAreOneTermOnTheConstantVariable) {
    // LC(0) keeps a zero term, unlike LC(), which has none.
    EXPECT_EQ(terms_of(LC(0)), (std::vector<Term>{term(0, F(0))}));
    EXPECT_EQ(terms_of(LC(-3)), (std::vector<Term>{term(0, -F(3))}));
    EXPECT_EQ(terms_of(LC(F(7))), (std::vector<Term>{term(0, F(7))}));
    EXPECT_TRUE(LC().terms.empty());
    // The constant term on variable 0 comes first, followed by the subtracted variable with
    // coefficient -1.
    EXPECT_EQ(terms_of(LC(1) - LC(Var(5))), (std::vector<Term>{term(0, F(1)), term(5, -F(1))}));
    EXPECT_EQ(terms_of(F(4) - Var(5)), (std::vector<Term>{term(0, F(4)), term(5, -F(1))}));
}

TEST(LinearCombination, SumMergesByIndexAndKeepsZeroSums) {
    const Var v(6);
    // Equal indices merge: 1 + 1 = 2, and 1 - 1 = 0 is kept as a term.
    EXPECT_EQ(terms_of(LC(v) + LC(v)), (std::vector<Term>{term(6, F(2))}));
    EXPECT_EQ(terms_of(LC(v) - LC(v)), (std::vector<Term>{term(6, F(0))}));

    LC left;
    left.add_term(Var(2), F(10));
    left.add_term(Var(9), F(20));
    LC right;
    right.add_term(Var(2), F(1));
    right.add_term(Var(4), 3L);
    // The walk takes the smaller head index each time and adds coefficients on equal indices: 10 +
    // 1 = 11 at index 2, with index 4 placed between 2 and 9.
    EXPECT_EQ(terms_of(left + right), (std::vector<Term>{term(2, F(11)), term(4, F(3)), term(9, F(20))}));
    EXPECT_EQ(terms_of(right + left), (std::vector<Term>{term(2, F(11)), term(4, F(3)), term(9, F(20))}));

    // Unsorted inputs are walked the same way: an index may then occur twice.
    LC unsorted;
    unsorted.add_term(Var(5), F(1));
    unsorted.add_term(Var(1), F(2));
    LC other;
    other.add_term(Var(3), F(3));
    other.add_term(Var(1), F(4));
    // Heads 5 and 3 give 3; heads 5 and 1 give 1 (coefficient 4). The right side is then
    // exhausted, so 5 and 1 (coefficient 2) follow, and index 1 appears twice.
    EXPECT_EQ(terms_of(unsorted + other),
              (std::vector<Term>{term(3, F(3)), term(1, F(4)), term(5, F(1)), term(1, F(2))}));
    // Once the left side is exhausted, the rest of the right side follows in its order.
    EXPECT_EQ(terms_of(LC() + unsorted), (std::vector<Term>{term(5, F(1)), term(1, F(2))}));
}

TEST(LinearCombination, VariableOperatorsAppendTheVariableLast) {
    LC seven;
    seven.add_term(Var(7), F(1));
    // The combination's terms come first and the variable is appended with coefficient 1, even
    // though 3 sorts before 7.
    EXPECT_EQ(terms_of(Var(3) + seven), (std::vector<Term>{term(7, F(1)), term(3, F(1))}));
    seven.add_term(Var(1), F(5));
    // Subtraction negates the combination's terms, and the variable keeps +1 at the end.
    EXPECT_EQ(terms_of(Var(3) - seven), (std::vector<Term>{term(7, -F(1)), term(1, -F(5)), term(3, F(1))}));
}

TEST(LinearCombination, ScalingKeepsOrderAndZeroTerms) {
    LC lc;
    lc.add_term(Var(8), F(3));
    lc.add_term(Var(2));
    lc.add_term(Var(8), -1L);
    // Scaling by zero keeps all three terms, and the two index-8 terms are not merged.
    EXPECT_EQ(terms_of(lc * F(0)), (std::vector<Term>{term(8, F(0)), term(2, F(0)), term(8, F(0))}));
    EXPECT_EQ(terms_of(lc * F(2)), (std::vector<Term>{term(8, F(6)), term(2, F(2)), term(8, -F(2))}));
    EXPECT_EQ(terms_of(-lc), (std::vector<Term>{term(8, -F(3)), term(2, -F(1)), term(8, F(1))}));
}

TEST(LinearCombination, CanonicalFormSortsAndFolds) {
    EXPECT_TRUE(LC(std::vector<linear_term<FieldT>>{}).terms.empty());
    const std::vector<linear_term<FieldT>> raw{{Var(9), F(1)}, {Var(2), F(5)},  {Var(9), F(2)},
                                               {Var(0), F(4)}, {Var(2), -F(5)}, {Var(9), F(3)}};
    // Sorted and folded: index 0 keeps 4, index 2 gets 5 - 5 = 0 (kept), and index 9 gets 1 + 2 +
    // 3 = 6.
    EXPECT_EQ(terms_of(LC(raw)), (std::vector<Term>{term(0, F(4)), term(2, F(0)), term(9, F(6))}));
}

TEST(LinearCombination, ConstantPlusTermMerges) {
    EXPECT_EQ(terms_of(F(5) + F(3) * Var(4)), (std::vector<Term>{term(0, F(5)), term(4, F(3))}));
    // Both terms are on variable 0, so they merge into 5 + 3 = 8.
    EXPECT_EQ(terms_of(F(5) + F(3) * Var(0)), (std::vector<Term>{term(0, F(8))}));
    EXPECT_EQ(terms_of(LC(-(F(3) * Var(4)))), (std::vector<Term>{term(4, -F(3))}));
}

TEST(PackingSum, WeighsEntryIByTwoToTheI) {
    using Array = libsnark::pb_linear_combination_array<FieldT>;
    using PbVar = libsnark::pb_variable<FieldT>;
    EXPECT_TRUE(libsnark::pb_packing_sum<FieldT>(Array()).terms.empty());
    const Array sorted{PbVar(10), PbVar(11), PbVar(12)};
    // Entries at positions 0, 1 and 2 get weights 1, 2 and 4.
    EXPECT_EQ(terms_of(libsnark::pb_packing_sum<FieldT>(sorted)),
              (std::vector<Term>{term(10, F(1)), term(11, F(2)), term(12, F(4))}));
    const Array repeated{PbVar(12), PbVar(10), PbVar(12)};
    // Index 12 sits at positions 0 and 2, giving 1 + 4 = 5, and index 10 at position 1 gets 2. The
    // result is sorted by index.
    EXPECT_EQ(terms_of(libsnark::pb_packing_sum<FieldT>(repeated)),
              (std::vector<Term>{term(10, F(2)), term(12, F(5))}));

    // Entries that are combinations contribute each of their terms at the entry's weight.
    libsnark::pb_linear_combination<FieldT> sum;
    sum.add_term(Var(3), F(7));
    sum.add_term(Var(0), F(1));
    // Entry 0 gives 1·x3. Entry 1, 7·x3 + 1 at weight 2, gives 14·x3 + 2, so the total is 2 +
    // 15·x3.
    const Array mixed{PbVar(3), sum};
    EXPECT_EQ(terms_of(libsnark::pb_packing_sum<FieldT>(mixed)),
              (std::vector<Term>{term(0, F(2)), term(3, F(15))}));
}

TEST(PbLinearCombination, EvaluatesIntoItsOwnSlot) {
    libsnark::protoboard<FieldT> pb;
    libsnark::pb_variable<FieldT> x;
    libsnark::pb_variable<FieldT> y;
    x.allocate(pb);
    y.allocate(pb);
    pb.val(x) = F(3);
    pb.val(y) = F(10);

    libsnark::pb_linear_combination<FieldT> bound;
    // assign reserves the first lc slot on the board, which is why index is 0 and next_free_lc
    // moves to 1.
    bound.assign(pb, LC(F(2)) + LC(x) * F(5) - LC(y));
    EXPECT_EQ(bound.index, 0u);
    EXPECT_EQ(pb.next_free_lc, 1u);
    // evaluate writes 2 + 5·3 - 10 = 7 into that slot.
    bound.evaluate(pb);
    EXPECT_EQ(pelm_test::dec(pb.lc_val(bound)), "7");

    // A variable-form combination is the variable's own slot; evaluate writes nothing.
    const libsnark::pb_linear_combination<FieldT> var_form(x);
    EXPECT_TRUE(var_form.is_variable);
    EXPECT_EQ(var_form.index, x.index);
    var_form.evaluate(pb);
    EXPECT_EQ(pelm_test::dec(pb.lc_val(var_form)), "3");
    // Still one slot, so the variable-form combination reserved none.
    EXPECT_EQ(pb.lc_values.size(), 1u);
}

}  // namespace
