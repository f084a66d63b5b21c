/*
 * Checks the multi-block SHA-256 gadget against golden digests, its padding layout, its variable
 * and constraint counts, the order in which it allocates variables, and its refusal of bad input.
 * ManyBoard allocates the message variables, builds the gadget over them and adds its constraints.
 * Each test then generates the witness itself, or leaves it out when only indices matter, and
 * reads the gadget's blocks, digests and compressions. The size checks express every count through
 * the block number from expected_blocks.
 */
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/sha256_many.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/sha256_gadget/sha256_gadget_cases.hpp"
#include "tests/sha256_gadget/sha256_gadget_test_support.hpp"
#include "tests/utils/log_capture.hpp"

namespace sha256_gadget_test {
namespace {

using pelm::SHA256ManyGadgetT;

// A message of `bits` input variables (values from `values` when given) hashed by the gadget, whose
// constraints are added.
struct ManyBoard {
    // Declaration order is initialization order: pb must exist before input is allocated on it,
    // and input before the gadget, so the message takes variables 1..bits and the gadget's own
    // variables follow.
    Board pb;
    VarArray input;
    SHA256ManyGadgetT gadget;

    // An empty values leaves the input variables at their default values, for tests that only look
    // at layout; the witness is never generated here.
    ManyBoard(size_t bits, const std::vector<bool>& values)
        : input(allocate(pb, bits, values)), gadget(pb, input, ".hasher") {
        gadget.generate_r1cs_constraints();
    }

    // The last block's digest is the digest of the whole message; its bits are read in gadget
    // order and rendered with the first bit most significant.
    std::string digest_hex() const { return bits_to_hex(gadget.digests.back().bits.get_bits(pb)); }

  private:
    // Static so it can run in the member initializer list, before the gadget member is built.
    static VarArray allocate(Board& pb, size_t bits, const std::vector<bool>& values) {
        VarArray input;
        input.allocate(pb, bits);
        if (!values.empty()) {
            input.fill_with_bits(pb, values);
        }
        return input;
    }
};

// The message bits plus the single 1 bit and the 64-bit length, rounded up to whole 512-bit
// blocks: 440 bits gives (440 + 576) / 512 = 1 block, and 448 bits gives (448 + 576) / 512 = 2.
size_t expected_blocks(size_t bits) {
    return (bits + 65 + 511) / 512;
}

TEST(SHA256ManyGadget, DigestsMatchHashlibAcrossBlockBoundaries) {
    for (const DigestCase& c : kDigestCases) {
        SCOPED_TRACE(std::to_string(c.message_bytes) + " bytes");
        const size_t bits = 8 * c.message_bytes;
        ManyBoard board(bits, message_bits(c.message_bytes));
        board.gadget.generate_r1cs_witness();
        EXPECT_EQ(board.digest_hex(), c.digest_hex);
        EXPECT_TRUE(satisfied(board.pb));

        const size_t blocks = expected_blocks(bits);
        EXPECT_EQ(board.gadget.block_count, blocks);
        EXPECT_EQ(board.gadget.padded_length, 512 * blocks);
        // Equivalently, one constraint per padding variable plus 27536 per block; for 1 byte that
        // is 28048 − 8 = 28040.
        EXPECT_EQ(board.pb.constraint_system.constraints.size(), 28048 * blocks - bits);
        // The message variables, the 512·blocks − bits padding variables, then 25048 per block,
        // which the allocation test splits into a 256-bit digest and 24792 compression variables.
        EXPECT_EQ(board.pb.num_variables(), bits + (512 * blocks - bits) + 25048 * blocks);
    }
}

// 440 bits is the longest byte-aligned message whose padding fits one block (440 + 65 = 505), and
// 448 is the shortest that needs two. All-ones messages keep the padding's zeros easy to tell from
// the message.
TEST(SHA256ManyGadget, PaddingLayoutAndSizes) {
    struct Case {
        size_t bits;
        size_t blocks;
        size_t constraints;
    };
    for (const Case& c : {Case{440, 1, 27608}, Case{448, 2, 55648}, Case{4960, 10, 275520}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        ManyBoard board(c.bits, std::vector<bool>(c.bits, true));
        board.gadget.generate_r1cs_witness();
        EXPECT_TRUE(satisfied(board.pb));
        EXPECT_EQ(board.gadget.block_count, c.blocks);
        EXPECT_EQ(board.pb.constraint_system.constraints.size(), c.constraints);

        std::vector<bool> padded;
        for (const VarArray& block : board.gadget.blocks) {
            const std::vector<bool> bits = block.get_bits(board.pb);
            padded.insert(padded.end(), bits.begin(), bits.end());
        }
        ASSERT_EQ(padded.size(), 512 * c.blocks);
        std::vector<bool> expected(c.bits, true);
        expected.push_back(true);
        // Fills the zero padding up to where the 64-bit length starts.
        expected.resize(512 * c.blocks - 64, false);
        // The length in bits, most significant bit first.
        for (int j = 63; j >= 0; --j) {
            expected.push_back((c.bits >> j) & 1);
        }
        EXPECT_EQ(padded, expected);
        for (size_t n = 0; n < c.bits; ++n) {
            // The message positions of the blocks are the input variables themselves, not copies.
            ASSERT_EQ(board.gadget.blocks[n / 512][n % 512].index, board.input[n].index) << n;
        }
    }
}

// With 448 bits the gadget has two blocks; no values are given because only indices are checked.
TEST(SHA256ManyGadget, AllocatesPaddingThenPerBlockDigestAndCompression) {
    ManyBoard board(448, {});
    const SHA256ManyGadgetT& g = board.gadget;
    EXPECT_EQ(g.in_bit_length, 448u);
    EXPECT_EQ(g.block_bit_size, 512u);
    EXPECT_EQ(g.length_bit_size, 64u);
    // The input occupies 1..448; the 576 padding variables follow in message order.
    EXPECT_EQ(g.blocks[0][448].index, 449u);
    EXPECT_EQ(g.blocks[1][511].index, 1024u);
    // Each block allocates its 256 digest bits and then its compression's 24792 variables, so
    // block 1's digest starts at 1025 + 256 + 24792 = 26073.
    EXPECT_EQ(g.digests[0].bits.front().index, 1025u);
    EXPECT_EQ(g.compressions[0].words.front().index, 1025u + 256u);
    EXPECT_EQ(g.digests[1].bits.front().index, 1025u + 256u + 24792u);
    EXPECT_EQ(g.compressions[1].words.front().index, 1025u + 2 * 256u + 24792u);
    // The second block chains from the first block's digest.
    EXPECT_EQ(g.compressions[1].chaining_bits[0].index, g.digests[0].bits[0].index);
    EXPECT_TRUE(g.compressions[1].chaining_bits[0].is_variable);
}

// 60 bytes is 480 bits, so the 1 bit sits at block 0 position 480 and the length lies in block 1.
// The flips cover message, padding, length and both digests, and each is undone before the next so
// that only one bit is wrong at a time.
TEST(SHA256ManyGadget, AnyFlippedBitBreaksTheCircuit) {
    ManyBoard board(8 * 60, message_bits(60));
    board.gadget.generate_r1cs_witness();
    ASSERT_TRUE(satisfied(board.pb));
    const SHA256ManyGadgetT& g = board.gadget;
    struct Flip {
        const char* what;
        Var bit;
    };
    for (const Flip& f :
         {Flip{"message bit 0", board.input[0]}, Flip{"message bit 479", board.input[479]},
          Flip{"first padding bit", g.blocks[0][480]}, Flip{"zero padding bit", g.blocks[1][100]},
          Flip{"length bit", g.blocks[1][510]}, Flip{"first digest bit", g.digests[0].bits[0]},
          Flip{"last digest bit", g.digests[1].bits[255]}}) {
        flip(board.pb, f.bit);
        EXPECT_FALSE(satisfied(board.pb)) << f.what;
        flip(board.pb, f.bit);
    }
    // Confirms that every flip was undone.
    EXPECT_TRUE(satisfied(board.pb));
}

TEST(SHA256ManyGadget, MessageValueThatIsNotABitIsAWitnessError) {
    // A value of 3 on a message variable is not a bit, and the gadget refuses it while generating
    // the witness.
    ManyBoard board(16, message_bits(2));
    board.pb.val(board.input[3]) = FieldT(3);
    EXPECT_THROW(board.gadget.generate_r1cs_witness(), libsnark::WitnessError);
}

// Zero bits, and bit counts not divisible by 8 (remainders 4 and 1), are rejected in the
// constructor, which logs a FATAL check report and throws.
TEST(SHA256ManyGadget, RefusesEmptyAndUnalignedInputs) {
    struct Case {
        size_t bits;
        const char* report;
    };
    for (const Case& c : {Case{0, "Check Failed: [0 < in_bit_length]\n\t0 vs. 0, invalid input bit size"},
                          Case{12, "Check Failed: [(in_bit_length % 8) == 0]\n\tinvalid aligned input bit"},
                          Case{9, "Check Failed: [(in_bit_length % 8) == 0]\n\tinvalid aligned input bit"}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        kestro_test::LogCapture log;
        log.plain();
        Board pb;
        VarArray input;
        input.allocate(pb, c.bits);
        EXPECT_THROW(SHA256ManyGadgetT(pb, input, ".hasher"), std::logic_error);
        EXPECT_NE(log.text().find(std::string("FATAL ") + c.report), std::string::npos) << log.text();
        // The board keeps only the input variables, because the checks run before the gadget
        // allocates anything.
        EXPECT_EQ(pb.num_variables(), c.bits);
    }
}

}  // namespace
}  // namespace sha256_gadget_test
