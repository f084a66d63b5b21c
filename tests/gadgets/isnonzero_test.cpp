/*
 * Checks IsNonZero, which allocates a result Y at index 2 and a helper M at index 3 after the
 * input x at index 1, and adds three constraints. Y · (1 − Y) = 0 keeps Y boolean. x · (1 − Y) = 0
 * forces Y to 1 when x is non-zero. The third constraint has M on B and Y on C. The witness sets M
 * to the inverse of x, or 0 for x = 0, and Y to match. Flipping Y then breaks a constraint.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableT;
using pelm_test::dec;
using pelm_test::term;
using pelm_test::Term;
using pelm_test::terms_of;
using Terms = std::vector<Term>;

FieldT F(long x) {
    return FieldT(x);
}

bool satisfied(const ProtoboardT& pb) {
    return pb.constraint_system.is_satisfied(pb.values);
}

class IsNonZeroTest : public ::testing::Test {
  protected:
    IsNonZeroTest() : x(make_input(pb)), gadget(pb, x, "") { gadget.generate_r1cs_constraints(); }

    static VariableT make_input(ProtoboardT& board) {
        VariableT v;
        v.allocate(board);
        return v;
    }

    ProtoboardT pb;
    VariableT x;
    ethsnarks::IsNonZero gadget;
};

TEST_F(IsNonZeroTest, AllocatesTwoVariablesAndThreeConstraints) {
    EXPECT_EQ(pb.num_variables(), 3u);
    EXPECT_EQ(gadget.result().index, 2u);
    EXPECT_EQ(gadget.M.index, 3u);
    const auto& constraints = pb.constraint_system.constraints;
    ASSERT_EQ(constraints.size(), 3u);
    // The linear combination 1 − Y: the constant at index 0 minus the variable at index 2.
    const Terms one_minus_y{term(0, F(1)), term(2, -F(1))};
    EXPECT_EQ(terms_of(constraints[0]->getA()), (Terms{term(2, F(1))}));
    EXPECT_EQ(terms_of(constraints[0]->getB()), one_minus_y);
    EXPECT_EQ(terms_of(constraints[0]->getC()), (Terms{term(0, F(0))}));
    EXPECT_EQ(terms_of(constraints[1]->getA()), (Terms{term(1, F(1))}));
    EXPECT_EQ(terms_of(constraints[1]->getB()), one_minus_y);
    EXPECT_EQ(terms_of(constraints[2]->getB()), (Terms{term(3, F(1))}));
    EXPECT_EQ(terms_of(constraints[2]->getC()), (Terms{term(2, F(1))}));
}

TEST_F(IsNonZeroTest, WitnessAndTampering) {
    struct Case {
        FieldT x;
        int y;
        std::string m;
    };
    // (r + 1) / 2 from tools/gen_gadget_cases.py.
    const std::vector<Case> cases{
        {F(0), 0, "0"},
        {F(1), 1, "1"},
        {F(2), 1, "10944121435919637611123202872628637544274182200208017171849102093287904247809"},
        {-F(1), 1, dec(-F(1))},
    };
    for (const Case& c : cases) {
        pb.val(x) = c.x;
        gadget.generate_r1cs_witness();
        EXPECT_EQ(pb.val(gadget.result()), F(c.y));
        EXPECT_EQ(dec(pb.val(gadget.M)), c.m);
        EXPECT_TRUE(satisfied(pb));
        // Flipping Y with M and x unchanged must fail one of the three constraints.
        pb.val(gadget.Y) = F(1 - c.y);
        EXPECT_FALSE(satisfied(pb));
    }
    const FieldT random = FieldT::random_element();
    pb.val(x) = random;
    gadget.generate_r1cs_witness();
    // For a random non-zero x, M is its inverse.
    EXPECT_EQ(pb.val(gadget.M) * random, F(1));
}

}  // namespace
