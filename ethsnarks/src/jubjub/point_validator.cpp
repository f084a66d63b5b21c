/*
 * Combines IsOnCurve and NotLowOrder on the same (x, y). Allocation follows member declaration
 * order, so not_low_order comes first. Constraints and witness run on_curve first. The two parts
 * share only the input variables, so their witness order does not matter.
 */
#include "ethsnarks/src/jubjub/point_validator.hpp"

namespace ethsnarks {
namespace jubjub {

// Members are built in declaration order, not_low_order first, whatever order the initializer list
// shows.
PointValidator::PointValidator(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                               const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), not_low_order(pb, params, x, y, ""), on_curve(pb, params, x, y, "") {}

void PointValidator::generate_r1cs_constraints() {
    on_curve.generate_r1cs_constraints();
    not_low_order.generate_r1cs_constraints();
}

void PointValidator::generate_r1cs_witness() {
    on_curve.generate_r1cs_witness();
    not_low_order.generate_r1cs_witness();
}

}  // namespace jubjub
}  // namespace ethsnarks
