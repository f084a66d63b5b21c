/*
 * Proves that 8·P has a non-zero x coordinate, by chaining three PointDoublers, testing x(8P) with
 * IsNonZero, and forcing that test's result to 1. The doublers are built in member order, each
 * from the previous one's outputs. Witness generation must follow the same order.
 */
#include "ethsnarks/src/jubjub/not_low_order.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {
namespace jubjub {

using LC = libsnark::linear_combination<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

NotLowOrder::NotLowOrder(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                         const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix),
      p2(pb, params, x, y, ""),
      p4(pb, params, p2.result_x(), p2.result_y(), ""),
      p8(pb, params, p4.result_x(), p4.result_y(), ""),
      x8_nonzero(pb, p8.result_x(), "") {}

// The doublers' constraints define x(8P) before the non-zero test refers to it.
void NotLowOrder::generate_r1cs_constraints() {
    p2.generate_r1cs_constraints();
    p4.generate_r1cs_constraints();
    p8.generate_r1cs_constraints();
    x8_nonzero.generate_r1cs_constraints();
    // result · 1 = 1 forces the IsNonZero output to equal 1.
    pb.constraint_system.add_constraint(
        Constraint(x8_nonzero.result(), LC(FieldT::one()), LC(FieldT::one())));
}

// Each doubler reads the values its predecessor has just computed, so this order cannot change.
void NotLowOrder::generate_r1cs_witness() {
    p2.generate_r1cs_witness();
    p4.generate_r1cs_witness();
    p8.generate_r1cs_witness();
    x8_nonzero.generate_r1cs_witness();
}

}  // namespace jubjub
}  // namespace ethsnarks
