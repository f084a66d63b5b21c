/*
 * Circuit for doubling a twisted Edwards point with six constraints. It squares the coordinates,
 * forms d·x²·y² and 2·x·y, then checks x3 and y3 against their denominators. The doubling formula
 * needs fewer products than PointAdder given the same point twice.
 */
#include "ethsnarks/src/jubjub/point_doubler.hpp"

#include "ethsnarks/src/jubjub/inverse_or_zero.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {
namespace jubjub {

using LC = libsnark::linear_combination<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

PointDoubler::PointDoubler(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                           const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), params(params), x(x), y(y) {
    xx.allocate(pb, "");
    yy.allocate(pb, "");
    dxxyy.allocate(pb, "");
    two_xy.allocate(pb, "");
    x3.allocate(pb, "");
    y3.allocate(pb, "");
}

void PointDoubler::generate_r1cs_constraints() {
    auto& cs = pb.constraint_system;
    cs.add_constraint(Constraint(x, x, xx));
    cs.add_constraint(Constraint(y, y, yy));
    // d·x²·y² is the term shared by both denominators.
    cs.add_constraint(Constraint(LC(params.d * xx), yy, dxxyy));
    cs.add_constraint(Constraint(LC(FieldT(2) * x), y, two_xy));
    // x3·(1 + d·x²·y²) = 2·x·y.
    cs.add_constraint(Constraint(LC(FieldT::one()) + LC(dxxyy), x3, two_xy));
    // Both sides negated: (d·x²·y² − 1)·y3 = a·x² − y².
    cs.add_constraint(Constraint(LC(dxxyy) - LC(FieldT::one()), y3, LC(params.a * xx) - LC(yy)));
}

// Doubling the identity (0, 1) gives xx = 0, yy = 1, dxxyy = 0 and two_xy = 0, so x3 = 0 and y3 =
// (0 − 1)/(0 − 1) = 1, which is the identity again.
void PointDoubler::generate_r1cs_witness() {
    pb.val(xx) = pb.val(x).squared();
    pb.val(yy) = pb.val(y).squared();
    pb.val(dxxyy) = (params.d * pb.val(xx)) * pb.val(yy);
    pb.val(two_xy) = (pb.val(x) * pb.val(y)) * FieldT(2);
    pb.val(x3) = pb.val(two_xy) * inverse_or_zero(FieldT::one() + pb.val(dxxyy));
    pb.val(y3) = (params.a * pb.val(xx) - pb.val(yy)) * inverse_or_zero(pb.val(dxxyy) - FieldT::one());
}

}  // namespace jubjub
}  // namespace ethsnarks
