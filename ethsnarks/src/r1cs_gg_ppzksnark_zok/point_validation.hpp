#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_POINT_VALIDATION_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_POINT_VALIDATION_HPP_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"

// Checks of the points of keys that come from outside: a G1 point must lie on the curve (G1 has cofactor
// one, so that places it in the prime-order group) and a G2 point on the twist and in its subgroup of
// order r (r times the point is zero). The zero point passes; points may be in any Jacobian form. The
// subgroup test costs one 254-bit scalar multiplication per non-zero G2 point. All of it needs the curve
// set-up and only reads.

namespace ethsnarks {

/// Empty when the point passes, else its fault: "G1 point not on the curve", "G2 point not on the curve"
/// or "G2 point not in the subgroup of order r".
std::string point_fault(const G1T& p);
std::string point_fault(const G2T& p);

/// Throws std::runtime_error "<what>: <fault>" when the point does not pass.
void validate_point(const G1T& p, const std::string& what);
void validate_point(const G2T& p, const std::string& what);

/// validate_point, and also refuses the zero point ("<what>: the zero point"): for the key members that
/// are a secret times a generator, which no generator makes zero.
void validate_nonzero_point(const G1T& p, const std::string& what);
void validate_nonzero_point(const G2T& p, const std::string& what);

/// Checks the points get(0) .. get(count - 1) (each a Point) in parallel over the OpenMP team; throws
/// std::runtime_error "<what> point <i>: <fault>" for the lowest position i that does not pass.
template <class Point, class Get>
void validate_points(size_t count, Get&& get, const std::string& what) {
    std::vector<std::string> faults(count);
#pragma omp parallel for schedule(dynamic, 64)
    for (int64_t i = 0; i < static_cast<int64_t>(count); ++i) {
        faults[static_cast<size_t>(i)] = point_fault(static_cast<const Point&>(get(static_cast<size_t>(i))));
    }
    for (size_t i = 0; i < count; ++i) {
        if (!faults[i].empty()) {
            throw std::runtime_error(what + " point " + std::to_string(i) + ": " + faults[i]);
        }
    }
}

/// validate_points over a whole list.
template <class Point>
void validate_points(const std::vector<Point>& points, const std::string& what) {
    validate_points<Point>(
        points.size(), [&](size_t i) -> const Point& { return points[i]; }, what);
}

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_POINT_VALIDATION_HPP_
