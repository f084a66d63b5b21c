#ifndef TOOLS_ROLLUP_MODEL_BIT_WRITER_HPP_
#define TOOLS_ROLLUP_MODEL_BIT_WRITER_HPP_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// Builds a bit string field by field, each field most significant bit first, as the block circuit writes
/// its data-availability records and public data. A value type.
class BitWriter {
  public:
    /// Appends the `width` low bits of the canonical value of `value`. Throws std::invalid_argument naming
    /// `field` when the value needs more bits, and then appends nothing.
    void put(const FieldT& value, std::size_t width, const char* field);

    /// Appends `bits` as they stand.
    void append(const std::vector<bool>& bits);

    /// Appends `count` zero bits.
    void zeros(std::size_t count);

    const std::vector<bool>& bits() const { return bits_; }

    /// The bits as bytes, each group of 8 most significant bit first. Throws std::logic_error when the
    /// length is not a multiple of 8.
    std::vector<uint8_t> bytes() const;

  private:
    std::vector<bool> bits_;
};

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_BIT_WRITER_HPP_
