#ifndef TOOLS_ROLLUP_MODEL_AMOUNT_HPP_
#define TOOLS_ROLLUP_MODEL_AMOUNT_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// Balances, amounts and fees as native integers. They are below 2^96 in the circuit, so sums and
/// differences of a few of them never wrap.
using Amount = unsigned __int128;

/// The field element of `value`.
FieldT to_field(Amount value);

/// Throws std::invalid_argument naming `name` unless the canonical value of `value` fits `bits` bits.
void require_width(const FieldT& value, unsigned bits, const std::string& name);

/// The canonical value of `value`, which must fit `bits` bits (at most 128); else std::invalid_argument
/// naming `name`.
Amount to_amount(const FieldT& value, unsigned bits, const std::string& name);

/// `value` in decimal.
std::string to_text(Amount value);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_AMOUNT_HPP_
