/*
 * Chains equality, negation and implication. `equal` gives 1 when X = Y, `notEqual` flips that
 * bit, and `ifThenRequire` demands the flipped bit whenever A is 1. Each stage reads the previous
 * stage's result, so both methods follow construction order.
 */
#include "circuit/gadgets/math/if_then_require_not_equal_gadget.hpp"

namespace pelm {

IfThenRequireNotEqualGadget::IfThenRequireNotEqualGadget(ProtoboardT& pb, const VariableT& A,
                                                         const VariableT& X, const VariableT& Y,
                                                         const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      equal(pb, X, Y, ""),
      notEqual(pb, equal.result(), ""),
      ifThenRequire(pb, A, notEqual.result(), "") {}

void IfThenRequireNotEqualGadget::generate_r1cs_constraints() {
    equal.generate_r1cs_constraints();
    notEqual.generate_r1cs_constraints(true);
    // Example: A = 1 with X = Y = 4 gives equal 1 and notEqual 0, so the implication fails. A = 0
    // accepts any X and Y.
    ifThenRequire.generate_r1cs_constraints();
}

void IfThenRequireNotEqualGadget::generate_r1cs_witness() {
    equal.generate_r1cs_witness();
    notEqual.generate_r1cs_witness();
    ifThenRequire.generate_r1cs_witness();
}

}  // namespace pelm
