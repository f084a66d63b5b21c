/*
 * Tests LtFieldGadget, which decides a < b for the canonical integers of two field elements. Each
 * input is decomposed into 254 bits checked against r. The low 127 bits and the high 127 bits are
 * packed separately, the halves are compared with two 127-bit comparisons, and the result is
 * selected from those. LtBoard builds one gadget over two inputs, so each case only rewrites the
 * inputs and reads the result. Results are checked against fixed cases around 2^127 and r − 1, and
 * against GMP's comparison of random elements.
 */
#include <gmp.h>

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math/lt_field_gadget.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace circuit_gadgets_test {
namespace {

// a < b for the canonical integers, through GMP.
bool canonical_less(const FieldT& a, const FieldT& b) {
    // Each element's canonical integer is copied into a GMP integer. The two are compared, then
    // both are freed.
    mpz_t x, y;
    mpz_inits(x, y, nullptr);
    a.as_bigint().to_mpz(x);
    b.as_bigint().to_mpz(y);
    const bool less = mpz_cmp(x, y) < 0;
    mpz_clears(x, y, nullptr);
    return less;
}

// An LtFieldGadget of two inputs on a fresh board, constrained.
struct LtBoard : Board {
    VariableT a;
    VariableT b;
    pelm::LtFieldGadget gadget;

    // Both inputs start at 0. Constraints are generated once, and every call to less reuses them.
    LtBoard() : a(input(F(0))), b(input(F(0))), gadget(pb, a, b, "") { gadget.generate_r1cs_constraints(); }

    // Every call also expects the witness to satisfy every constraint, not only to give the right
    // result.
    FieldT less(const FieldT& x, const FieldT& y) {
        pb.val(a) = x;
        pb.val(b) = y;
        gadget.generate_r1cs_witness();
        EXPECT_TRUE(satisfied());
        return value(gadget.result());
    }
};

TEST(LtFieldGadget, Sizes) {
    LtBoard board;
    // Two strict decompositions (860 each), four packed halves, two 127-bit comparisons, the selection.
    EXPECT_EQ(board.variables(), 2u + 2 * 860 + 4 + 2 * (127 + 8) + 1);
    EXPECT_EQ(board.constraints(), 2u * 914 + 4 + 2 * (127 + 12) + 2);
    // Index 0 is the constant one and the inputs are at 1 and 2, so A's low half comes after A's
    // 860 decomposition variables, at 3 + 860.
    EXPECT_EQ(board.gadget.Alo.packed.index, 3u + 2 * 860);
    // The high half runs from bit 127 to bit 253, so each half holds 127 of the 254 bits.
    EXPECT_EQ(board.gadget.Ahi.bits[0].index, board.gadget.Abits.result()[127].index);
    EXPECT_EQ(board.gadget.Bhi.bits[126].index, board.gadget.Bbits.result()[253].index);

    // A copy names the same variables and allocates nothing.
    const size_t before = board.variables();
    const pelm::LtFieldGadget copy(board.gadget);
    EXPECT_EQ(board.variables(), before);
    EXPECT_EQ(copy.result().index, board.gadget.result().index);
    EXPECT_EQ(copy.Abits.below_r.prefix_equal[98].index, board.gadget.Abits.below_r.prefix_equal[98].index);
    EXPECT_EQ(copy.leqHi.comparison.pack_diff, board.gadget.leqHi.comparison.pack_diff);
}

TEST(LtFieldGadget, OrdersCanonicalValuesOverTheWholeField) {
    LtBoard board;
    const FieldT r_minus_1 = -F(1);
    const FieldT two_127 = F(2) ^ 127ul;
    struct Case {
        FieldT a, b;
        long less;
    };
    // Cases straddle 2^127, where the halves split, and include r − 1, the largest canonical
    // value. Equal inputs give 0.
    for (const Case& c : {Case{r_minus_1, F(0), 0}, Case{F(0), r_minus_1, 1}, Case{F(5), F(5), 0},
                          Case{r_minus_1, r_minus_1, 0}, Case{two_127 + F(3), two_127 + F(4), 1},
                          Case{two_127 + F(4), two_127 + F(3), 0}, Case{two_127 - F(1), two_127, 1},
                          Case{two_127, two_127 - F(1), 0}, Case{r_minus_1 - F(1), r_minus_1, 1}}) {
        SCOPED_TRACE(dec(c.a) + " < " + dec(c.b));
        EXPECT_EQ(board.less(c.a, c.b), F(c.less));
    }
    for (int i = 0; i < 16; ++i) {
        const FieldT x = FieldT::random_element();
        const FieldT y = FieldT::random_element();
        SCOPED_TRACE(dec(x) + " < " + dec(y));
        EXPECT_EQ(board.less(x, y), F(canonical_less(x, y)));
        EXPECT_EQ(board.less(y, x), F(canonical_less(y, x)));
    }
}

TEST(LtFieldGadget, AChangedResultIsRejected) {
    LtBoard board;
    // 3 < 2^200 holds, so forcing the result to 0 must break the system.
    EXPECT_EQ(board.less(F(3), F(2) ^ 200ul), F(1));
    board.pb.val(board.gadget.result()) = F(0);
    EXPECT_FALSE(board.satisfied());
}

}  // namespace
}  // namespace circuit_gadgets_test
