/*
 * Circuit for twisted Edwards point addition with seven rank-1 constraints. Four products of input
 * coordinates, then t, then one constraint each for x3 and y3 multiplied by their denominators.
 * The witness computes the same intermediates in the same order, and the divisions use
 * inverse_or_zero.
 */
#include "ethsnarks/src/jubjub/point_adder.hpp"

#include "ethsnarks/src/jubjub/inverse_or_zero.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {
namespace jubjub {

using LC = libsnark::linear_combination<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

PointAdder::PointAdder(ProtoboardT& pb, const Params& params, VariableT x1, VariableT y1, VariableT x2,
                       VariableT y2, const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), params(params), x1(x1), y1(y1), x2(x2), y2(y2) {
    x1y2.allocate(pb, "");
    y1x2.allocate(pb, "");
    y1y2.allocate(pb, "");
    x1x2.allocate(pb, "");
    t.allocate(pb, "");
    x3.allocate(pb, "");
    y3.allocate(pb, "");
}

void PointAdder::generate_r1cs_constraints() {
    auto& cs = pb.constraint_system;
    cs.add_constraint(Constraint(x1, y2, x1y2));
    cs.add_constraint(Constraint(y1, x2, y1x2));
    cs.add_constraint(Constraint(y1, y2, y1y2));
    cs.add_constraint(Constraint(x1, x2, x1x2));
    // t = (y1·y2)·(x1·x2) reuses two products instead of multiplying the four inputs again.
    cs.add_constraint(Constraint(y1y2, x1x2, t));
    // x3·(1 + d·t) = x1·y2 + y1·x2. Division is checked as a product, so no inverse appears in the
    // constraint system.
    cs.add_constraint(Constraint(x3, LC(FieldT::one()) + LC(params.d * t), LC(x1y2) + LC(y1x2)));
    // y3·(1 − d·t) = y1·y2 − a·x1·x2.
    cs.add_constraint(Constraint(y3, LC(FieldT::one()) + LC(-params.d * t), LC(y1y2) + LC(-params.a * x1x2)));
}

// Adding the identity (0, 1) to (x2, y2) gives x1y2 = 0, y1x2 = x2, y1y2 = y2, x1x2 = 0 and t = 0,
// so x3 = x2 and y3 = y2.
void PointAdder::generate_r1cs_witness() {
    pb.val(x1y2) = pb.val(x1) * pb.val(y2);
    pb.val(y1x2) = pb.val(y1) * pb.val(x2);
    pb.val(y1y2) = pb.val(y1) * pb.val(y2);
    pb.val(x1x2) = pb.val(x1) * pb.val(x2);
    pb.val(t) = pb.val(y1y2) * pb.val(x1x2);
    const FieldT dt = params.d * pb.val(t);
    pb.val(x3) = (pb.val(x1y2) + pb.val(y1x2)) * inverse_or_zero(FieldT::one() + dt);
    pb.val(y3) = (pb.val(y1y2) - params.a * pb.val(x1x2)) * inverse_or_zero(FieldT::one() - dt);
}

}  // namespace jubjub
}  // namespace ethsnarks
