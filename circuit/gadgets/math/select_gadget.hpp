#ifndef CIRCUIT_GADGETS_MATH_SELECT_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_SELECT_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Picks values[i] for the set bit i of a one-hot `selector`, by a chain of ternaries r_i = selector[i] ?
/// values[i] : r_(i−1) starting from zero. With several bits set the highest wins; with none the result
/// is zero. The selector bits are not checked to be bits here: their producer constrains them.
///
/// Allocates one variable and adds one constraint per value. Copies share every variable.
class SelectGadget : public GadgetT {
  public:
    std::vector<TernaryGadget> ternaries;

    /// A number of values other than the number of selector bits, or no values at all, is a programming
    /// error: a "Check Failed" report (std::logic_error) before anything is allocated.
    SelectGadget(ProtoboardT& pb, const Constants& constants, const VariableArrayT& selector,
                 const std::vector<VariableT>& values, const std::string& annotation_prefix);

    const VariableT& result() const { return ternaries.back().result(); }

    void generate_r1cs_constraints();

    /// Needs the values of the selector bits and of the values.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_SELECT_GADGET_HPP_
