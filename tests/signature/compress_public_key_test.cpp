/*
 * Tests the public-key compression gadget on a board whose curve constants come first. It checks
 * the gadget's sizes and variable layout, its output against model cases, that the sign does not
 * depend on which square root the witness takes, which constraint fails for keys with no valid
 * point, and that a failed witness leaves the board reusable. CompressBoard adds the key inputs
 * and the gadget's constraints once; compress() then writes a key and generates the witness, so
 * one board serves many keys.
 */
#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/compress_public_key.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "ethsnarks/src/mpz_holder.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/signature/signature_test_support.hpp"

namespace signature_test {
namespace {

constexpr size_t kCompressVariables = 2874;
constexpr size_t kCompressConstraints = 3053;
// yBits' strict decomposition comes last; x × 1 = xExpected just before it.
constexpr size_t kRequireXConstraint = kCompressConstraints - 914 - 1;

// The key inputs x and y, then one compression gadget, constrained.
struct CompressBoard : ConstantsBoard {
    const VariableT x = input(pb, FieldT::zero());
    const VariableT y = input(pb, FieldT::zero());
    // Recorded after the inputs, so the variable offsets below count from the gadget's first
    // variable.
    const uint32_t first = pb.next_free_var;
    pelm::CompressPublicKey gadget{pb, params, constants, x, y, ""};

    CompressBoard() { gadget.generate_r1cs_constraints(); }

    void compress(const EdwardsPoint& key) {
        pb.val(x) = key.x;
        pb.val(y) = key.y;
        gadget.generate_r1cs_witness();
    }

    // The 256-bit compressed key in decimal: y's bits, the constant zero, the sign bit.
    std::string compressed() const {
        // Bits 0..253 come from the result bits that are one, bit 254 from the zero constant's
        // value and bit 255 from the sign.
        ethsnarks::mpz_holder value;
        const VariableArrayT& bits = gadget.result();
        for (size_t i = 0; i < bits.size(); ++i) {
            if (pb.val(bits[i]) == FieldT::one()) {
                mpz_setbit(value.value, i);
            }
        }
        if (pb.val(constants.zero) == FieldT::one()) {
            mpz_setbit(value.value, 254);
        }
        if (pb.val(gadget.sign()) == FieldT::one()) {
            mpz_setbit(value.value, 255);
        }
        // mpz_sizeinbase can exceed the digit count by one, so the buffer has room for that, a
        // sign and the terminator; returning through c_str() drops the unused tail.
        std::string text(mpz_sizeinbase(value.value, 10) + 2, '\0');
        mpz_get_str(&text[0], 10, value.value);
        return text.c_str();
    }
};

// The result's 254 bits start 860 variables before the gadget's end, at offset 2014.
TEST(CompressPublicKey, SizesAndLayout) {
    CompressBoard board;
    EXPECT_EQ(board.pb.next_free_var - board.first, kCompressVariables);
    EXPECT_EQ(board.pb.constraint_system.constraints.size() - board.firstConstraint, kCompressConstraints);
    EXPECT_EQ(board.gadget.ySquared.index, board.first);
    EXPECT_EQ(board.gadget.root.index, board.first + 5);
    EXPECT_EQ(board.gadget.negRoot.result().index, board.first + 6);
    EXPECT_EQ(board.gadget.result().size(), 254u);
    EXPECT_EQ(board.gadget.result().front().index, board.first + kCompressVariables - 860);
}

TEST(CompressPublicKey, CompressesAsTheIndependentModel) {
    CompressBoard board;
    for (const signature_cases::Compressed& c : signature_cases::kCompressed) {
        SCOPED_TRACE(std::string("(") + c.key.x + ", " + c.key.y + ")");
        board.compress(point(c.key));
        // An empty list means every constraint added after the constants holds.
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
        EXPECT_EQ(board.pb.val(board.gadget.sign()), FieldT(c.sign));
        EXPECT_EQ(board.compressed(), c.compressed);
    }
}

// The witness takes whichever root the field's square root gives; the other one yields the same sign.
TEST(CompressPublicKey, EitherSquareRootGivesTheSameSign) {
    // For two keys, root is negated and the witnesses of the sub-gadgets computed from it are
    // regenerated in this order; the rest of the first witness stays.
    CompressBoard board;
    for (const size_t i : {0, 1}) {
        const signature_cases::Compressed& c = signature_cases::kCompressed[i];
        board.compress(point(c.key));
        pelm::CompressPublicKey& g = board.gadget;
        board.pb.val(g.root) = -board.pb.val(g.root);
        g.negRoot.generate_r1cs_witness();
        g.rootIsSmaller.generate_r1cs_witness();
        g.absRoot.generate_r1cs_witness();
        g.negAbsRoot.generate_r1cs_witness();
        g.isNegative.generate_r1cs_witness();
        g.xCandidate.generate_r1cs_witness();
        g.yIsZero.generate_r1cs_witness();
        g.xExpected.generate_r1cs_witness();
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
        EXPECT_EQ(board.pb.val(g.sign()), FieldT(c.sign));
    }
}

// Two y-zero keys from the cases, the base point with x + 1, and x = 0 with the base y. The
// witness is still produced, and only the x × 1 = xExpected constraint fails.
TEST(CompressPublicKey, RejectsPointsWithYZeroAndXOfAnotherPoint) {
    const Params params = pelm::makeJubjubParams();
    std::vector<EdwardsPoint> keys{point(signature_cases::kYZero[0]), point(signature_cases::kYZero[1])};
    keys.emplace_back(params.base_x + FieldT::one(), params.base_y);
    keys.emplace_back(FieldT::zero(), params.base_y);
    CompressBoard board;
    for (const EdwardsPoint& key : keys) {
        SCOPED_TRACE(dec(key.x) + ", " + dec(key.y));
        board.compress(key);
        EXPECT_EQ(board.failing(), std::vector<size_t>{kRequireXConstraint});
    }
}

TEST(CompressPublicKey, AYWithoutPointFailsTheWitnessAndLeavesTheGadgetUsable) {
    // The first compress throws partway through the witness; the second, with a valid key, must
    // overwrite everything left behind and satisfy all constraints.
    CompressBoard board;
    try {
        board.compress(EdwardsPoint(FieldT::one(), F(signature_cases::kYWithoutPoint)));
        ADD_FAILURE() << "no witness error";
    } catch (const libsnark::WitnessError& error) {
        EXPECT_EQ(std::string(error.what()), "public key: no curve point has the y coordinate of the key");
    }
    board.compress(point(signature_cases::kCompressed[2].key));
    EXPECT_EQ(board.failing(), std::vector<size_t>{});
    EXPECT_EQ(board.compressed(), signature_cases::kCompressed[2].compressed);
}

}  // namespace
}  // namespace signature_test
