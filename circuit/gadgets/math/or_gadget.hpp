#ifndef CIRCUIT_GADGETS_MATH_OR_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_OR_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/boolean_chain_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The disjunction of two or more bits: r0 = 1 − (1 − a0)(1 − a1), r(i−1) = 1 − (1 − r(i−2))(1 − a(i)).
/// Allocates n − 1 variables and adds n − 1 constraints (1 − a0) × (1 − a1) = (1 − r0),
/// (1 − a(i)) × (1 − r(i−2)) = (1 − r(i−1)). Fewer than two inputs fail with "OrGadget's inputs size must
/// larger than 1" (std::logic_error).
class OrGadget : public BooleanChainGadget {
  public:
    OrGadget(ProtoboardT& pb, const std::vector<VariableT>& inputs, const std::string& annotation_prefix)
        : BooleanChainGadget(pb, inputs, "OrGadget's inputs size must larger than 1", annotation_prefix) {}

    void generate_r1cs_constraints() { generate_chain_constraints("OrGadget", true); }

    void generate_r1cs_witness() { generate_chain_witness(true); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_OR_GADGET_HPP_
