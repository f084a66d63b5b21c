/*
 * Tests PublicDataGadget, which gathers bits into publicDataBits, reorders the records, and
 * SHA-256-hashes the result so the digest's top 253 bits equal inputHash, the only primary input.
 * PublicDataBoard lays out a header and slot records as the block circuit does, and fill assigns
 * them from a fixed byte pattern before the gadget's witness. The tests compare the bytes and hash
 * with precomputed kPublicDataCases, and check that a changed input or bit breaks satisfaction.
 * They also count the commitment's variables and constraints, and check add's bit order and the
 * byte regrouping of groupRecordParts.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/public_data_gadget.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/public_data_layout.hpp"
#include "ethsnarks/src/hash/sha256.hpp"
#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/public_data/public_data_cases.hpp"

namespace public_data_test {
namespace {

using circuit_gadgets_test::Board;
using circuit_gadgets_test::decimal;
using pelm::DualVariableGadget;
using pelm::FieldT;
using pelm::VariableArrayT;

// Byte k (0 = the type byte) of slot j's record: the pattern of tools/gen_public_data_cases.py.
uint8_t pattern(size_t slot, size_t k) {
    // Slot 1, byte 2 gives (31 + 14 + 3) % 256 = 48.
    return static_cast<uint8_t>((31 * slot + 7 * k + 3) % 256);
}

std::vector<bool> bitsOf(const std::vector<uint8_t>& bytes) {
    return ethsnarks::bytes_to_bv(bytes.data(), bytes.size());
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        // The high nibble comes first, so 0x3a becomes "3a".
        static constexpr char kDigits[] = "0123456789abcdef";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

// A protoboard whose public data is laid out as the block circuit lays out its own: the gadget first (so
// `inputHash` is variable 1), the header's dual variables, and per slot an 8-bit type and 536 record bits;
// then the header added, each record added as its type most significant bit first followed by its bits
// unchanged, and the records reordered into their two parts.
struct PublicDataBoard : Board {
    pelm::PublicDataGadget publicData;
    std::vector<DualVariableGadget> header;
    std::vector<DualVariableGadget> types;
    std::vector<VariableArrayT> records;

    explicit PublicDataBoard(unsigned slots) : publicData(pb, "publicData") {
        // The gadget was constructed first, so its inputHash is variable 1. Declaring one input
        // makes it the only primary input.
        pb.set_input_sizes(1);
        header.reserve(5);
        // 256 + 256 + 3 × 32 = 608 bits, the 76-byte header. Each slot adds 8 + 536 = 544 bits, so
        // one slot gives 144 bytes.
        for (const size_t width : {256, 256, 32, 32, 32}) {
            header.emplace_back(pb, width, "");
        }
        for (unsigned j = 0; j < slots; ++j) {
            types.emplace_back(pb, 8, "");
            records.emplace_back();
            records.back().allocate(pb, 536);
        }
        for (const DualVariableGadget& field : header) {
            publicData.add(field.bits);
        }
        for (unsigned j = 0; j < slots; ++j) {
            // add reverses what it is given, so this double reversal appends the reversed type
            // bits, then the record bits unchanged.
            const VariableArrayT record = ethsnarks::flatten({pelm::reverse(types[j].bits), records[j]});
            publicData.add(pelm::reverse(record));
        }
        // Runs only after every record is added, since it regroups them all.
        publicData.reorderRecords(slots);
        for (DualVariableGadget& field : header) {
            field.generate_r1cs_constraints(true);
        }
        for (DualVariableGadget& type : types) {
            type.generate_r1cs_constraints(true);
        }
        for (const VariableArrayT& record : records) {
            for (const auto& bit : record) {
                // Records are plain variable arrays, so their bits are made boolean here. The type
                // and header bits get their constraints from their dual variables.
                libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, bit);
            }
        }
    }

    // The header values and record bytes of the pattern, then the commitment's witness.
    void fill() {
        // r - 1, 2^253 + 12345, 1, 0x01020304, 0xdeadbeef.
        const std::array<FieldT, 5> values{
            -FieldT::one(),
            decimal("14474011154664524427946373126085988481658748083205070504932198000989141217337"),
            FieldT::one(), FieldT(0x01020304), FieldT(0xdeadbeefL)};
        for (size_t i = 0; i < header.size(); ++i) {
            header[i].generate_r1cs_witness(pb, values[i]);
        }
        for (size_t j = 0; j < types.size(); ++j) {
            types[j].generate_r1cs_witness(pb, FieldT(pattern(j, 0)));
            std::vector<uint8_t> bytes;
            // Byte 0 of the pattern is the type, so bytes 1 onward fill the 536 record bits.
            for (size_t k = 1; k < pelm::TX_DATA_AVAILABILITY_SIZE; ++k) {
                bytes.push_back(pattern(j, k));
            }
            records[j].fill_with_bits(pb, bitsOf(bytes));
        }
        // Runs last, because the gadget hashes bits that must already hold their values.
        publicData.generate_r1cs_witness();
    }

    std::vector<uint8_t> bytes() const {
        const std::vector<bool> bits = publicData.publicDataBits.get_bits(pb);
        // One byte for every eight bits of publicDataBits.
        std::vector<uint8_t> out(bits.size() / 8);
        ethsnarks::bv_to_bytes(bits, out.data());
        return out;
    }
};

TEST(PublicDataGadget, LayoutAndCommitmentAgainstTheIndependentModel) {
    for (const PublicDataCase& c : kPublicDataCases) {
        SCOPED_TRACE(std::to_string(c.slots) + " slots");
        PublicDataBoard board(c.slots);
        // The gadget's constraints are generated before fill, as the witness is checked against
        // them.
        board.publicData.generate_r1cs_constraints();
        board.fill();
        const std::vector<uint8_t> bytes = board.bytes();
        EXPECT_EQ(bytes.size(), pelm::publicDataSize(c.slots));
        EXPECT_EQ(hex(bytes), c.hex);
        EXPECT_EQ(board.value(board.publicData.inputHash), decimal(c.publicInput));
        EXPECT_TRUE(board.satisfied());

        // The byte-level hash agrees: the digest's top 253 bits.
        std::array<unsigned char, 32> digest{};
        ethsnarks::SHA256(bytes.data(), bytes.size(), digest.data());
        FieldT top = FieldT::zero();
        for (size_t i = 0; i < 253; ++i) {
            // Takes the digest's first 253 bits, most significant first: bit i is bit 7 - i % 8 of
            // byte i / 8.
            top = top * FieldT(2) + FieldT((digest[i / 8] >> (7 - i % 8)) & 1);
        }
        EXPECT_EQ(board.value(board.publicData.inputHash), top);
    }
    // One slot is 76 + 68 = 144 bytes, two hex digits each.
    EXPECT_EQ(std::string(kPublicDataCases[0].hex).size(), 2u * 144u);
}

TEST(PublicDataGadget, TheInputHashIsTheOnlyPrimaryInputAndIsBound) {
    PublicDataBoard board(1);
    board.publicData.generate_r1cs_constraints();
    board.fill();
    // Variable 0 of a libsnark protoboard is the constant one, so index 1 is the first variable
    // allocated.
    EXPECT_EQ(board.publicData.inputHash.index, 1u);
    EXPECT_EQ(board.pb.constraint_system.primary_input_size, 1u);
    // The last constraint is the equality between the packed digest and inputHash.
    const size_t last = board.constraints() - 1;

    // A wrong input value breaks that equality and nothing else.
    board.pb.val(board.publicData.inputHash) += FieldT::one();
    EXPECT_EQ(board.unsatisfied(), std::vector<size_t>{last});
    // Refilling recomputes the witness, which restores a satisfied board before the next check.
    board.fill();
    ASSERT_TRUE(board.satisfied());

    // A record bit changed after the hash was taken: the hasher no longer matches.
    FieldT& bit = board.pb.val(board.records[0][100]);
    // Flipping 0 and 1 keeps the bit boolean, so only the hasher's constraints can fail.
    bit = FieldT::one() - bit;
    EXPECT_FALSE(board.satisfied());
}

TEST(PublicDataGadget, CountsOfTheCommitment) {
    struct Count {
        unsigned slots;
        size_t variables;
        size_t constraints;
    };
    // The hasher's 25,048 B + 512 B - L variables and 28,048 B - L constraints for L bits in B blocks,
    // then the packed digest, its packing and its equality with the input.
    for (const Count& c : {Count{1, 75529, 82994}, Count{2, 100545, 110498}}) {
        SCOPED_TRACE(std::to_string(c.slots) + " slots");
        PublicDataBoard board(c.slots);
        // Counts are taken before and after the gadget's constraints, so only the commitment's own
        // additions are measured.
        const size_t variables = board.variables();
        const size_t constraints = board.constraints();
        board.publicData.generate_r1cs_constraints();
        EXPECT_EQ(board.variables() - variables, c.variables);
        EXPECT_EQ(board.constraints() - constraints, c.constraints);
        EXPECT_EQ(board.publicData.hasher->block_count, c.slots == 1 ? 3u : 4u);
        EXPECT_EQ(board.publicData.packCalculatedHash->bits.size(), 253u);
    }
}

TEST(PublicDataGadget, AddAppendsMostSignificantFirst) {
    Board board;
    pelm::PublicDataGadget publicData(board.pb, "");
    const VariableArrayT first = board.inputs({0, 1, 2});
    const VariableArrayT second = board.inputs({3, 4});
    publicData.add(first);
    publicData.add(second);
    ASSERT_EQ(publicData.publicDataBits.size(), 5u);
    // Each array is appended reversed: inputs 0, 1, 2 as 2, 1, 0, then 3, 4 as 4, 3.
    EXPECT_EQ(publicData.publicDataBits[0].index, first[2].index);
    EXPECT_EQ(publicData.publicDataBits[1].index, first[1].index);
    EXPECT_EQ(publicData.publicDataBits[2].index, first[0].index);
    EXPECT_EQ(publicData.publicDataBits[3].index, second[1].index);
    EXPECT_EQ(publicData.publicDataBits[4].index, second[0].index);
}

TEST(PublicDataLayout, FirstPartsOfEverySlotPrecedeTheSecondParts) {
    std::vector<uint8_t> data(pelm::publicDataSize(3));
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i);
    }
    const std::vector<uint8_t> grouped = pelm::groupRecordParts(data, 3, 1);
    ASSERT_EQ(grouped.size(), data.size());
    // In the ungrouped data, slot s's record starts after the 76-byte header at 68 × s.
    const auto record = [&](size_t slot, size_t k) { return data[76 + 68 * slot + k]; };
    for (size_t i = 0; i < 76; ++i) {
        ASSERT_EQ(grouped[i], data[i]);
    }
    for (size_t slot = 0; slot < 3; ++slot) {
        // The first 29 bytes of each slot come together first, then the other 39 of each. Slot 1's
        // record byte 30 lands at 76 + 87 + 39 + 1 = 203.
        for (size_t k = 0; k < 29; ++k) {
            ASSERT_EQ(grouped[76 + 29 * slot + k], record(slot, k));
        }
        for (size_t k = 29; k < 68; ++k) {
            ASSERT_EQ(grouped[76 + 29 * 3 + 39 * slot + k - 29], record(slot, k));
        }
    }
    // In bits the same, eight to a byte.
    const std::vector<bool> bits = ethsnarks::bytes_to_bv(data.data(), data.size());
    // With 8 as the unit, the same regrouping moves bits eight to a byte, and the result matches
    // the grouped bytes as bits.
    EXPECT_EQ(pelm::groupRecordParts(bits, 3, 8), ethsnarks::bytes_to_bv(grouped.data(), grouped.size()));
}

}  // namespace
}  // namespace public_data_test
