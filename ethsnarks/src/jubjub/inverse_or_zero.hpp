#ifndef ETHSNARKS_JUBJUB_INVERSE_OR_ZERO_HPP_
#define ETHSNARKS_JUBJUB_INVERSE_OR_ZERO_HPP_

#include "ethsnarks/src/ethsnarks.hpp"

namespace ethsnarks {
namespace jubjub {

/// x⁻¹, and zero for x = 0. Witness code divides by values that come from outside (a public key in a
/// block witness): a zero denominator must leave the constraint unsatisfied for the satisfaction check to
/// report, not end the process as the field's own inversion of zero does. Variable time.
inline FieldT inverse_or_zero(const FieldT& x) {
    return x.is_zero() ? FieldT::zero() : x.inverse();
}

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_INVERSE_OR_ZERO_HPP_
