#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_LT_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_LT_GADGET_HPP_

#include <cstddef>
#include <string>

#include "circuit/gadgets/math/require_order_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires A < B for numbers below 2^n: a LeqGadget and lt × 1 = 1. Only constrains.
class RequireLtGadget : public RequireOrderGadget {
  public:
    /// Fails as LeqGadget does.
    RequireLtGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, size_t n,
                    const std::string& annotation_prefix)
        : RequireOrderGadget(pb, A, B, n, annotation_prefix) {}

    void generate_r1cs_constraints() { generate_order_constraints(leq.lt()); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_LT_GADGET_HPP_
