/*
 * Sets Y to 1 when X is nonzero and 0 when it is zero, with M holding the inverse of X as the
 * witness.
 */
#include "ethsnarks/src/gadgets/isnonzero.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {

using LC = libsnark::linear_combination<FieldT>;

IsNonZero::IsNonZero(ProtoboardT& pb, const VariableT& x, const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), X(x) {
    Y.allocate(pb);
    M.allocate(pb);
}

void IsNonZero::generate_r1cs_constraints() {
    // Y(1 − Y) = 0 makes Y a bit, X(1 − Y) = 0 forces Y = 1 when X ≠ 0, and X·M = Y forces Y = 0
    // when X = 0.
    const LC one_minus_y = LC(1) - LC(Y);
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(Y, one_minus_y, LC(0)));
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(X, one_minus_y, LC(0)));
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(X, M, Y));
}

void IsNonZero::generate_r1cs_witness() {
    const FieldT x = pb.val(X);
    if (x.is_zero()) {
        pb.val(M) = FieldT::zero();
        pb.val(Y) = FieldT::zero();
    } else {
        // x · x⁻¹ = 1 satisfies X·M = Y.
        pb.val(M) = x.inverse();
        pb.val(Y) = FieldT::one();
    }
}

}  // namespace ethsnarks
