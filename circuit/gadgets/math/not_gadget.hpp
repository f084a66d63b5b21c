#ifndef CIRCUIT_GADGETS_MATH_NOT_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_NOT_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// result = 1 − A, the negation of a bit. Allocates `result`.
class NotGadget : public GadgetT {
  public:
    const VariableT A;
    const VariableT _result;

    NotGadget(ProtoboardT& pb, const VariableT& A, const std::string& annotation_prefix);

    const VariableT& result() const { return _result; }

    /// With `enforceBitness` the booleanity of A, then (1 − A) × 1 = result.
    void generate_r1cs_constraints(bool enforceBitness);

    /// Writes 1 − A as computed, also for an A that is not a bit (which the booleanity then rejects).
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_NOT_GADGET_HPP_
