/*
 * Selects between a point and (0, 1) inside a circuit: out is (x, y) when bit is 1 and (0, 1) when
 * bit is 0. The constructor allocates out_x and out_y, which the two methods then fill and
 * constrain.
 */
#include "ethsnarks/src/jubjub/conditional_point.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {
namespace jubjub {

using LC = libsnark::linear_combination<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

ConditionalPoint::ConditionalPoint(ProtoboardT& pb, VariableT x, VariableT y, VariableT bit,
                                   const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), x(x), y(y), bit(bit) {
    out_x.allocate(pb, "");
    out_y.allocate(pb, "");
}

void ConditionalPoint::generate_r1cs_constraints() {
    auto& cs = pb.constraint_system;
    cs.add_constraint(Constraint(x, bit, out_x));
    // Rearranged, this gives out_y = bit·y + 1 − bit. With bit 0 that is 1, and with bit 1 it is
    // y. Neither constraint forces bit to be 0 or 1.
    cs.add_constraint(Constraint(y, bit, LC(out_y) - LC(FieldT::one()) + LC(bit)));
}

void ConditionalPoint::generate_r1cs_witness() {
    const FieldT b = pb.val(bit);
    pb.val(out_x) = b * pb.val(x);
    // Agrees with the constraints only when bit holds 0 or 1.
    pb.val(out_y) = b.is_zero() ? FieldT::one() : pb.val(y);
}

}  // namespace jubjub
}  // namespace ethsnarks
