#ifndef ETHSNARKS_GADGETS_ISNONZERO_HPP_
#define ETHSNARKS_GADGETS_ISNONZERO_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {

/// A bit `Y` that is 1 exactly when `X` is not zero, with `M` holding X⁻¹ (0 when X is 0). Allocates
/// Y, then M; adds three constraints: Y · (1 − Y) = 0, X · (1 − Y) = 0, X · M = Y.
class IsNonZero : public libsnark::gadget<FieldT> {
  public:
    const VariableT X;
    VariableT Y;
    VariableT M;

    IsNonZero(ProtoboardT& pb, const VariableT& x, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// M and Y from the value of X, which must be set.
    void generate_r1cs_witness();

    const VariableT& result() const { return Y; }
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_ISNONZERO_HPP_
