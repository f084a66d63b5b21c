#ifndef CIRCUIT_GADGETS_MATH_UNSAFE_SUB_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_UNSAFE_SUB_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// difference = A − B in the field, without a range check: a negative difference wraps to r − |A − B|.
/// Allocates `difference`; adds (A − B) × 1 = difference.
class UnsafeSubGadget : public GadgetT {
  public:
    const VariableT A;
    const VariableT B;
    const VariableT difference;

    UnsafeSubGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                    const std::string& annotation_prefix);

    const VariableT& result() const { return difference; }

    void generate_r1cs_constraints();

    /// Needs the values of A and B.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_UNSAFE_SUB_GADGET_HPP_
