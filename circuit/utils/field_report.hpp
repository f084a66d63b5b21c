#ifndef CIRCUIT_UTILS_FIELD_REPORT_HPP_
#define CIRCUIT_UTILS_FIELD_REPORT_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

// Field values in diagnostics and failure reports. The field type's own stream output writes the 32 raw
// bytes of the value, which no log line or terminal should receive; these write decimal text.

/// The canonical value of `x` in decimal, without leading zeros ("0" for zero). Pure; any thread.
std::string decimalText(const FieldT& x);

/// Nothing when `left` equals `right`; otherwise the validation report "Validate Failed: [" +
/// `condition` + "]\n\t" + left + " vs. " + right + ", " (values in decimal) as one FATAL log line, then
/// std::runtime_error. For checks of a job's data against what the circuit computed.
void validateEqual(const FieldT& left, const FieldT& right, const char* condition);

}  // namespace pelm

#endif  // CIRCUIT_UTILS_FIELD_REPORT_HPP_
