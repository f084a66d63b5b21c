/*
 * Lays out a block header and its slot records as the public data the circuit hashes, and turns
 * that data into the proof's public input by SHA-256.
 */
#include "tools/rollup_model/public_data.hpp"

#include <array>
#include <cstddef>
#include <stdexcept>

#include "circuit/utils/public_data_layout.hpp"
#include "ethsnarks/src/hash/sha256.hpp"
#include "tools/rollup_model/bit_writer.hpp"

namespace rollup_model {

std::vector<uint8_t> block_public_data(const BlockHeader& header,
                                       const std::vector<std::vector<uint8_t>>& records) {
    if (records.empty()) {
        throw std::logic_error("a block has at least one slot");
    }
    BitWriter w;
    w.put(header.merkle_root_before, 256, "merkle_root_before");
    w.put(header.merkle_root_after, 256, "merkle_root_after");
    w.put(header.timestamp, 32, "timestamp");
    w.put(header.num_conditional_transactions, 32, "num_conditional_transactions");
    w.put(header.operator_account_id, 32, "operator_account_id");
    // The header is 256 + 256 + 32 + 32 + 32 = 608 bits, 76 whole bytes.
    std::vector<uint8_t> data = w.bytes();
    for (const std::vector<uint8_t>& record : records) {
        if (record.size() != pelm::TX_DATA_AVAILABILITY_SIZE) {
            throw std::invalid_argument("a slot record is " +
                                        std::to_string(pelm::TX_DATA_AVAILABILITY_SIZE) + " bytes, not " +
                                        std::to_string(record.size()));
        }
        data.insert(data.end(), record.begin(), record.end());
    }
    // The records are appended whole and then regrouped by pelm::groupRecordParts; for N = 2 the
    // result is 76 + 2 × 68 = 212 bytes.
    return pelm::groupRecordParts(data, records.size(), 1);
}

FieldT public_input(const std::vector<uint8_t>& public_data) {
    std::array<unsigned char, 32> digest{};
    ethsnarks::SHA256(public_data.data(), public_data.size(), digest.data());
    // The top 253 bits, most significant first.
    FieldT input = FieldT::zero();
    const FieldT two(2);
    for (std::size_t i = 0; i < 253; ++i) {
        // Bit i of the digest, counted from the most significant bit of byte 0; taking 253 of the
        // 256 bits gives the digest shifted right by 3.
        const bool bit = (digest[i / 8] >> (7 - i % 8)) & 1;
        input = input * two + (bit ? FieldT::one() : FieldT::zero());
    }
    return input;
}

}  // namespace rollup_model
