#pragma once
// The field and curve part of the BN254 set-up, which the pairing set-up runs first.

namespace mcl {
namespace bn {
namespace local {

// Fixes the curves of G1, y^2 = x^3 + 3 over F_q, and G2, its twist y^2 = x^3 + 3/(9 + u) over F_q2, both
// in Jacobian mode with a = 0 and no subgroup check. The base-field constants are compiled in. Calling it
// again writes the same values. It writes process-wide state without a lock: it must finish before any
// other thread computes with points.
void initFieldsAndCurves();

}  // namespace local
}  // namespace bn
}  // namespace mcl
