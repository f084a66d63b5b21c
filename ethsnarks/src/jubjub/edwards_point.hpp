#ifndef ETHSNARKS_JUBJUB_EDWARDS_POINT_HPP_
#define ETHSNARKS_JUBJUB_EDWARDS_POINT_HPP_

#include <cstdint>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/variable_point.hpp"

namespace ethsnarks {
namespace jubjub {

class MontgomeryPoint;

/// An affine point (x, y) of a·x² + y² = 1 + d·x²·y²; the identity is (0, 1). A value type: no operation
/// changes its arguments, none checks that a point lies on the curve, and any thread may use any of them
/// at any time. Variable time (field inversions and square roots).
class EdwardsPoint {
  public:
    FieldT x;
    FieldT y;

    EdwardsPoint(const FieldT& x, const FieldT& y) : x(x), y(y) {}

    /// (−x, y).
    EdwardsPoint neg() const;

    /// The identity (0, 1), whatever this point is.
    EdwardsPoint infinity() const;

    /// this + other by the addition law of PointAdder; doubles when other == *this and returns the other
    /// point when one of them is the identity. A zero denominator (inputs off the curve only) is inverted
    /// as zero.
    EdwardsPoint add(const EdwardsPoint& other, const Params& params) const;

    /// add(*this, params).
    EdwardsPoint dbl(const Params& params) const;

    /// u = (1 + y)/(1 − y), v = scale·u/x. Requires x ≠ 0 and y ≠ 1 (process-ending check
    /// "!x.is_zero() && y != FieldT::one()": our own callers never convert such a point).
    MontgomeryPoint as_montgomery(const Params& params) const;

    /// The point with coordinate y + i for the smallest i in 0..99 for which y + i lies on the curve, with
    /// x = 0 or the root of x² = (y² − 1)/(d·y² − a) whose canonical value is above (r − 1)/2. After 100
    /// values without a point the process ends ("0"); the chance of that is about 2^-100.
    static EdwardsPoint from_y_always(FieldT y, const Params& params);

    /// 8·P for P = from_y_always(SHA-256 of the n bytes at data, read big-endian, reduced modulo r): a
    /// point of the prime-order subgroup (or the identity). data may be null when n is 0.
    static EdwardsPoint from_hash(const void* data, uint64_t n, const Params& params);

    /// from_hash of the 32 characters printf("%-28s%04X", name, sequence). Requires strlen(name) ≤ 28
    /// ("name_sz <= 28") and sequence ≤ 0xFFFF ("sequence <= 0xFFFF"), both process-ending checks that
    /// guard the fixed-size text.
    static EdwardsPoint make_basepoint(const char* name, uint32_t sequence, const Params& params);

    /// make_basepoint(name, i) for i = 0 .. n − 1, in this order; empty for n = 0.
    static std::vector<EdwardsPoint> make_basepoints(const char* name, uint32_t n, const Params& params);

    /// Two fresh variables on pb, x then y, holding this point's coordinates; no constraint is added. The
    /// annotation is not used.
    VariablePointT as_VariablePointT(ProtoboardT& pb, const std::string& annotation) const;
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_EDWARDS_POINT_HPP_
