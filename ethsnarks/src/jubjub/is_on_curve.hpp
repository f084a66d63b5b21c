#ifndef ETHSNARKS_JUBJUB_IS_ON_CURVE_HPP_
#define ETHSNARKS_JUBJUB_IS_ON_CURVE_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// Requires a·x² + y² = 1 + d·x²·y². Allocates xx, then yy; adds 3 constraints, the last the curve
/// equation. Holds `params` by reference (it must outlive the gadget); movable.
class IsOnCurve : public libsnark::gadget<FieldT> {
  public:
    const Params& params;
    const VariableT x;
    const VariableT y;
    VariableT xx;
    VariableT yy;

    IsOnCurve(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
              const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// xx := x², yy := y². Always completes; a point off the curve leaves the equation unsatisfied.
    void generate_r1cs_witness();
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_IS_ON_CURVE_HPP_
