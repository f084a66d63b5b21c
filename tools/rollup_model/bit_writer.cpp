/*
 * Accumulates a bit string that bytes() packs into octets. put validates the width before it
 * appends anything, so a rejected field leaves the string unchanged.
 */
#include "tools/rollup_model/bit_writer.hpp"

#include <stdexcept>
#include <string>

#include "ethsnarks/src/utils.hpp"
#include "tools/rollup_model/amount.hpp"

namespace rollup_model {

void BitWriter::put(const FieldT& value, std::size_t width, const char* field) {
    require_width(value, static_cast<unsigned>(width), field);
    const auto canonical = value.as_bigint();
    // i runs from width - 1 down to 0, so the most significant bit comes first. For example, value
    // 5 at width 4 appends 0, 1, 0, 1. Positions at or above the field's bit count are written as
    // zeros, which pads widths wider than the field.
    for (std::size_t i = width; i-- > 0;) {
        bits_.push_back(i < FieldT::num_bits && canonical.test_bit(i));
    }
}

void BitWriter::append(const std::vector<bool>& bits) {
    bits_.insert(bits_.end(), bits.begin(), bits.end());
}

void BitWriter::zeros(std::size_t count) {
    bits_.insert(bits_.end(), count, false);
}

std::vector<uint8_t> BitWriter::bytes() const {
    // Packing is only done on whole bytes, so every caller must pad to a multiple of 8 first.
    if (bits_.size() % 8 != 0) {
        throw std::logic_error("BitWriter: " + std::to_string(bits_.size()) + " bits are no whole bytes");
    }
    std::vector<uint8_t> out(bits_.size() / 8);
    ethsnarks::bv_to_bytes(bits_, out.data());
    return out;
}

}  // namespace rollup_model
