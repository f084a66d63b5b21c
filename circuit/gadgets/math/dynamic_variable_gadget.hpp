#ifndef CIRCUIT_GADGETS_MATH_DYNAMIC_VARIABLE_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_DYNAMIC_VARIABLE_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The successive versions of one value (a balance, say) while a transaction changes it. It allocates,
/// constrains and computes nothing itself: every version after the first is the output of another gadget,
/// which constrains and fills it.
class DynamicVariableGadget : public GadgetT {
  public:
    /// Never empty; the last entry is the current version.
    std::vector<VariableT> variables;

    /// Starts with `initialValue` (an existing variable) as the first version.
    DynamicVariableGadget(ProtoboardT& pb, const VariableT& initialValue,
                          const std::string& annotation_prefix)
        : GadgetT(pb, annotation_prefix), variables{initialValue} {}

    const VariableT& back() const { return variables.back(); }

    /// Appends a new current version.
    void add(const VariableT& variable) { variables.push_back(variable); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_DYNAMIC_VARIABLE_GADGET_HPP_
