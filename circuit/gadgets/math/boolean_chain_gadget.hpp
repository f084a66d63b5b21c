#ifndef CIRCUIT_GADGETS_MATH_BOOLEAN_CHAIN_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_BOOLEAN_CHAIN_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The layout that AndGadget and OrGadget share: inputs a0 ... a(n−1) folded left to right into the
/// partial results r0 ... r(n−2), r0 from a0 and a1, r(i−1) from a(i) and r(i−2). The last partial result
/// is the result. The inputs are expected to be bits; nothing here constrains them.
class BooleanChainGadget : public GadgetT {
  public:
    const std::vector<VariableT> inputs;
    /// n − 1 variables, allocated one after the other.
    std::vector<VariableT> results;

    const VariableT& result() const { return results.back(); }

  protected:
    /// Fewer than two inputs fail with the "Check Failed: [1 < inputs.size()" report carrying `message`
    /// (std::logic_error), before anything is allocated.
    BooleanChainGadget(ProtoboardT& pb, const std::vector<VariableT>& inputs, const char* message,
                       const std::string& annotation_prefix);

    /// One constraint per partial result: c(a0) × c(a1) = c(r0), then c(a(i)) × c(r(i−2)) = c(r(i−1)),
    /// where c is the identity, or x ↦ 1 − x when `complemented`. Chains of more than three inputs are
    /// not expected in the circuits and are reported on standard output as "[" + `name` + "] unexpected
    /// input length " + n; their constraints are added all the same.
    void generate_chain_constraints(const char* name, bool complemented);

    /// r = c(c(a) · c(r_prev)) for every partial result in order, from the inputs' values.
    void generate_chain_witness(bool complemented);
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_BOOLEAN_CHAIN_GADGET_HPP_
