/*
 * Converts a Montgomery point back to Edwards form in native arithmetic, using inverse_or_zero so
 * degenerate inputs give zero coordinates instead of ending the process.
 */
#include "ethsnarks/src/jubjub/montgomery_point.hpp"

#include "ethsnarks/src/jubjub/inverse_or_zero.hpp"

namespace ethsnarks {
namespace jubjub {

EdwardsPoint MontgomeryPoint::as_edwards(const Params& params) const {
    const FieldT edwards_x = params.scale * x * inverse_or_zero(y);
    // u = −1 makes the denominator zero, and y then comes out as 0.
    const FieldT edwards_y = (x - FieldT::one()) * inverse_or_zero(x + FieldT::one());
    return EdwardsPoint(edwards_x, edwards_y);
}

}  // namespace jubjub
}  // namespace ethsnarks
