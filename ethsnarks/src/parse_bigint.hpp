#ifndef ETHSNARKS_PARSE_BIGINT_HPP_
#define ETHSNARKS_PARSE_BIGINT_HPP_

#include <string>

#include "libff/algebra/fields/bigint.hpp"

namespace ethsnarks {

/// The integer in `text` by GMP's base-0 rule (decimal, or hexadecimal with 0x, octal with a leading 0,
/// binary with 0b), not reduced. Throws std::invalid_argument "Invalid field element" when the text is not
/// such a number or holds a zero byte, "Invalid field element: negative value" when it is negative, and
/// "Invalid field element: value of 2^256 or more" when it does not fit in 256 bits.
libff::bigint<4> parse_bigint256(const std::string& text);

}  // namespace ethsnarks

#endif  // ETHSNARKS_PARSE_BIGINT_HPP_
