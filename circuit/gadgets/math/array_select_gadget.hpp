#ifndef CIRCUIT_GADGETS_MATH_ARRAY_SELECT_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_ARRAY_SELECT_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/array_ternary_gadget.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Picks the array values[i] for the set bit i of a one-hot `selector`, element by element, by a chain
/// of array ternaries starting from an array of zeros. With several bits set the highest wins; with none
/// the result is all zeros.
///
/// Allocates one variable per element of every array. Constraints: for each array in turn the
/// booleanity of its selector bit, then one per element. Copies share every variable.
class ArraySelectGadget : public GadgetT {
  public:
    std::vector<ArrayTernaryGadget> arrayTernaries;

    /// All arrays must have the length of the first. A number of arrays other than the number of
    /// selector bits, no arrays at all, or arrays of different lengths are programming errors: a "Check
    /// Failed" report (std::logic_error).
    ArraySelectGadget(ProtoboardT& pb, const Constants& constants, const VariableArrayT& selector,
                      const std::vector<VariableArrayT>& values, const std::string& annotation_prefix);

    const VariableArrayT& result() const { return arrayTernaries.back().result(); }

    void generate_r1cs_constraints();

    /// Needs the values of the selector bits and of the arrays.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_ARRAY_SELECT_GADGET_HPP_
