#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_ORDER_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_ORDER_GADGET_HPP_

#include <cstddef>
#include <string>

#include "circuit/gadgets/math/leq_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// What RequireLtGadget and RequireLeqGadget share: a LeqGadget of A and B over n bits, one of whose
/// relations is required to be 1. Only constrains.
class RequireOrderGadget : public GadgetT {
  public:
    LeqGadget leq;

    /// Needs the values of A and B; throws as LeqGadget does.
    void generate_r1cs_witness();

  protected:
    /// Fails as LeqGadget does.
    RequireOrderGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, size_t n,
                       const std::string& annotation_prefix);

    /// The LeqGadget's constraints, then relation × 1 = 1.
    void generate_order_constraints(const VariableT& relation);
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_ORDER_GADGET_HPP_
