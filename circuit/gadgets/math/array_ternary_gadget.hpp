#ifndef CIRCUIT_GADGETS_MATH_ARRAY_TERNARY_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_ARRAY_TERNARY_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// results[i] = b ? x[i] : y[i], element by element. Allocates one variable per element.
class ArrayTernaryGadget : public GadgetT {
  public:
    const VariableT b;
    std::vector<TernaryGadget> ternaries;
    VariableArrayT results;

    /// Arrays of different lengths fail with a "Check Failed" report (std::logic_error) before anything is
    /// allocated.
    ArrayTernaryGadget(ProtoboardT& pb, const VariableT& b, const VariableArrayT& x, const VariableArrayT& y,
                       const std::string& annotation_prefix);

    const VariableArrayT& result() const { return results; }

    /// With `enforceBitness` one booleanity constraint on b, then every element's selection without one.
    void generate_r1cs_constraints(bool enforceBitness);

    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_ARRAY_TERNARY_GADGET_HPP_
