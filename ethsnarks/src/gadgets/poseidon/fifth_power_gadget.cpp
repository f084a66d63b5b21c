/*
 * Computes x⁵ in three multiplications. The constructor allocates x2, x4 and x5. Constraints and
 * witness each take the input, which must be the same x in both.
 */
#include "ethsnarks/src/gadgets/poseidon/fifth_power_gadget.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace ethsnarks {

using LC = libsnark::linear_combination<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

FifthPower_gadget::FifthPower_gadget(ProtoboardT& pb, const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix) {
    x2.allocate(pb);
    x4.allocate(pb);
    x5.allocate(pb);
}

void FifthPower_gadget::generate_r1cs_constraints(const LC& x) const {
    pb.constraint_system.add_constraint(Constraint(x, x, x2));
    pb.constraint_system.add_constraint(Constraint(x2, x2, x4));
    pb.constraint_system.add_constraint(Constraint(x, x4, x5));
}

void FifthPower_gadget::generate_r1cs_witness(const FieldT& x) const {
    // Example: x = 2 gives 4, then 16, then 16 · 2 = 32.
    const FieldT square = x * x;
    const FieldT fourth = square * square;
    pb.val(x2) = square;
    pb.val(x4) = fourth;
    pb.val(x5) = fourth * x;
}

}  // namespace ethsnarks
