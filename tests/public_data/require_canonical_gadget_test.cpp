/*
 * Checks a gadget that takes the 256 bits of a packed root and refuses every bit pattern whose
 * integer value is r or more, so that each field value has exactly one accepted encoding.
 * RootBoard builds the root's packing and booleanity constraints first and records how many there
 * are. The canonical gadget's constraints follow, so packingSatisfied checks the packing on its
 * own while satisfied checks the whole board. The tests pin down the gadget's size, accept honest
 * witnesses, and reject hand-written aliases that the packing alone would still accept.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/require_canonical_gadget.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/public_data/public_data_cases.hpp"

namespace public_data_test {
namespace {

using circuit_gadgets_test::Board;
using pelm::FieldT;

// The field modulus r in decimal, parsed as a 256-bit integer so that its bits can be written even
// though r is not below r.
constexpr const char* kR = "21888242871839275222246405745257275088548364400416034343698204186575808495617";

// A 256-bit root as the block header holds it: packed with booleanity, then required canonical.
struct RootBoard : Board {
    pelm::DualVariableGadget root;
    size_t packingConstraints = 0;
    pelm::RequireCanonicalGadget canonical;

    RootBoard() : root(pb, 256, "root"), canonical(pb, root.bits, "canonical") {
        root.generate_r1cs_constraints(true);
        // Counted before the canonical gadget adds anything, so constraints [0,
        // packingConstraints) are exactly the root's own.
        packingConstraints = constraints();
        canonical.generate_r1cs_constraints();
    }

    // The packed value `packed` with `bits` written as its 256 bits, as a prover of its choice would.
    void write(const FieldT& packed, const libff::bigint<4>& bits) {
        pb.val(root.packed) = packed;
        for (size_t i = 0; i < 256; ++i) {
            pb.val(root.bits[i]) = bits.test_bit(i) ? FieldT::one() : FieldT::zero();
        }
        // Only the canonical gadget's witness is recomputed; the root's bits stay as written, so a
        // non-canonical pattern reaches the constraints.
        canonical.generate_r1cs_witness();
    }

    bool packingSatisfied() const {
        for (size_t i = 0; i < packingConstraints; ++i) {
            const auto& c = *pb.constraint_system.constraints[i];
            // An R1CS constraint holds when A·B equals C over the board's current values.
            if (c.evaluateA(pb.values) * c.evaluateB(pb.values) != c.evaluateC(pb.values)) {
                return false;
            }
        }
        return true;
    }
};

TEST(RequireCanonicalGadget, Allocates99VariablesAndAdds153Constraints) {
    Board board;
    pelm::DualVariableGadget root(board.pb, 256, "");
    const size_t variables = board.variables();
    pelm::RequireCanonicalGadget canonical(board.pb, root.bits, "");
    canonical.generate_r1cs_constraints();
    EXPECT_EQ(board.variables() - variables, 99u);
    EXPECT_EQ(board.constraints(), 153u);
    // A 256-bit input has 256 − 254 = 2 bits above the field's 254, and these are the bits
    // required to be zero. The exact-width board below therefore ends with one constraint fewer.
    EXPECT_EQ(canonical.high.size(), 2u);

    // Exactly 254 bits: nothing above them to require zero.
    Board exact;
    const pelm::VariableArrayT bits = exact.inputs(std::vector<long>(254, 0));
    pelm::RequireCanonicalGadget field(exact.pb, bits, "");
    field.generate_r1cs_constraints();
    EXPECT_EQ(exact.constraints(), 152u);
}

TEST(RequireCanonicalGadget, TheWitnessOfEveryFieldValueSatisfies) {
    RootBoard board;
    for (const FieldT& value :
         {FieldT::zero(), FieldT::one(), FieldT(5), -FieldT::one(), FieldT::random_element()}) {
        SCOPED_TRACE(circuit_gadgets_test::dec(value));
        board.root.generate_r1cs_witness(board.pb, value);
        board.canonical.generate_r1cs_witness();
        EXPECT_TRUE(board.satisfied());
        // as_bigint gives the representative below r, which is the only bit pattern the gadget
        // accepts.
        board.write(value, value.as_bigint());
        EXPECT_TRUE(board.satisfied()) << "the canonical bits, written by hand";
    }
}

TEST(RequireCanonicalGadget, RefusesEveryOtherNumberOfTheSameValue) {
    RootBoard board;
    for (const char* alias : kRootAliases) {
        SCOPED_TRACE(alias);
        const libff::bigint<4> bits(alias);
        // The packing constraint sums bits·2^i modulo r, so it holds for any alias whose value
        // reduces to the same packed value.
        const FieldT packed(bits);  // reduced modulo r
        board.write(packed, bits);
        EXPECT_TRUE(board.packingSatisfied()) << "the packing alone takes it";
        EXPECT_FALSE(board.satisfied());
    }
    // r itself, one above r − 1, is the smallest alias of 0.
    board.write(FieldT::zero(), libff::bigint<4>(kR));
    EXPECT_TRUE(board.packingSatisfied());
    EXPECT_FALSE(board.satisfied());
}

TEST(RequireCanonicalGadgetDeathTest, FewerThan254BitsStopTheProcess) {
    Board board;
    const pelm::VariableArrayT bits = board.inputs(std::vector<long>(253, 0));
    // The constructor asserts on too narrow an input, which kills the process; the parentheses are
    // escaped because the matcher is a regex.
    EXPECT_DEATH(pelm::RequireCanonicalGadget(board.pb, bits, ""), "bits.size\\(\\) >= FieldT::num_bits");
}

}  // namespace
}  // namespace public_data_test
