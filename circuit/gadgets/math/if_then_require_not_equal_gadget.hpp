#ifndef CIRCUIT_GADGETS_MATH_IF_THEN_REQUIRE_NOT_EQUAL_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_IF_THEN_REQUIRE_NOT_EQUAL_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/math/if_then_require_gadget.hpp"
#include "circuit/gadgets/math/not_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires A ⇒ X ≠ Y for a bit A and any field values X and Y. Allocates 7 variables and adds 12
/// constraints; only constrains.
class IfThenRequireNotEqualGadget : public GadgetT {
  public:
    EqualGadget equal;
    NotGadget notEqual;
    IfThenRequireGadget ifThenRequire;

    IfThenRequireNotEqualGadget(ProtoboardT& pb, const VariableT& A, const VariableT& X, const VariableT& Y,
                                const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_IF_THEN_REQUIRE_NOT_EQUAL_GADGET_HPP_
