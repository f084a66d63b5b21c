#ifndef CIRCUIT_GADGETS_MATH_IF_THEN_REQUIRE_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_IF_THEN_REQUIRE_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/not_gadget.hpp"
#include "circuit/gadgets/math/or_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires A ⇒ B for bits A and B, as (not A) or B = 1. Allocates 2 variables and adds 4 constraints;
/// only constrains.
class IfThenRequireGadget : public GadgetT {
  public:
    NotGadget notA;
    OrGadget notAOrB;

    IfThenRequireGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                        const std::string& annotation_prefix);

    /// The booleanity of A and its negation, the disjunction, then notAOrB × 1 = 1.
    void generate_r1cs_constraints();

    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_IF_THEN_REQUIRE_GADGET_HPP_
