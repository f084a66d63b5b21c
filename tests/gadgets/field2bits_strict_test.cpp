/*
 * Checks field2bits_strict, which splits one field variable into 254 bits and rejects the second
 * decomposition y + r that exists for small y. The fixture allocates the input at index 1 and then
 * the gadget and its constraints. Variables follow: 254 result bits, 253 chain products, 254
 * lookup results and 99 prefix flags, 860 in all. Constraints follow: one packing, 254 booleanity,
 * 254 lookup, 253 chain and 152 comparison, 914 in all. write_decomposition sets hand-made
 * witnesses, including aliases. original_layout_satisfied checks only the first 762 constraints,
 * which accept an alias that the comparison constraints then reject.
 */
#include <gmp.h>

#include <cstddef>
#include <string>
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
    // pb is declared before input and gadget, so members initialise in the order board, input,
    // gadget; make_input needs an already-built board.
    Field2BitsStrict() : input(make_input(pb)), gadget(pb, input, "") { gadget.generate_r1cs_constraints(); }

    static VariableT make_input(ProtoboardT& board) {
        VariableT v;
        v.allocate(board);
        return v;
    }

    // Checks all 914 constraints against the current values.
    bool satisfied() const { return pb.constraint_system.is_satisfied(pb.values); }

    ProtoboardT pb;
    VariableT input;
    ethsnarks::field2bits_strict gadget;
};

TEST_F(Field2BitsStrict, Allocates860VariablesAndAdds914ConstraintsInOrder) {
    EXPECT_EQ(pb.num_variables(), 1u + 860u);
    ASSERT_EQ(pb.constraint_system.constraints.size(), 914u);
    for (uint32_t i = 0; i < 254; ++i) {
        // Result bits sit at 2–255 and lookup results at 509–762.
        ASSERT_EQ(gadget.result()[i].index, 2 + i);
        ASSERT_EQ(gadget.lookups[i].result().index, 2 + 254 + 253 + i);
    }
    for (uint32_t j = 0; j < 253; ++j) {
        // chain[j] sits at 256 + j, between the bits and the lookups.
        ASSERT_EQ(gadget.chain[j].index, 2 + 254 + j);
    }

    // r − 1 has 100 one bits (tools/gen_gadget_cases.py): those lookups are constantly 1.
    int constant_tables = 0;
    for (const auto& lookup : gadget.lookups) {
        // A lookup's table is {c0, c1}; c1 is always 1, and c0 is 1 exactly where r − 1 has a one
        // bit.
        constant_tables += lookup.c[0] == F(1) ? 1 : 0;
        EXPECT_EQ(lookup.c[1], F(1));
    }
    EXPECT_EQ(constant_tables, 100);

    const auto& constraints = pb.constraint_system.constraints;
    // Packing constraint: one times the weighted bit sum equals the input at index 1.
    EXPECT_EQ(terms_of(constraints[0]->getA()), (Terms{term(0, F(1))}));
    EXPECT_EQ(terms_of(constraints[0]->getB()).size(), 254u);
    EXPECT_EQ(terms_of(constraints[0]->getC()), (Terms{term(1, F(1))}));
    EXPECT_EQ(terms_of(constraints[254]->getA()), (Terms{term(255, F(1))}));  // booleanity of bit 253
    // r − 1 is a multiple of 2^28: the first lookup's table is {0, 1}.
    EXPECT_EQ(terms_of(constraints[255]->getA()), (Terms{term(0, F(0)), term(2, F(1))}));
    // C is lookup 0's result at index 509.
    EXPECT_EQ(terms_of(constraints[255]->getC()), (Terms{term(509, F(1))}));
    // Indexes of the top two lookup results, which form the first chain product.
    const uint32_t l252 = 509 + 252;
    const uint32_t l253 = 509 + 253;
    // chain[252] = lookup252 · lookup253; later constraints multiply downward.
    EXPECT_EQ(terms_of(constraints[509]->getA()), (Terms{term(l252, F(1))}));
    EXPECT_EQ(terms_of(constraints[509]->getB()), (Terms{term(l253, F(1))}));
    EXPECT_EQ(terms_of(constraints[509]->getC()), (Terms{term(2 + 254 + 252, F(1))}));
    // The last chain constraint: lookup 0 · chain[1] = chain[0], so chain[0] is the product of all
    // 254 lookups.
    EXPECT_EQ(terms_of(constraints[761]->getA()), (Terms{term(509, F(1))}));
    EXPECT_EQ(terms_of(constraints[761]->getB()), (Terms{term(2 + 254 + 1, F(1))}));
    EXPECT_EQ(terms_of(constraints[761]->getC()), (Terms{term(2 + 254, F(1))}));
}

TEST_F(Field2BitsStrict, WitnessSatisfiesEveryInput) {
    libff::bigint<4> top;
    // data[3] holds bits 192–255, and shifting by 61 sets bit 253.
    top.data[3] = uint64_t(1) << 61;  // 2^253
    const std::vector<FieldT> inputs{F(0), F(1), -F(1), F(12345), FieldT(top), FieldT::random_element()};
    for (const FieldT& x : inputs) {
        pb.val(input) = x;
        gadget.generate_r1cs_witness();
        // The bits must pack back to x and match its canonical binary form bit for bit.
        EXPECT_EQ(gadget.result().get_field_element_from_bits(pb), x);
        EXPECT_TRUE(satisfied());
        const auto bits = x.as_bigint();
        for (size_t i = 0; i < 254; ++i) {
            ASSERT_EQ(pb.val(gadget.result()[i]), bits.test_bit(i) ? F(1) : F(0));
        }
    }

    pb.val(input) = F(0);
    gadget.generate_r1cs_witness();
    // For both 0 and r − 1 the chain product comes out 0.
    EXPECT_EQ(pb.val(gadget.chain[0]), F(0));
    pb.val(input) = -F(1);
    gadget.generate_r1cs_witness();
    EXPECT_EQ(pb.val(gadget.chain[0]), F(0));
    pb.val(input) = F(1);
    gadget.generate_r1cs_witness();
    EXPECT_TRUE(satisfied());
    // Setting bit 1 changes the packed sum from 1 to 3, which breaks the packing constraint.
    pb.val(gadget.result()[1]) = F(1);
    EXPECT_FALSE(satisfied());
}

// tools/gen_gadget_cases.py: r − 1 begins 1100000110 and ends with the bits 1111 then 28 zeros; below
// its top bit it has 99 one bits and 53 runs of zeros.
TEST_F(Field2BitsStrict, ComparesWithRMinusOneAfterTheOriginalLayout) {
    // Maps a bit position to its variable index.
    const auto bit = [&](size_t i) { return gadget.result()[i].index; };
    // One prefix flag per one bit of r − 1 below its top bit.
    ASSERT_EQ(gadget.below_r.prefix_equal.size(), 99u);
    for (uint32_t k = 0; k < 99; ++k) {
        ASSERT_EQ(gadget.below_r.prefix_equal[k].index, 2 + 761 + k);
    }
    const auto& constraints = pb.constraint_system.constraints;
    ASSERT_EQ(constraints.size(), 914u);
    const uint32_t p0 = gadget.below_r.prefix_equal[0].index;
    // r − 1 starts with 11, so the first flag is bit253 · bit252.
    EXPECT_EQ(terms_of(constraints[762]->getA()), (Terms{term(bit(253), F(1))}));
    EXPECT_EQ(terms_of(constraints[762]->getB()), (Terms{term(bit(252), F(1))}));
    EXPECT_EQ(terms_of(constraints[762]->getC()), (Terms{term(p0, F(1))}));
    EXPECT_EQ(terms_of(constraints[763]->getA()), (Terms{term(p0, F(1))}));
    Terms run;
    for (size_t i = 251; i >= 247; --i) {
        run.push_back(term(bit(i), F(1)));
    }
    // Zero run at bits 251–247: while the prefix is equal, these bits must sum to zero. Being
    // boolean, each must then be 0.
    EXPECT_EQ(terms_of(constraints[763]->getB()), run);
    EXPECT_EQ(terms_of(constraints[763]->getC()), (Terms{term(0, F(0))}));
    EXPECT_EQ(terms_of(constraints[764]->getA()), (Terms{term(p0, F(1))}));
    EXPECT_EQ(terms_of(constraints[764]->getB()), (Terms{term(bit(246), F(1))}));
    // The next one bit of r − 1, bit 246, extends the equal prefix to the second flag.
    EXPECT_EQ(terms_of(constraints[764]->getC()), (Terms{term(p0 + 1, F(1))}));
    EXPECT_EQ(terms_of(constraints[913]->getA()), (Terms{term(gadget.below_r.prefix_equal[98].index, F(1))}));
    // The final run is r − 1's 28 trailing zeros, bits 27 down to 0.
    EXPECT_EQ(terms_of(constraints[913]->getB()).size(), 28u);
    EXPECT_EQ(terms_of(constraints[913]->getB()).back(), term(bit(0), F(1)));
}

// The field modulus r in decimal.
constexpr const char* kR = "21888242871839275222246405745257275088548364400416034343698204186575808495617";
// 2^254 − r: every y below it also packs from the 254 bits of y + r.
constexpr const char* kAliasBound =
    "7059779437489773633646340506914701874769131765994106666166191815402473914367";

// The 254 bits of the integer `value` (which may be r or more) written as the witness, with every other
// variable computed from them as the gadget's own witness would: the lookups, the chain and the prefix
// comparison with r − 1.
void write_decomposition(ProtoboardT& pb, const ethsnarks::field2bits_strict& gadget, const mpz_t value) {
    mpz_t r_minus_1;
    mpz_init_set_str(r_minus_1, kR, 10);
    mpz_sub_ui(r_minus_1, r_minus_1, 1);
    for (size_t i = 0; i < 254; ++i) {
        pb.val(gadget.result()[i]) = F(mpz_tstbit(value, i));
        // This mirrors the lookup tables: the result is 1 where r − 1 has a one bit, and the
        // value's bit otherwise.
        pb.val(gadget.lookups[i].result()) = mpz_tstbit(r_minus_1, i) ? F(1) : F(mpz_tstbit(value, i));
    }
    pb.val(gadget.chain[252]) = pb.val(gadget.lookups[252].result()) * pb.val(gadget.lookups[253].result());
    // j runs from 251 down to 0.
    for (size_t j = 252; j-- > 0;) {
        pb.val(gadget.chain[j]) = pb.val(gadget.chain[j + 1]) * pb.val(gadget.lookups[j].result());
    }
    // r − 1's top bit is one, so the equal prefix starts as the value's bit 253.
    FieldT equal_above = F(mpz_tstbit(value, 253));
    size_t next = 0;
    // Each one bit of r − 1 below the top multiplies in the value's bit there and fills the next
    // flag. Zero bits of r − 1 fill no flag.
    for (size_t i = 253; i-- > 0;) {
        if (mpz_tstbit(r_minus_1, i)) {
            equal_above *= F(mpz_tstbit(value, i));
            pb.val(gadget.below_r.prefix_equal[next++]) = equal_above;
        }
    }
    // The walk must fill all 99 flags.
    ASSERT_EQ(next, 99u);
    mpz_clear(r_minus_1);
}

// Checks constraints 0–761 only: packing, booleanity, lookups and chain, without the 152
// comparison constraints.
bool original_layout_satisfied(const ProtoboardT& pb) {
    for (size_t i = 0; i < 762; ++i) {
        const auto& constraint = *pb.constraint_system.constraints[i];
        // The product A · B must equal C, computed in the field.
        if (constraint.evaluateA(pb.values) * constraint.evaluateB(pb.values) !=
            constraint.evaluateC(pb.values)) {
            return false;
        }
    }
    return true;
}

TEST_F(Field2BitsStrict, OnlyTheCanonicalBitsOfAValueSatisfy) {
    mpz_t bound, y, alias;
    mpz_inits(bound, y, alias, nullptr);
    mpz_set_str(bound, kAliasBound, 10);
    libff::bigint<4> top;
    top.data[3] = uint64_t(1) << 61;  // 2^253
    // The largest value y with y + r < 2^254, so its alias still fits in 254 bits.
    const FieldT last_alias = FieldT(libff::bigint<4>(kAliasBound)) - F(1);
    const std::vector<FieldT> values{F(0),
                                     F(1),
                                     F(12345),
                                     FieldT(top) - F(1),
                                     FieldT(top),
                                     last_alias,
                                     last_alias + F(1),
                                     -F(1),
                                     FieldT::random_element()};
    for (const FieldT& value : values) {
        SCOPED_TRACE(pelm_test::dec(value));
        pb.val(input) = value;
        gadget.generate_r1cs_witness();
        EXPECT_TRUE(satisfied());
        value.as_bigint().to_mpz(y);
        write_decomposition(pb, gadget, y);
        EXPECT_TRUE(satisfied()) << "the canonical bits, written by hand";
        // From the bound upward, y + r needs a 255th bit, so there is no alias to try.
        if (mpz_cmp(y, bound) >= 0) {
            continue;
        }
        mpz_set_str(alias, kR, 10);
        mpz_add(alias, alias, y);
        // The alias bits pack to y + r ≡ y mod r.
        write_decomposition(pb, gadget, alias);
        EXPECT_TRUE(original_layout_satisfied(pb)) << "y + r packs to y as well";
        EXPECT_FALSE(satisfied());
    }
    mpz_clears(bound, y, alias, nullptr);
}

// For r − 1 every prefix flag is 1, since each one bit of r − 1 matches itself. For 0 the top bit
// is 0, so every flag is 0.
TEST_F(Field2BitsStrict, TheEdgesZeroAndRMinusOne) {
    pb.val(input) = -F(1);
    gadget.generate_r1cs_witness();
    EXPECT_TRUE(satisfied());
    for (const VariableT& equal : gadget.below_r.prefix_equal) {
        ASSERT_EQ(pb.val(equal), F(1));
    }
    // r packs to 0 as well, one above r − 1.
    mpz_t r;
    mpz_init_set_str(r, kR, 10);
    pb.val(input) = F(0);
    gadget.generate_r1cs_witness();
    EXPECT_TRUE(satisfied());
    for (const VariableT& equal : gadget.below_r.prefix_equal) {
        ASSERT_EQ(pb.val(equal), F(0));
    }
    // r differs from r − 1 only in bit 0, because r − 1 ends in 28 zeros. Every flag is therefore
    // 1, and the final run sums to 1, so 1 · 1 ≠ 0.
    write_decomposition(pb, gadget, r);
    EXPECT_TRUE(original_layout_satisfied(pb));
    EXPECT_FALSE(satisfied());
    mpz_clear(r);
}

// Copying the gadget allocates nothing, and the copy refers to the same bit variables.
TEST_F(Field2BitsStrict, CopyNamesTheSameVariables) {
    const size_t before = pb.num_variables();
    const ethsnarks::field2bits_strict copy(gadget);
    EXPECT_EQ(pb.num_variables(), before);
    for (size_t i = 0; i < 254; ++i) {
        ASSERT_EQ(copy.result()[i].index, gadget.result()[i].index);
    }
}

}  // namespace
