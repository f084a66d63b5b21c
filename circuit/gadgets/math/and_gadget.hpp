#ifndef CIRCUIT_GADGETS_MATH_AND_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_AND_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/boolean_chain_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The conjunction of two or more bits: r0 = a0·a1, r(i−1) = a(i)·r(i−2). Allocates n − 1 variables and
/// adds n − 1 constraints a0 × a1 = r0, a(i) × r(i−2) = r(i−1). Fewer than two inputs fail with "AndGadget's
/// input size must larger than 1" (std::logic_error).
class AndGadget : public BooleanChainGadget {
  public:
    AndGadget(ProtoboardT& pb, const std::vector<VariableT>& inputs, const std::string& annotation_prefix)
        : BooleanChainGadget(pb, inputs, "AndGadget's input size must larger than 1", annotation_prefix) {}

    void generate_r1cs_constraints() { generate_chain_constraints("AndGadget", false); }

    void generate_r1cs_witness() { generate_chain_witness(false); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_AND_GADGET_HPP_
