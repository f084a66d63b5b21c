#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_LEQ_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_LEQ_GADGET_HPP_

#include <cstddef>
#include <string>

#include "circuit/gadgets/math/require_order_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires A ≤ B for numbers below 2^n: a LeqGadget and leq × 1 = 1. Only constrains.
class RequireLeqGadget : public RequireOrderGadget {
  public:
    /// Fails as LeqGadget does.
    RequireLeqGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, size_t n,
                     const std::string& annotation_prefix)
        : RequireOrderGadget(pb, A, B, n, annotation_prefix) {}

    void generate_r1cs_constraints() { generate_order_constraints(leq.leq()); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_LEQ_GADGET_HPP_
