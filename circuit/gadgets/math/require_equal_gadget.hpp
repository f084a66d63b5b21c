#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_EQUAL_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_EQUAL_GADGET_HPP_

#include <string>

#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires A = B with the one constraint A × 1 = B (that of pelm::requireEqual). Allocates nothing and
/// has no witness of its own.
class RequireEqualGadget : public GadgetT {
  public:
    const VariableT A;
    const VariableT B;

    RequireEqualGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                       const std::string& annotation_prefix)
        : GadgetT(pb, annotation_prefix), A(A), B(B) {}

    void generate_r1cs_constraints() { requireEqual(pb, A, B, ""); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_EQUAL_GADGET_HPP_
