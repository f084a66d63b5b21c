/*
 * Converts between native 128-bit amounts and field elements. Before narrowing a field element, it
 * checks that the element's canonical value fits a given bit width. Amounts are printed in decimal
 * by passing them through the field.
 */
#include "tools/rollup_model/amount.hpp"

#include <cstdint>
#include <stdexcept>

#include "circuit/utils/field_report.hpp"
#include "libff/algebra/fields/bigint.hpp"

namespace rollup_model {

// The amount is split into its low and high 64-bit halves. For example, 2^64 + 5 gives data[0] = 5
// and data[1] = 1.
FieldT to_field(Amount value) {
    libff::bigint<FieldT::num_limbs> n;
    n.data[0] = static_cast<uint64_t>(value);
    n.data[1] = static_cast<uint64_t>(value >> 64);
    return FieldT(n);
}

void require_width(const FieldT& value, unsigned bits, const std::string& name) {
    if (value.as_bigint().num_bits() > bits) {
        throw std::invalid_argument(name + " " + pelm::decimalText(value) + " does not fit " +
                                    std::to_string(bits) + " bits");
    }
}

Amount to_amount(const FieldT& value, unsigned bits, const std::string& name) {
    require_width(value, bits, name);
    // The width check has already limited the value to at most 128 bits, so only the two lowest
    // limbs can hold set bits and joining them loses nothing.
    const auto n = value.as_bigint();
    return (Amount{n.data[1]} << 64) | n.data[0];
}

std::string to_text(Amount value) {
    return pelm::decimalText(to_field(value));
}

}  // namespace rollup_model
