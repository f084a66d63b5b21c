#ifndef ETHSNARKS_JUBJUB_POINT_VALIDATOR_HPP_
#define ETHSNARKS_JUBJUB_POINT_VALIDATOR_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/is_on_curve.hpp"
#include "ethsnarks/src/jubjub/not_low_order.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// Requires that (x, y) lies on the curve and is not of low order (order dividing 8). Allocates the 20
/// variables of `not_low_order`, then the 2 of `on_curve`; adds the 3 constraints of `on_curve`, then the
/// 22 of `not_low_order`. Holds `params` by reference through its parts; movable.
class PointValidator : public libsnark::gadget<FieldT> {
  public:
    NotLowOrder not_low_order;
    IsOnCurve on_curve;

    PointValidator(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                   const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Always completes; an invalid point leaves a constraint unsatisfied.
    void generate_r1cs_witness();
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_POINT_VALIDATOR_HPP_
