/*
 * Checks lookup_1bit_gadget and lookup_2bit_gadget. Each allocates its result variable at
 * construction and adds one constraint that interpolates a constant table by its selector bits.
 * The witness copies the selected entry and throws libsnark::WitnessError if a selector is not 0
 * or 1. Wrong table or bit counts abort through assertions.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/lookup_1bit.hpp"
#include "ethsnarks/src/gadgets/lookup_2bit.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableArrayT;
using ethsnarks::VariableT;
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

TEST(Lookup1Bit, SelectsByTheBit) {
    ProtoboardT pb;
    VariableT bit;
    bit.allocate(pb);
    // The constraint is (5 + (9 − 5)·bit) · 1 = result, so bit 0 gives 5 and bit 1 gives 9.
    ethsnarks::lookup_1bit_gadget lookup(pb, {F(5), F(9)}, bit, "");
    // The result is allocated in the constructor, before any constraints exist.
    EXPECT_EQ(pb.num_variables(), 2u);
    EXPECT_EQ(lookup.result().index, 2u);
    lookup.generate_r1cs_constraints();
    ASSERT_EQ(pb.constraint_system.constraints.size(), 1u);
    const auto& constraint = *pb.constraint_system.constraints[0];
    EXPECT_EQ(terms_of(constraint.getA()), (Terms{term(0, F(5)), term(1, F(4))}));
    EXPECT_EQ(terms_of(constraint.getB()), (Terms{term(0, F(1))}));
    EXPECT_EQ(terms_of(constraint.getC()), (Terms{term(2, F(1))}));

    for (const long b : {0L, 1L}) {
        pb.val(bit) = F(b);
        lookup.generate_r1cs_witness();
        EXPECT_EQ(pb.val(lookup.result()), b == 0 ? F(5) : F(9));
        EXPECT_TRUE(satisfied(pb));
    }
    // 6 is neither entry, so the constraint fails.
    pb.val(lookup.result()) = F(6);
    EXPECT_FALSE(satisfied(pb));

    // 2 is not a bit, so witness generation throws instead of computing 5 + 4·2.
    pb.val(bit) = F(2);
    EXPECT_THROW(lookup.generate_r1cs_witness(), libsnark::WitnessError);
}

// Entries that differ by 0 still leave a zero-coefficient term on the bit.
TEST(Lookup1Bit, EqualEntriesKeepAZeroTermOnTheBit) {
    ProtoboardT pb;
    VariableT bit;
    bit.allocate(pb);
    ethsnarks::lookup_1bit_gadget lookup(pb, {F(1), F(1)}, bit, "");
    lookup.generate_r1cs_constraints();
    EXPECT_EQ(terms_of(pb.constraint_system.constraints[0]->getA()), (Terms{term(0, F(1)), term(1, F(0))}));
}

// The table index is b0 + 2·b1. The constraint is b0 · ((t1 − t0) + (t3 − t2 − t1 + t0)·b1) =
// result − t0 − (t2 − t0)·b1. For b0 = 1, b1 = 1 this gives t0 + (t2 − t0) + (t1 − t0) + (t3 − t2
// − t1 + t0) = t3.
TEST(Lookup2Bit, SelectsByTwoBits) {
    ProtoboardT pb;
    VariableArrayT bits;
    bits.allocate(pb, 2);
    const std::vector<FieldT> table{FieldT::random_element(), FieldT::random_element(),
                                    FieldT::random_element(), FieldT::random_element()};
    ethsnarks::lookup_2bit_gadget lookup(pb, table, bits, "");
    // Two bits plus the result; no other variables are allocated.
    EXPECT_EQ(pb.num_variables(), 3u);
    lookup.generate_r1cs_constraints();
    EXPECT_EQ(pb.constraint_system.constraints.size(), 1u);
    // By this point the gadget has taken two linear-combination slots on the board.
    EXPECT_EQ(pb.next_free_lc, 2u);
    EXPECT_EQ(pb.lc_values.size(), 2u);
    const auto& constraint = *pb.constraint_system.constraints[0];
    EXPECT_EQ(terms_of(constraint.getA()),
              (Terms{term(0, table[1] - table[0]), term(2, table[3] - table[2] - table[1] + table[0])}));
    EXPECT_EQ(terms_of(constraint.getB()), (Terms{term(1, F(1))}));
    EXPECT_EQ(terms_of(constraint.getC()),
              (Terms{term(0, -table[0]), term(2, table[0] - table[2]), term(3, F(1))}));

    for (int i = 0; i < 4; ++i) {
        pb.val(bits[0]) = F(i & 1);
        pb.val(bits[1]) = F(i >> 1);
        lookup.generate_r1cs_witness();
        EXPECT_EQ(pb.val(lookup.result()), table[i]) << i;
        EXPECT_TRUE(satisfied(pb)) << i;
        // The next table entry is substituted as a wrong result.
        pb.val(lookup.result()) = table[(i + 1) % 4];
        EXPECT_FALSE(satisfied(pb)) << i;
    }

    // A non-boolean high bit makes witness generation throw.
    pb.val(bits[1]) = F(2);
    EXPECT_THROW(lookup.generate_r1cs_witness(), libsnark::WitnessError);
}

// The assertion texts are matched as regexes, with parentheses escaped. The 1-bit table needs
// exactly 2 entries and the 2-bit table exactly 4, selected by exactly 2 bits.
TEST(LookupDeathTest, WrongTableSizesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProtoboardT pb;
    VariableArrayT bits;
    bits.allocate(pb, 2);
    EXPECT_DEATH(ethsnarks::lookup_1bit_gadget(pb, {F(1), F(2), F(3)}, bits[0], ""),
                 "in_constants.size\\(\\) == 2");
    EXPECT_DEATH(ethsnarks::lookup_2bit_gadget(pb, {F(1), F(2), F(3)}, bits, ""),
                 "in_constants.size\\(\\) == 4");
    VariableArrayT three = bits;
    // Appending bits[0] again gives three selector bits while the table stays at 4 entries.
    three.push_back(bits[0]);
    EXPECT_DEATH(ethsnarks::lookup_2bit_gadget(pb, {F(1), F(2), F(3), F(4)}, three, ""),
                 "bits.size\\(\\) == 2");
}

}  // namespace
