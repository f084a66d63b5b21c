/*
 * Checks the SHA-256 compression gadget and its message-schedule and round sub-gadgets on fixed
 * cases. CompressionBoard allocates the optional chaining bits, the 512 block bits and the 256
 * output bits, in that order, before building the gadget. It records the variable count in
 * between, so the gadget's own allocation can be measured, and fills the inputs only afterwards.
 * The tests compare outputs with the expected hex, pin exact variable and constraint counts and
 * variable indices, and show that flipped bits break the circuit. They also show that a non-bit
 * block value raises a witness error, and that a copied round writes the original variables.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/gadgets/sha256/digest_variable.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_compression_function_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_constants.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_default_iv.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_message_schedule_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_round_function_gadget.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/sha256_gadget/sha256_gadget_cases.hpp"
#include "tests/sha256_gadget/sha256_gadget_test_support.hpp"

namespace sha256_gadget_test {
namespace {

using Compression = libsnark::sha256_compression_function_gadget<FieldT>;
using Digest = libsnark::digest_variable<FieldT>;

// The standard SHA-256 initial hash value; a case starting from it uses the gadget's constant
// chaining value.
const std::string kInitialValueHex = "6a09e667bb67ae853c6ef372a54ff53a510e527f9b05688c1f83d9ab5be0cd19";

// One compression on a fresh board: the chaining value is the constant initial value when the case
// starts from it, else 256 variables holding the case's chaining bits.
struct CompressionBoard {
    Board pb;
    VarArray chaining_vars;
    VarArray block;
    size_t variables_before_gadget = 0;
    Digest output;
    // Members initialize in declaration order. pb, chaining_vars and block must exist before
    // output, whose initializer allocates through them. variables_before_gadget gets its 0 before
    // output's initializer overwrites it, and gadget is built last.
    Compression gadget;

    explicit CompressionBoard(const CompressionCase& c)
        : output(allocate_inputs(c)), gadget(pb, chaining(c), block, output, "") {
        // Input values are written only after construction; they do not change what is allocated.
        block.fill_with_bits(pb, hex_to_bits(c.block_hex));
        if (!chaining_vars.empty()) {
            chaining_vars.fill_with_bits(pb, hex_to_bits(c.chaining_hex));
        }
    }

  private:
    // Allocates the inputs in a fixed order, so the gadget's variables begin right after the
    // output digest.
    Digest allocate_inputs(const CompressionCase& c) {
        if (c.chaining_hex != kInitialValueHex) {
            chaining_vars.allocate(pb, 256);
        }
        block.allocate(pb, 512);
        Digest digest(pb, 256, "");
        // Taken after the digest is allocated, so the difference from the final count is the
        // gadget's alone.
        variables_before_gadget = pb.num_variables();
        return digest;
    }

    LcArray chaining(const CompressionCase& c) {
        // The initial value is made of constant terms and allocates no variables, as the DefaultIV
        // test checks.
        return c.chaining_hex == kInitialValueHex ? libsnark::SHA256_default_IV(pb) : LcArray(chaining_vars);
    }
};

TEST(CompressionGadget, OutputsMatchPythonAndHashlib) {
    for (const CompressionCase& c : kCompressionCases) {
        SCOPED_TRACE(c.block_hex);
        CompressionBoard board(c);
        board.gadget.generate_r1cs_constraints();
        board.gadget.generate_r1cs_witness();
        EXPECT_EQ(bits_to_hex(board.output.bits.get_bits(board.pb)), c.output_hex);
        EXPECT_TRUE(satisfied(board.pb));
    }
}

TEST(CompressionGadget, AddsExactlyItsVariablesAndConstraints) {
    CompressionBoard board(kCompressionCases[3]);
    EXPECT_EQ(board.pb.num_variables() - board.variables_before_gadget, 24792u);
    board.gadget.generate_r1cs_constraints();
    EXPECT_EQ(board.pb.constraint_system.constraints.size(), 27280u);
    // The words come first, then the schedule's first allocation; the rounds' next a and e follow the
    // schedule; the output words come last.
    EXPECT_EQ(board.gadget.words.front().index, board.variables_before_gadget + 1);
    EXPECT_EQ(board.gadget.schedule->small_sigma0[16].index, board.variables_before_gadget + 65);
    EXPECT_EQ(board.gadget.output_words.back().index + 8, board.pb.num_variables());
}

TEST(CompressionGadget, AnyFlippedBitBreaksTheCircuit) {
    // The flips below index chaining_vars, which is allocated only when the case does not start
    // from the initial value.
    CompressionBoard board(kCompressionCases[4]);
    board.gadget.generate_r1cs_constraints();
    board.gadget.generate_r1cs_witness();
    ASSERT_TRUE(satisfied(board.pb));
    struct Flip {
        const char* what;
        Var bit;
    };
    for (const Flip& f :
         {Flip{"output bit 0", board.output.bits[0]}, Flip{"output bit 255", board.output.bits[255]},
          Flip{"block bit 0", board.block[0]}, Flip{"block bit 300", board.block[300]},
          Flip{"block bit 511", board.block[511]}, Flip{"chaining bit 17", board.chaining_vars[17]},
          Flip{"chaining bit 255", board.chaining_vars[255]}}) {
        flip(board.pb, f.bit);
        EXPECT_FALSE(satisfied(board.pb)) << f.what;
        // Flipping the bit again restores the solved witness, so each flip is checked on its own.
        flip(board.pb, f.bit);
    }
    EXPECT_TRUE(satisfied(board.pb));
}

TEST(CompressionGadget, BlockValueThatIsNotABitIsAWitnessError) {
    CompressionBoard board(kCompressionCases[3]);
    board.gadget.generate_r1cs_constraints();
    // Set after the constraints are built, so witness generation is what has to catch the
    // non-boolean input.
    board.pb.val(board.block[40]) = FieldT(2);
    EXPECT_THROW(board.gadget.generate_r1cs_witness(), libsnark::WitnessError);
}

TEST(CompressionGadget, CopiedRoundWritesTheSameVariables) {
    CompressionBoard board(kCompressionCases[0]);
    board.gadget.generate_r1cs_constraints();
    board.gadget.generate_r1cs_witness();
    const std::vector<FieldT> solved = board.pb.values;

    // The copy is taken from the solved board, before every variable except the constant at index
    // 0 is zeroed.
    libsnark::sha256_round_function_gadget<FieldT> copy = board.gadget.rounds[10];
    for (size_t i = 1; i < board.pb.values.size(); ++i) {
        board.pb.values[i] = FieldT::zero();
    }
    board.block.fill_with_bits(board.pb, hex_to_bits(kCompressionCases[0].block_hex));
    // The schedule and rounds 0–9 are recomputed, so round 10's inputs are back in place before
    // the copy runs.
    board.gadget.schedule->generate_r1cs_witness();
    for (size_t round = 0; round < 10; ++round) {
        board.gadget.rounds[round].generate_r1cs_witness();
    }
    copy.generate_r1cs_witness();
    EXPECT_EQ(board.pb.val(copy.new_a_packed), solved[copy.new_a_packed.index]);
    EXPECT_EQ(board.pb.val(board.gadget.rounds[10].new_e_packed), solved[copy.new_e_packed.index]);
    // These reads go through the original round, so they pass only if the copy wrote the very same
    // variables.
    EXPECT_EQ(board.pb.val(board.gadget.rounds[10].ch), solved[copy.ch.index]);
}

TEST(DefaultIV, IsOneConstantTermPerBitWithItsValue) {
    Board pb;
    const LcArray iv = libsnark::SHA256_default_IV(pb);
    ASSERT_EQ(iv.size(), 256u);
    EXPECT_EQ(pb.num_variables(), 0u);
    const std::vector<bool> expected = hex_to_bits(kInitialValueHex);
    for (size_t i = 0; i < 256; ++i) {
        // Each bit is one term on variable 0, the constant one, with coefficient 0 or 1.
        ASSERT_EQ(iv[i].terms.size(), 1u) << i;
        EXPECT_EQ(iv[i].terms[0].index, 0u);
        const FieldT bit = expected[i] ? FieldT::one() : FieldT::zero();
        EXPECT_EQ(iv[i].terms[0].coeff, bit) << i;
        EXPECT_EQ(pb.lc_val(iv[i]), bit) << i;
    }
}

TEST(MessageScheduleAndRound, AllocateInTheirFixedOrderAndAddTheirConstraints) {
    Board pb;
    VarArray block, words;
    block.allocate(pb, 512);
    words.allocate(pb, 64);
    size_t before = pb.num_variables();
    libsnark::sha256_message_schedule_gadget<FieldT> schedule(pb, block, words, "");
    schedule.generate_r1cs_constraints();
    // Words 16..63 need expanding: 48 words × 152 variables = 7296, and each word's block is 1 + 1
    // + 32 + 29 + 32 + 22 + 1 + 32 + 2 = 152.
    EXPECT_EQ(pb.num_variables() - before, 7296u);
    EXPECT_EQ(pb.constraint_system.constraints.size(), 7408u);
    // Word 16 allocates its two sigmas, σ0's result bits and 29 intermediates, σ1's result bits and 22
    // intermediates, its sum, its 32 bits and 2 overflow bits, in that order.
    EXPECT_EQ(schedule.small_sigma0[16].index, before + 1);
    EXPECT_EQ(schedule.small_sigma1[16].index, before + 2);
    EXPECT_EQ(schedule.small_sigma0_gadgets[16]->result_bits[0].index, before + 3);
    EXPECT_EQ(schedule.small_sigma0_gadgets[16]->xor_gadgets[0]->x_xor_y.index, before + 35);
    EXPECT_EQ(schedule.small_sigma1_gadgets[16]->result_bits[0].index, before + 64);
    EXPECT_EQ(schedule.word_sums[16].index, before + 118);
    EXPECT_EQ(schedule.word_bits[16][0].index, before + 119);
    // Word 17 starts at +153, right after word 16's 152 variables.
    EXPECT_EQ(schedule.small_sigma0[17].index, before + 153);

    std::vector<VarArray> state(8);
    for (VarArray& word : state) {
        word.allocate(pb, 32);
    }
    VarArray new_a, new_e;
    new_a.allocate(pb, 32);
    new_e.allocate(pb, 32);
    before = pb.num_variables();
    const size_t constraints_before = pb.constraint_system.constraints.size();
    libsnark::sha256_round_function_gadget<FieldT> round(pb, state[0], state[1], state[2], state[3], state[4],
                                                         state[5], state[6], state[7], words[0],
                                                         libsnark::SHA256_K[0], new_a, new_e, "");
    round.generate_r1cs_constraints();
    // The sum of the two sigma variables, each sigma's 32 result bits and 32 intermediates, ch
    // with 32 bits, maj with 32 more, the packed d and h, two sums and two packed outputs comes to
    // 202. Two reducers with 3 extra bits each then bring the total to 208.
    EXPECT_EQ(pb.num_variables() - before, 208u);
    EXPECT_EQ(pb.constraint_system.constraints.size() - constraints_before, 306u);
    EXPECT_EQ(round.big_sigma0.index, before + 1);
    EXPECT_EQ(round.big_sigma1.index, before + 2);
    EXPECT_EQ(round.big_sigma0_gadget->result_bits[0].index, before + 3);
    EXPECT_EQ(round.big_sigma0_gadget->xor_gadgets[0]->x_xor_y.index, before + 35);
    EXPECT_EQ(round.big_sigma1_gadget->result_bits[0].index, before + 67);
    EXPECT_EQ(round.ch.index, before + 131);
    EXPECT_EQ(round.ch_gadget->result_bits[0].index, before + 132);
    EXPECT_EQ(round.maj.index, before + 164);
    EXPECT_EQ(round.d_packed.index, before + 197);
    EXPECT_EQ(round.h_packed.index, before + 198);
    EXPECT_EQ(round.new_a_sum.index, before + 199);
    EXPECT_EQ(round.new_e_sum.index, before + 200);
    EXPECT_EQ(round.new_a_packed.index, before + 201);
    EXPECT_EQ(round.new_e_packed.index, before + 202);
    // all_bits[32] is the first bit past the 32 result bits, which were allocated before the
    // round. Each reducer adds 3 such bits: +203..+205 for a and +206..+208 for e.
    EXPECT_EQ(round.new_a_reducer->all_bits[32].index, before + 203);
    EXPECT_EQ(round.new_e_reducer->all_bits[32].index, before + 206);
}

}  // namespace
}  // namespace sha256_gadget_test
