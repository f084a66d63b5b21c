/*
 * Enforces the twisted Edwards curve equation on a point (x, y) with three constraints: two
 * squarings and one quadratic check. The witness step only fills in the two squares.
 */
#include "ethsnarks/src/jubjub/is_on_curve.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {
namespace jubjub {

using LC = libsnark::linear_combination<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

IsOnCurve::IsOnCurve(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                     const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), params(params), x(x), y(y) {
    xx.allocate(pb, "");
    yy.allocate(pb, "");
}

void IsOnCurve::generate_r1cs_constraints() {
    auto& cs = pb.constraint_system;
    cs.add_constraint(Constraint(x, x, xx));
    cs.add_constraint(Constraint(y, y, yy));
    // This reads (d·x²)·y² = a·x² + y² − 1, which is the curve equation rearranged into a single
    // product.
    cs.add_constraint(Constraint(LC(params.d * xx), yy, LC(params.a * xx) + LC(yy) - LC(FieldT::one())));
}

void IsOnCurve::generate_r1cs_witness() {
    pb.val(xx) = pb.val(x).squared();
    pb.val(yy) = pb.val(y).squared();
}

}  // namespace jubjub
}  // namespace ethsnarks
