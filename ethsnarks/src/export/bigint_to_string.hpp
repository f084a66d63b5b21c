#ifndef ETHSNARKS_EXPORT_BIGINT_TO_STRING_HPP_
#define ETHSNARKS_EXPORT_BIGINT_TO_STRING_HPP_

#include <string>

#include "libff/algebra/fields/bigint.hpp"

namespace ethsnarks {

/// The digits of `n` in `base` (2 to 62; lower-case letters up to base 36) by GMP's integer printer,
/// without sign, prefix or leading zeros; "0" for zero. A base outside 2..62 throws
/// std::invalid_argument. Pure; any thread.
std::string bigintToString(libff::bigint<4> n, unsigned base);

}  // namespace ethsnarks

#endif  // ETHSNARKS_EXPORT_BIGINT_TO_STRING_HPP_
