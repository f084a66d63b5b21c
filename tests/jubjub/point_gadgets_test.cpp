/*
 * Pins down the exact variable layout and constraint terms of the Jubjub point gadgets, then
 * checks their witnesses against the tabulated cases. Each test allocates its inputs first with
 * input(), so they take indexes from 1 up, index 0 being the constant one, and each gadget's own
 * variables follow. expect_every_change_detected checks that every variable a gadget allocates is
 * bound by its constraints. Tests on bad inputs name the one constraint index that must fail,
 * which depends on the order in which the gadgets add constraints.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/jubjub/conditional_point.hpp"
#include "ethsnarks/src/jubjub/is_on_curve.hpp"
#include "ethsnarks/src/jubjub/not_low_order.hpp"
#include "ethsnarks/src/jubjub/point_adder.hpp"
#include "ethsnarks/src/jubjub/point_doubler.hpp"
#include "ethsnarks/src/jubjub/point_validator.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/jubjub/jubjub_cases.hpp"
#include "tests/jubjub/jubjub_test_support.hpp"

namespace {

using namespace jubjub_test;
using ethsnarks::jubjub::ConditionalPoint;
using ethsnarks::jubjub::IsOnCurve;
using ethsnarks::jubjub::NotLowOrder;
using ethsnarks::jubjub::PointAdder;
using ethsnarks::jubjub::PointDoubler;
using ethsnarks::jubjub::PointValidator;
using pelm_test::term;
using pelm_test::Term;
using pelm_test::terms_of;
using Terms = std::vector<Term>;

// One rank-1 constraint A·B = C, each side as a list of (index, coefficient) terms.
struct ExpectedConstraint {
    Terms a;
    Terms b;
    Terms c;
};

void expect_constraints(const ProtoboardT& pb, const std::vector<ExpectedConstraint>& expected) {
    const auto& constraints = pb.constraint_system.constraints;
    // Asserting the count first keeps the indexing below within range.
    ASSERT_EQ(constraints.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(terms_of(constraints[i]->getA()), expected[i].a);
        EXPECT_EQ(terms_of(constraints[i]->getB()), expected[i].b);
        EXPECT_EQ(terms_of(constraints[i]->getC()), expected[i].c);
    }
}

TEST(PointAdderTest, VariablesAndConstraintsInTheirOrder) {
    const FieldT one = FieldT::one();
    ProtoboardT pb;
    const VariableT x1 = input(pb, FieldT(0)), y1 = input(pb, FieldT(0)), x2 = input(pb, FieldT(0)),
                    y2 = input(pb, FieldT(0));
    PointAdder adder(pb, block_params(), x1, y1, x2, y2, "");
    adder.generate_r1cs_constraints();
    // Inputs x1, y1, x2, y2 sit at 1-4, and the adder allocates 5-11. Zero values suffice because
    // only the structure is compared.
    EXPECT_EQ(pb.num_variables(), 4u + 7u);
    EXPECT_EQ(adder.result_x().index, 10u);
    EXPECT_EQ(adder.result_y().index, 11u);
    const FieldT& a = block_params().a;
    const FieldT& d = block_params().d;
    // In order: 5 = x1·y2, 6 = y1·x2, 7 = y1·y2, 8 = x1·x2, 9 = 7·8 = x1·x2·y1·y2. Then x3·(1 +
    // d·9) = x1·y2 + y1·x2 and y3·(1 − d·9) = y1·y2 − a·x1·x2, which are the affine twisted
    // Edwards addition formulas.
    expect_constraints(pb, {
                               {{term(1, one)}, {term(4, one)}, {term(5, one)}},
                               {{term(2, one)}, {term(3, one)}, {term(6, one)}},
                               {{term(2, one)}, {term(4, one)}, {term(7, one)}},
                               {{term(1, one)}, {term(3, one)}, {term(8, one)}},
                               {{term(7, one)}, {term(8, one)}, {term(9, one)}},
                               {{term(10, one)}, {term(0, one), term(9, d)}, {term(5, one), term(6, one)}},
                               {{term(11, one)}, {term(0, one), term(9, -d)}, {term(7, one), term(8, -a)}},
                           });
}

TEST(PointAdderTest, SumsMatchAffineFormulasAndEveryValueIsBound) {
    for (const auto& c : jubjub_cases::kSums) {
        SCOPED_TRACE(c.p.x);
        ProtoboardT pb;
        const VariableT x1 = input(pb, F(c.p.x)), y1 = input(pb, F(c.p.y)), x2 = input(pb, F(c.q.x)),
                        y2 = input(pb, F(c.q.y));
        PointAdder adder(pb, block_params(), x1, y1, x2, y2, "");
        adder.generate_r1cs_constraints();
        adder.generate_r1cs_witness();
        expect_point(pb.val(adder.result_x()), pb.val(adder.result_y()), c.sum);
        // Variables 5-11 are exactly the ones the adder allocated.
        expect_every_change_detected(pb, 5, 11);
    }
}

TEST(PointAdderTest, ZeroDenominatorsLeaveTheConstraintUnsatisfied) {
    const FieldT one = FieldT::one();
    // Off the curve d·x1·x2·y1·y2 = ±1 is possible: (1, 1) + (∓1/d, 1).
    const FieldT inv_d = block_params().d.inverse();
    struct Case {
        FieldT x2;
        size_t failing;
    };
    // With x1 = y1 = y2 = 1, the product x1·x2·y1·y2 is x2. For x2 = −1/d, 1 + d·x2 = 0, so
    // constraint 5 (the x3 equation) cannot hold. For x2 = 1/d, 1 − d·x2 = 0, so only constraint 6
    // fails. Witness generation still completes in both cases.
    for (const Case& c : {Case{-inv_d, 5}, Case{inv_d, 6}}) {
        ProtoboardT pb;
        const VariableT x1 = input(pb, one), y1 = input(pb, one), x2 = input(pb, c.x2), y2 = input(pb, one);
        PointAdder adder(pb, block_params(), x1, y1, x2, y2, "");
        adder.generate_r1cs_constraints();
        adder.generate_r1cs_witness();
        EXPECT_EQ(failing_constraints(pb), std::vector<size_t>{c.failing});
    }
}

TEST(PointDoublerTest, VariablesAndConstraintsInTheirOrder) {
    const FieldT one = FieldT::one();
    ProtoboardT pb;
    const VariableT x = input(pb, FieldT(0)), y = input(pb, FieldT(0));
    PointDoubler doubler(pb, block_params(), x, y, "");
    doubler.generate_r1cs_constraints();
    // Inputs x, y are at 1 and 2, and the doubler allocates 3-8.
    EXPECT_EQ(pb.num_variables(), 2u + 6u);
    EXPECT_EQ(doubler.result_x().index, 7u);
    EXPECT_EQ(doubler.result_y().index, 8u);
    const FieldT& a = block_params().a;
    const FieldT& d = block_params().d;
    // 3 = x², 4 = y², 5 = d·x²·y², 6 = 2·x·y. Then x3·(1 + 5) = 6, and y3·(5 − 1) = a·x² − y²,
    // which gives y3 = (y² − a·x²)/(1 − d·x²·y²).
    expect_constraints(pb, {
                               {{term(1, one)}, {term(1, one)}, {term(3, one)}},
                               {{term(2, one)}, {term(2, one)}, {term(4, one)}},
                               {{term(3, d)}, {term(4, one)}, {term(5, one)}},
                               {{term(1, FieldT(2))}, {term(2, one)}, {term(6, one)}},
                               {{term(0, one), term(5, one)}, {term(7, one)}, {term(6, one)}},
                               {{term(0, -one), term(5, one)}, {term(8, one)}, {term(3, a), term(4, -one)}},
                           });
}

TEST(PointDoublerTest, DoublesMatchAffineFormulasAndTheAdder) {
    for (const auto& c : jubjub_cases::kDoubles) {
        SCOPED_TRACE(c.p.x);
        ProtoboardT pb;
        const VariableT x = input(pb, F(c.p.x)), y = input(pb, F(c.p.y));
        PointDoubler doubler(pb, block_params(), x, y, "");
        doubler.generate_r1cs_constraints();
        doubler.generate_r1cs_witness();
        expect_point(pb.val(doubler.result_x()), pb.val(doubler.result_y()), c.twice);
        // Variables 3-8 belong to the doubler.
        expect_every_change_detected(pb, 3, 8);

        // An adder given the same point twice, on the same board, must agree with the doubler and
        // leave the board satisfied.
        PointAdder adder(pb, block_params(), x, y, x, y, "");
        adder.generate_r1cs_constraints();
        adder.generate_r1cs_witness();
        expect_point(pb.val(adder.result_x()), pb.val(adder.result_y()), c.twice);
        EXPECT_TRUE(satisfied(pb));
    }
}

TEST(ConditionalPointTest, VariablesAndConstraintsInTheirOrder) {
    const FieldT one = FieldT::one();
    ProtoboardT pb;
    const VariableT x = input(pb, FieldT(0)), y = input(pb, FieldT(0)), bit = input(pb, FieldT(0));
    ConditionalPoint conditional(pb, x, y, bit, "");
    conditional.generate_r1cs_constraints();
    // Inputs x, y and the selector are at 1-3, and the gadget adds result_x at 4 and result_y at
    // 5.
    EXPECT_EQ(pb.num_variables(), 3u + 2u);
    EXPECT_EQ(conditional.result_x().index, 4u);
    EXPECT_EQ(conditional.result_y().index, 5u);
    // result_x = x·bit, and y·bit = result_y + bit − 1, so bit 0 gives (0, 1) and bit 1 gives (x,
    // y). Neither constraint requires the selector to be 0 or 1.
    expect_constraints(pb, {
                               {{term(1, one)}, {term(3, one)}, {term(4, one)}},
                               {{term(2, one)}, {term(3, one)}, {term(0, -one), term(3, one), term(5, one)}},
                           });
}

TEST(ConditionalPointTest, SelectsThePointOrTheIdentity) {
    for (const auto& c : jubjub_cases::kSums) {
        for (const long bit : {0L, 1L}) {
            SCOPED_TRACE(c.sum.x);
            ProtoboardT pb;
            const VariableT x = input(pb, F(c.sum.x)), y = input(pb, F(c.sum.y)), b = input(pb, FieldT(bit));
            ConditionalPoint conditional(pb, x, y, b, "");
            conditional.generate_r1cs_constraints();
            conditional.generate_r1cs_witness();
            expect_point(pb.val(conditional.result_x()), pb.val(conditional.result_y()),
                         bit == 1 ? c.sum : jubjub_cases::Point{"0", "1"});
            expect_every_change_detected(pb, 4, 5);
        }
    }
}

TEST(ConditionalPointTest, NonBitSelectorCompletesUnsatisfied) {
    ProtoboardT pb;
    const VariableT x = input(pb, F(jubjub_cases::kBase.x)), y = input(pb, F(jubjub_cases::kBase.y)),
                    b = input(pb, FieldT(2));
    ConditionalPoint conditional(pb, x, y, b, "");
    conditional.generate_r1cs_constraints();
    conditional.generate_r1cs_witness();
    // With the selector 2, the test expects the witness to fail only the y constraint, index 1.
    EXPECT_EQ(failing_constraints(pb), std::vector<size_t>{1});
}

TEST(IsOnCurveTest, CurveEquation) {
    struct Case {
        jubjub_cases::Point p;
        bool on_curve;
    };
    std::vector<Case> cases{{jubjub_cases::kBase, true}, {{"0", "0"}, false}, {{"3", "5"}, false}};
    for (const auto& c : jubjub_cases::kLowOrder) {
        cases.push_back({c.p, true});
    }
    for (const auto& c : jubjub_cases::kFromY) {
        cases.push_back({c.point, true});
        // Pairing the found x with the starting y stays on the curve only when no attempt failed,
        // since then the found y is the starting y.
        cases.push_back({{c.point.x, c.y}, c.attempts_failed == 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.x);
        ProtoboardT pb;
        const VariableT x = input(pb, F(c.p.x)), y = input(pb, F(c.p.y));
        IsOnCurve gadget(pb, block_params(), x, y, "");
        gadget.generate_r1cs_constraints();
        gadget.generate_r1cs_witness();
        EXPECT_EQ(pb.num_variables(), 2u + 2u);
        ASSERT_EQ(pb.constraint_system.constraints.size(), 3u);
        // The curve equation is constraint 2, after xx = x² and yy = y², so an off-curve point
        // fails there alone.
        EXPECT_EQ(failing_constraints(pb), c.on_curve ? std::vector<size_t>{} : std::vector<size_t>{2});
        if (c.on_curve) {
            expect_every_change_detected(pb, 3, 4);
        }
    }
}

TEST(IsOnCurveTest, EquationTerms) {
    const FieldT one = FieldT::one();
    ProtoboardT pb;
    const VariableT x = input(pb, FieldT(0)), y = input(pb, FieldT(0));
    IsOnCurve gadget(pb, block_params(), x, y, "");
    gadget.generate_r1cs_constraints();
    const auto& constraint = pb.constraint_system.constraints.at(2);
    EXPECT_EQ(terms_of(constraint->getA()), (Terms{term(3, block_params().d)}));
    EXPECT_EQ(terms_of(constraint->getB()), (Terms{term(4, one)}));
    // d·x²·y² = −1 + a·x² + y², which is a·x² + y² = 1 + d·x²·y².
    EXPECT_EQ(terms_of(constraint->getC()), (Terms{term(0, -one), term(3, block_params().a), term(4, one)}));
}

TEST(NotLowOrderTest, RejectsEveryPointOfOrderDividingEight) {
    for (const auto& c : jubjub_cases::kLowOrder) {
        SCOPED_TRACE(c.order);
        ProtoboardT pb;
        const VariableT x = input(pb, F(c.p.x)), y = input(pb, F(c.p.y));
        NotLowOrder not_low(pb, block_params(), x, y, "");
        not_low.generate_r1cs_constraints();
        not_low.generate_r1cs_witness();
        // For points of order dividing eight, the flag that 8·P has nonzero x is zero, so the last
        // constraint, 21, fails.
        EXPECT_EQ(pb.val(not_low.x8_nonzero.result()), FieldT::zero());
        EXPECT_EQ(failing_constraints(pb), std::vector<size_t>{21});

        ProtoboardT pb2;
        const VariableT x2 = input(pb2, F(c.p.x)), y2 = input(pb2, F(c.p.y));
        PointValidator validator(pb2, block_params(), x2, y2, "");
        validator.generate_r1cs_constraints();
        validator.generate_r1cs_witness();
        // The validator puts its three on-curve constraints first, which moves the same constraint
        // to 24.
        EXPECT_EQ(failing_constraints(pb2), std::vector<size_t>{24});
    }
}

TEST(NotLowOrderTest, AcceptsPointsOfLargeOrder) {
    std::vector<jubjub_cases::Point> points{jubjub_cases::kBase};
    for (const auto& c : jubjub_cases::kMultiples) {
        points.push_back(c.p);
    }
    for (const auto& p : points) {
        SCOPED_TRACE(p.x);
        ProtoboardT pb;
        const VariableT x = input(pb, F(p.x)), y = input(pb, F(p.y));
        NotLowOrder not_low(pb, block_params(), x, y, "");
        not_low.generate_r1cs_constraints();
        not_low.generate_r1cs_witness();
        // The gadget allocates 20 variables (3-22) and adds 22 constraints, all bound.
        EXPECT_EQ(pb.num_variables(), 2u + 20u);
        EXPECT_EQ(pb.constraint_system.constraints.size(), 22u);
        expect_every_change_detected(pb, 3, 22);
    }
}

TEST(PointValidatorTest, OnCurveFirstInConstraintsLastInVariables) {
    const FieldT one = FieldT::one();
    ProtoboardT pb;
    const VariableT x = input(pb, F(jubjub_cases::kBase.x)), y = input(pb, F(jubjub_cases::kBase.y));
    PointValidator validator(pb, block_params(), x, y, "");
    validator.generate_r1cs_constraints();
    validator.generate_r1cs_witness();
    // The on-curve constraints come first (0-2), but its xx and yy are allocated after
    // not-low-order's variables 3-22, so they take 23 and 24. Constraint 3 is the first
    // not-low-order constraint, writing p2.xx at index 3.
    EXPECT_EQ(pb.num_variables(), 2u + 22u);
    ASSERT_EQ(pb.constraint_system.constraints.size(), 25u);
    EXPECT_EQ(validator.not_low_order.p2.xx.index, 3u);
    EXPECT_EQ(validator.not_low_order.p8.y3.index, 20u);
    EXPECT_EQ(validator.on_curve.xx.index, 23u);
    EXPECT_EQ(validator.on_curve.yy.index, 24u);
    const auto& constraints = pb.constraint_system.constraints;
    EXPECT_EQ(terms_of(constraints[0]->getC()), (Terms{term(23, one)}));
    EXPECT_EQ(terms_of(constraints[1]->getC()), (Terms{term(24, one)}));
    EXPECT_EQ(terms_of(constraints[2]->getB()), (Terms{term(24, one)}));
    EXPECT_EQ(terms_of(constraints[3]->getC()), (Terms{term(3, one)}));
    expect_every_change_detected(pb, 3, 24);
}

TEST(PointValidatorTest, RejectsPointsOffTheCurve) {
    ProtoboardT pb;
    const VariableT x = input(pb, FieldT(3)), y = input(pb, FieldT(5));
    PointValidator validator(pb, block_params(), x, y, "");
    validator.generate_r1cs_constraints();
    validator.generate_r1cs_witness();
    // (3, 5) is off the curve, yet only the curve equation fails; the not-low-order constraints
    // still hold for it.
    EXPECT_EQ(failing_constraints(pb), std::vector<size_t>{2});
}

}  // namespace
