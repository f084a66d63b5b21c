#ifndef TOOLS_ROLLUP_MODEL_PUBLIC_DATA_HPP_
#define TOOLS_ROLLUP_MODEL_PUBLIC_DATA_HPP_

#include <cstdint>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// The header values of a block's public data.
struct BlockHeader {
    FieldT merkle_root_before;
    FieldT merkle_root_after;
    FieldT timestamp;
    FieldT num_conditional_transactions;
    FieldT operator_account_id;
};

/// The public data of a block, computed natively as the block circuit lays it out: the header (both
/// roots in 256 bits, then timestamp, conditional count and operator account id in 32 bits, each
/// big-endian), then the first 29 bytes of every slot record, then their last 39 bytes
/// (circuit/utils/public_data_layout.hpp): 76 + 68N bytes for the N records of slot_record
/// (data_availability.hpp). Throws std::invalid_argument for a header value wider than its field or a
/// record that is not 68 bytes, and std::logic_error for no record. Pure.
std::vector<uint8_t> block_public_data(const BlockHeader& header,
                                       const std::vector<std::vector<uint8_t>>& records);

/// The proof's public input for `public_data`: its SHA-256 digest read as a big-endian number, shifted
/// right by 3 bits (below 2^253, so a canonical field value). Pure.
FieldT public_input(const std::vector<uint8_t>& public_data);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_PUBLIC_DATA_HPP_
