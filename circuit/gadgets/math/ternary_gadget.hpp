#ifndef CIRCUIT_GADGETS_MATH_TERNARY_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_TERNARY_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// result = b ? x : y for a bit b. Allocates `result`.
class TernaryGadget : public GadgetT {
  public:
    const VariableT b;
    const VariableT x;
    const VariableT y;
    const VariableT _result;

    TernaryGadget(ProtoboardT& pb, const VariableT& b, const VariableT& x, const VariableT& y,
                  const std::string& annotation_prefix);

    const VariableT& result() const { return _result; }

    /// With `enforceBitness` the booleanity of b, then b × (y − x) = (y − result).
    void generate_r1cs_constraints(bool enforceBitness);

    /// x when b's value is exactly 1, else y (also for a b that is not a bit, which the booleanity then
    /// rejects).
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_TERNARY_GADGET_HPP_
