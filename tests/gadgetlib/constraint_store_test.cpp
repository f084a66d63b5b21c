/*
 * Tests the process-wide ConstantStorage table and the light constraint form that
 * r1cs_constraint_system stores, where each term holds a variable index and a position in that
 * table instead of a field element. Positions 0 and 1 hold one and zero. A new coefficient is
 * appended at the next position, and a repeated one finds its existing position. The table is
 * shared by every test in the process, so expectations about new positions are taken relative to
 * table.size() read just before. The BorrowedConstraints fixture checks
 * r1cs_constraint_light_instance, which evaluates a template constraint's terms through a
 * BlockTranslator, and the last test interns from two threads while a third runs satisfaction
 * checks.
 */
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light_instance.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "libsnark/gadgetlib1/variable.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/gadgetlib/translator_fixture.hpp"

namespace {

using pelm_test::dec;
using pelm_test::FieldT;
using LC = libsnark::linear_combination<FieldT>;
using Var = libsnark::variable<FieldT>;
using Light = libsnark::linear_combination_light;
using Table = libsnark::ConstantStorage<FieldT>;
using System = libsnark::r1cs_constraint_system<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

// Flattens a stored side into (variable index, table position) pairs in stored order, so sides can
// be compared with EXPECT_EQ without looking up field values.
std::vector<std::pair<uint32_t, uint32_t>> pairs(const Light& light) {
    std::vector<std::pair<uint32_t, uint32_t>> result;
    for (const auto& t : light) {
        result.emplace_back(t.index, t.coeff_index);
    }
    return result;
}

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(ConstantStorage, OneAndZeroLeadAndNewCoefficientsAppendInOrder) {
    Table& table = Table::getInstance();
    EXPECT_EQ(table[0], FieldT::one());
    EXPECT_EQ(table[1], FieldT::zero());

    System system;
    // LC(1) is one times variable 0, so A becomes (0, 0): position 0 already holds one. Each
    // single variable also has coefficient one, giving (4, 0) and (7, 0).
    system.add_constraint(Constraint(LC(1), LC(Var(4)), LC(Var(7))));
    EXPECT_EQ(pairs(system.constraints[0]->getA()), (Pairs{{0, 0}}));
    EXPECT_EQ(pairs(system.constraints[0]->getB()), (Pairs{{4, 0}}));
    EXPECT_EQ(pairs(system.constraints[0]->getC()), (Pairs{{7, 0}}));

    // Fresh random values are new to the table: each takes the next position, and a repeat finds it.
    const FieldT first = FieldT::random_element();
    const FieldT second = FieldT::random_element();
    // Read only after the random values exist, so any growth measured below comes from this
    // constraint alone.
    const uint32_t before = table.size();
    LC lc;
    lc.add_term(Var(3), first);
    lc.add_term(Var(5), second);
    lc.add_term(Var(6), first);
    // A zero coefficient is still stored as a term and maps to position 1 rather than being
    // dropped.
    lc.add_term(Var(0), FieldT::zero());
    // LC() has no terms, so B stays empty, while LC(0) is one zero term on variable 0, giving (0,
    // 1).
    system.add_constraint(Constraint(lc, LC(), LC(0)));
    // Terms keep the order they were added in. Var(6) reuses first's position, so the positions
    // run before, before + 1, before, 1.
    EXPECT_EQ(pairs(system.constraints[1]->getA()),
              (Pairs{{3, before}, {5, before + 1}, {6, before}, {0, 1}}));
    EXPECT_TRUE(system.constraints[1]->getB().empty());
    EXPECT_EQ(pairs(system.constraints[1]->getC()), (Pairs{{0, 1}}));
    // Four terms add only two entries: first repeats, and zero already sits at 1.
    EXPECT_EQ(table.size(), before + 2);
    EXPECT_EQ(table[before], first);
    EXPECT_EQ(table[before + 1], second);
    // intern returns the existing position and does not append.
    EXPECT_EQ(table.intern(first), before);
}

TEST(LightConstraint, EvaluatesTermsInPlace) {
    // Entry 0 of the assignment is deliberately not one: constant terms must not read it.
    const std::vector<FieldT> values{FieldT(99), FieldT(3), FieldT(5), FieldT(7)};
    System system;
    LC a;
    a.add_term(Var(1), FieldT(2));
    a.add_term(Var(1), FieldT(10));
    a.add_term(Var(0), FieldT(4));
    LC b;
    b.add_term(Var(2));
    b.add_term(Var(3), -1L);
    system.add_constraint(Constraint(a, b, LC()));
    const auto& constraint = *system.constraints[0];
    EXPECT_EQ(constraint.getA().size(), 3u);  // the repeated index is kept
    // Variable 1 holds 3, so 2·3 + 10·3 + 4 = 40. Had the constant term read values[0] = 99, the
    // result would be 36 + 396 instead.
    EXPECT_EQ(dec(constraint.evaluateA(values)), "40");
    // B = x2 - x3 = 5 - 7.
    EXPECT_EQ(constraint.evaluateB(values), -FieldT(2));
    // An empty side evaluates to zero.
    EXPECT_EQ(constraint.evaluateC(values), FieldT::zero());
}

TEST(LightConstraint, SwapABTwiceRestores) {
    System system;
    system.add_constraint(Constraint(LC(Var(1)), LC(Var(2)) + LC(Var(3)), LC(Var(4))));
    auto& constraint = *system.constraints[0];
    // Captured before the swap so both sides can be checked after one swap and after two.
    const Pairs a = pairs(constraint.getA());
    const Pairs b = pairs(constraint.getB());
    constraint.swapAB();
    EXPECT_EQ(pairs(constraint.getA()), b);
    EXPECT_EQ(pairs(constraint.getB()), a);
    constraint.swapAB();
    EXPECT_EQ(pairs(constraint.getA()), a);
    EXPECT_EQ(pairs(constraint.getB()), b);
}

// A template board with two inputs (1, 2) and two own variables (3, 4), placed on a larger board.
class BorrowedConstraints : public ::testing::Test {
  protected:
    // Template constraint 0 is (3·x1 + 5 + k·x3 + x1)·(x2 - 2·x4) = x4. Constraint 1 is 0·x2 = x3
    // + 7.
    void SetUp() override {
        LC a;
        a.add_term(Var(1), FieldT(3));
        a.add_term(Var(0), FieldT(5));
        // A random coefficient takes its own table position, so this term is told apart from the
        // others by position.
        a.add_term(Var(3), FieldT::random_element());
        // A second x1 term with coefficient one is kept as a separate term, not merged with 3·x1.
        a.add_term(Var(1));
        LC b;
        b.add_term(Var(2));
        b.add_term(Var(4), -2L);
        master.add_constraint(Constraint(a, b, LC(Var(4))));
        master.add_constraint(Constraint(LC(0), LC(Var(2)), LC(Var(3)) + LC(FieldT(7))));
        // Twenty random values cover every translated index used here, up to 16.
        values.resize(20);
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = FieldT::random_element();
        }
    }

    // Gives typed access to the template's a and b members. The cast presumes the stored object is
    // an r1cs_constraint_light.
    const libsnark::r1cs_constraint_light<FieldT>& master_constraint(size_t i) const {
        return static_cast<const libsnark::r1cs_constraint_light<FieldT>&>(*master.constraints[i]);
    }

    System master;
    // Maps template 1 to 12 and 2 to 9. Own variables start at 15: 3 to 15 + 3 - 2 - 1 = 15, and 4
    // to 16.
    pelm_test::BlockTranslator translator{{12, 9}, 15};
    std::vector<FieldT> values;
};

TEST_F(BorrowedConstraints, ReadLikeOwnedCopiesOfTheTranslatedTerms) {
    for (size_t i = 0; i < master.constraints.size(); ++i) {
        // The instance holds pointers to the template and the translator, so both must outlive it.
        const libsnark::r1cs_constraint_light_instance<FieldT> instance(&master_constraint(i), &translator);
        // An owned constraint built from the instance's translated sides. Equal evaluations show
        // the instance reads like stored translated terms.
        const libsnark::r1cs_constraint_light<FieldT> owned(instance.getA(), instance.getB(),
                                                            instance.getC());
        EXPECT_EQ(instance.evaluateA(values), owned.evaluateA(values));
        EXPECT_EQ(instance.evaluateB(values), owned.evaluateB(values));
        EXPECT_EQ(instance.evaluateC(values), owned.evaluateC(values));
    }
    const libsnark::r1cs_constraint_light_instance<FieldT> first(&master_constraint(0), &translator);
    const Light master_a = master_constraint(0).a;
    // Only variable indices are translated: 0 stays 0, and each table position is the template's
    // own.
    const Pairs expected_a{{12, master_a[0].coeff_index},
                           {0, master_a[1].coeff_index},
                           {15, master_a[2].coeff_index},
                           {12, master_a[3].coeff_index}};
    EXPECT_EQ(pairs(first.getA()), expected_a);
    // x2 becomes 9 with coefficient one at position 0, and x4 becomes 16 with the position of -2.
    EXPECT_EQ(pairs(first.getB()), (Pairs{{9, 0}, {16, master_constraint(0).b[1].coeff_index}}));
    // By hand: A = 3·x12 + 5 + k·x15 + x12, B = x9 - 2·x16, C = x16.
    const FieldT k = Table::getInstance()[master_a[2].coeff_index];
    // x12 appears twice, with coefficients 3 and 1, which adds to 4.
    EXPECT_EQ(first.evaluateA(values), FieldT(4) * values[12] + FieldT(5) + k * values[15]);
    EXPECT_EQ(first.evaluateB(values), values[9] - FieldT(2) * values[16]);
    EXPECT_EQ(first.evaluateC(values), values[16]);
}

TEST_F(BorrowedConstraints, SwapABGoesToTheTranslator) {
    libsnark::r1cs_constraint_light_instance<FieldT> instance(&master_constraint(1), &translator);
    const Pairs a = pairs(instance.getA());
    // The instance passes swapAB to its translator, which only counts it, so the instance's A side
    // reads the same afterwards.
    instance.swapAB();
    EXPECT_EQ(translator.swaps, 1);
    EXPECT_EQ(pairs(instance.getA()), a);
}

// Two circuits are built at once with new and shared coefficients while a third is checked over and over.
TEST(ConstantStorage, ConcurrentBuildsAndChecksStayConsistent) {
    // Each building thread adds this many constraints, each with one fresh and one shared
    // coefficient.
    constexpr size_t kConstraints = 3000;
    // Both builders draw from these 200 values, so the same value can be interned from both
    // threads.
    std::vector<FieldT> shared(200);
    for (FieldT& x : shared) {
        x = FieldT::random_element();
    }

    libsnark::protoboard<FieldT> checked;
    libsnark::pb_variable_array<FieldT> xs;
    xs.allocate(checked, 64);
    for (size_t i = 0; i < xs.size(); ++i) {
        checked.val(xs[i]) = FieldT::random_element();
    }
    // Each constraint is (c·x_i)·x_{i+1} = (c·val(x_{i+1}))·x_i, which holds for the assigned
    // values. The checker re-evaluates these while the builders append to the table.
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const FieldT c = FieldT::random_element();
        LC product;
        product.add_term(xs[i], c * checked.val(xs[i + 1]));
        checked.constraint_system.add_constraint(Constraint(LC(xs[i]) * c, LC(xs[i + 1]), product));
    }

    System built[2];
    std::vector<FieldT> coefficients[2];
    auto build = [&](int which) {
        for (size_t i = 0; i < kConstraints; ++i) {
            const FieldT fresh = FieldT::random_element();
            // Because 7 and 200 share no factor, the first 200 steps of either thread reach every
            // shared value. The offset `which` makes the two threads reach each value at different
            // steps.
            const FieldT& common = shared[(i * 7 + which) % shared.size()];
            LC a;
            a.add_term(Var(1), fresh);
            a.add_term(Var(2), common);
            // LC(1) and LC(0) reuse table positions 0 and 1.
            built[which].add_constraint(Constraint(a, LC(1), LC(0)));
            // Records the coefficients in term order, two per constraint, to compare with the
            // table afterwards.
            coefficients[which].push_back(fresh);
            coefficients[which].push_back(common);
        }
    };
    std::atomic<bool> building{true};
    std::atomic<int> checks{0};
    std::atomic<bool> all_satisfied{true};
    std::thread checker([&] {
        // Requiring three checks keeps the checker working even if both builds finish before its
        // first pass.
        while (building.load() || checks.load() < 3) {
            if (!checked.constraint_system.is_satisfied(checked.values)) {
                all_satisfied.store(false);
            }
            checks.fetch_add(1);
        }
    });
    std::thread first(build, 0);
    std::thread second(build, 1);
    first.join();
    second.join();
    // Cleared only after both joins, so checks run for the whole build.
    building.store(false);
    checker.join();
    EXPECT_TRUE(all_satisfied.load());

    // Every position names its coefficient, and a coefficient interned by both threads has one position.
    const Table& table = Table::getInstance();
    // Keyed by decimal text, because a string gives the map an ordering. The first emplace for a
    // value records its position, and a later one returns that entry for comparison.
    std::map<std::string, uint32_t> position_of_shared;
    for (int which = 0; which < 2; ++which) {
        for (size_t i = 0; i < kConstraints; ++i) {
            const Light a = built[which].constraints[i]->getA();
            ASSERT_EQ(table[a[0].coeff_index], coefficients[which][2 * i]);
            ASSERT_EQ(table[a[1].coeff_index], coefficients[which][2 * i + 1]);
            const auto known =
                position_of_shared.emplace(dec(coefficients[which][2 * i + 1]), a[1].coeff_index);
            ASSERT_EQ(known.first->second, a[1].coeff_index);
        }
    }
    // 200 keys means every shared value was seen and, by the assert above, each kept one position.
    // This relies on the 200 random values being distinct.
    EXPECT_EQ(position_of_shared.size(), shared.size());
}

}  // namespace
