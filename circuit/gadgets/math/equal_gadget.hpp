#ifndef CIRCUIT_GADGETS_MATH_EQUAL_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_EQUAL_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/not_gadget.hpp"
#include "circuit/gadgets/math/unsafe_sub_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"

namespace pelm {

/// 1 when A = B, else 0, for any field values. Allocates 4 variables (the difference, the non-zero bit
/// and its inverse helper, the result) and adds 6 constraints.
class EqualGadget : public GadgetT {
  public:
    UnsafeSubGadget difference;
    ethsnarks::IsNonZero isNonZero;
    NotGadget isZero;

    EqualGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                const std::string& annotation_prefix);

    const VariableT& result() const { return isZero.result(); }

    /// The difference, the non-zero test, then the booleanity of the non-zero bit and its negation.
    void generate_r1cs_constraints();

    /// Needs the values of A and B.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_EQUAL_GADGET_HPP_
