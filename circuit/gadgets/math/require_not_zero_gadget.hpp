#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_NOT_ZERO_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_NOT_ZERO_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires A ≠ 0 by its inverse: A × inverse = 1. Allocates `inverse`; only constrains.
class RequireNotZeroGadget : public GadgetT {
  public:
    const VariableT A;
    const VariableT inverse;

    RequireNotZeroGadget(ProtoboardT& pb, const VariableT& A, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// inverse = A⁻¹. Zero has no inverse and no witness can satisfy the constraint: then throws
    /// libsnark::WitnessError and leaves `inverse` unchanged.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_NOT_ZERO_GADGET_HPP_
