#ifndef CIRCUIT_GADGETS_MATH_RANGE_CHECK_WITNESS_HPP_
#define CIRCUIT_GADGETS_MATH_RANGE_CHECK_WITNESS_HPP_

#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// Writes the bits of `rangeCheck` from its packed value. A value that does not fit the width (an
/// overdraft, an amount too wide: bad data of the job) throws libsnark::WitnessError whose text begins
/// with `what`, so that the failed job says which check it failed; the bits are then left unchanged.
void fillRangeCheck(libsnark::dual_variable_gadget<FieldT>& rangeCheck, const char* what);

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_RANGE_CHECK_WITNESS_HPP_
