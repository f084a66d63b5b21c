#ifndef CIRCUIT_GADGETS_MATH_UNSAFE_ADD_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_UNSAFE_ADD_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// sum = A + B in the field, without a range check: the sum wraps modulo r. Allocates `sum`; adds
/// (A + B) × 1 = sum.
class UnsafeAddGadget : public GadgetT {
  public:
    const VariableT A;
    const VariableT B;
    const VariableT sum;

    UnsafeAddGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                    const std::string& annotation_prefix);

    const VariableT& result() const { return sum; }

    void generate_r1cs_constraints();

    /// Needs the values of A and B.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_UNSAFE_ADD_GADGET_HPP_
