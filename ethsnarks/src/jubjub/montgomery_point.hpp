#ifndef ETHSNARKS_JUBJUB_MONTGOMERY_POINT_HPP_
#define ETHSNARKS_JUBJUB_MONTGOMERY_POINT_HPP_

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/params.hpp"

namespace ethsnarks {
namespace jubjub {

/// A point (u, v) of the Montgomery form of the curve, kept in `x` and `y`. A value type; nothing checks
/// that it lies on the curve. Any thread may use it.
class MontgomeryPoint {
  public:
    FieldT x;
    FieldT y;

    MontgomeryPoint(const FieldT& x, const FieldT& y) : x(x), y(y) {}

    /// (scale·u/v, (u − 1)/(u + 1)), the inverse of EdwardsPoint::as_montgomery on every point with
    /// x ≠ 0 and y ≠ ±1. Checks nothing: a zero denominator (v = 0 or u = −1) is inverted as zero.
    EdwardsPoint as_edwards(const Params& params) const;
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_MONTGOMERY_POINT_HPP_
