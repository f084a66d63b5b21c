#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/field2bits_strict.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableT;
using pelm_test::term;
using pelm_test::Term;
using pelm_test::terms_of;
using Terms = std::vector<Term>;

FieldT F(long x) {
    return FieldT(x);
}

class Field2BitsStrict : public ::testing::Test {
  protected:
    Field2BitsStrict() : input(make_input(pb)), gadget(pb, input, "") { gadget.generate_r1cs_constraints(); }

    static VariableT make_input(ProtoboardT& board) {
        VariableT v;
        v.allocate(board);
        return v;
    }

    bool satisfied() const { return pb.constraint_system.is_satisfied(pb.values); }

    ProtoboardT pb;
    VariableT input;
    ethsnarks::field2bits_strict gadget;
};

TEST_F(Field2BitsStrict, Allocates761VariablesAndAdds762ConstraintsInOrder) {
    EXPECT_EQ(pb.num_variables(), 1u + 761u);
    ASSERT_EQ(pb.constraint_system.constraints.size(), 762u);
    for (uint32_t i = 0; i < 254; ++i) {
        ASSERT_EQ(gadget.result()[i].index, 2 + i);
        ASSERT_EQ(gadget.lookups[i].result().index, 2 + 254 + 253 + i);
    }
    for (uint32_t j = 0; j < 253; ++j) {
        ASSERT_EQ(gadget.chain[j].index, 2 + 254 + j);
    }

    // r − 1 has 100 one bits (tools/gen_gadget_cases.py): those lookups are constantly 1.
    int constant_tables = 0;
    for (const auto& lookup : gadget.lookups) {
        constant_tables += lookup.c[0] == F(1) ? 1 : 0;
        EXPECT_EQ(lookup.c[1], F(1));
    }
    EXPECT_EQ(constant_tables, 100);

    const auto& constraints = pb.constraint_system.constraints;
    EXPECT_EQ(terms_of(constraints[0]->getA()), (Terms{term(0, F(1))}));
    EXPECT_EQ(terms_of(constraints[0]->getB()).size(), 254u);
    EXPECT_EQ(terms_of(constraints[0]->getC()), (Terms{term(1, F(1))}));
    EXPECT_EQ(terms_of(constraints[254]->getA()), (Terms{term(255, F(1))}));  // booleanity of bit 253
    // r − 1 is a multiple of 2^28: the first lookup's table is {0, 1}.
    EXPECT_EQ(terms_of(constraints[255]->getA()), (Terms{term(0, F(0)), term(2, F(1))}));
    EXPECT_EQ(terms_of(constraints[255]->getC()), (Terms{term(509, F(1))}));
    const uint32_t l252 = 509 + 252;
    const uint32_t l253 = 509 + 253;
    EXPECT_EQ(terms_of(constraints[509]->getA()), (Terms{term(l252, F(1))}));
    EXPECT_EQ(terms_of(constraints[509]->getB()), (Terms{term(l253, F(1))}));
    EXPECT_EQ(terms_of(constraints[509]->getC()), (Terms{term(2 + 254 + 252, F(1))}));
    EXPECT_EQ(terms_of(constraints[761]->getA()), (Terms{term(509, F(1))}));
    EXPECT_EQ(terms_of(constraints[761]->getB()), (Terms{term(2 + 254 + 1, F(1))}));
    EXPECT_EQ(terms_of(constraints[761]->getC()), (Terms{term(2 + 254, F(1))}));
}

TEST_F(Field2BitsStrict, WitnessSatisfiesEveryInput) {
    libff::bigint<4> top;
    top.data[3] = uint64_t(1) << 61;  // 2^253
    const std::vector<FieldT> inputs{F(0), F(1), -F(1), F(12345), FieldT(top), FieldT::random_element()};
    for (const FieldT& x : inputs) {
        pb.val(input) = x;
        gadget.generate_r1cs_witness();
        EXPECT_EQ(gadget.result().get_field_element_from_bits(pb), x);
        EXPECT_TRUE(satisfied());
        const auto bits = x.as_bigint();
        for (size_t i = 0; i < 254; ++i) {
            ASSERT_EQ(pb.val(gadget.result()[i]), bits.test_bit(i) ? F(1) : F(0));
        }
    }

    pb.val(input) = F(0);
    gadget.generate_r1cs_witness();
    EXPECT_EQ(pb.val(gadget.chain[0]), F(0));
    pb.val(input) = -F(1);
    gadget.generate_r1cs_witness();
    EXPECT_EQ(pb.val(gadget.chain[0]), F(0));
    pb.val(input) = F(1);
    gadget.generate_r1cs_witness();
    EXPECT_TRUE(satisfied());
    pb.val(gadget.result()[1]) = F(1);
    EXPECT_FALSE(satisfied());
}

TEST_F(Field2BitsStrict, CopyNamesTheSameVariables) {
    const size_t before = pb.num_variables();
    const ethsnarks::field2bits_strict copy(gadget);
    EXPECT_EQ(pb.num_variables(), before);
    for (size_t i = 0; i < 254; ++i) {
        ASSERT_EQ(copy.result()[i].index, gadget.result()[i].index);
    }
}

}  // namespace
