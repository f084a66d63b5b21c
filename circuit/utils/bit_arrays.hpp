#ifndef CIRCUIT_UTILS_BIT_ARRAYS_HPP_
#define CIRCUIT_UTILS_BIT_ARRAYS_HPP_

#include <string>
#include <vector>

#include "circuit/utils/circuit_types.hpp"

// Bit arrays of numbers are least significant bit first; the data-availability records and the public
// data write every field most significant bit first. These helpers lay arrays out for that and tie two
// variables together. They only copy variable indices (nothing is allocated) unless stated otherwise.

namespace pelm {

/// Every input array in order, each one reversed; the size is the sum of the sizes (empty for no
/// arrays).
VariableArrayT flattenReverse(const std::vector<VariableArrayT>& arrays);

/// The array reversed.
VariableArrayT reverse(const VariableArrayT& array);

/// The `length` variables of `array` from position `start` on, in order. start + length must lie within
/// the array (process-ending check: circuit code chooses both).
VariableArrayT subArray(const VariableArrayT& array, unsigned int start, unsigned int length);

/// Adds the one constraint a × 1 = b (the 1 a constant term); the annotation is ignored.
void requireEqual(ProtoboardT& pb, const VariableT& a, const VariableT& b, const std::string& annotation);

}  // namespace pelm

#endif  // CIRCUIT_UTILS_BIT_ARRAYS_HPP_
