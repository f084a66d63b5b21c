#ifndef CIRCUIT_GADGETS_MATH_LEQ_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_LEQ_GADGET_HPP_

#include <cstddef>
#include <string>

#include "circuit/gadgets/math/and_gadget.hpp"
#include "circuit/gadgets/math/not_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/comparison_gadget.hpp"

namespace pelm {

/// The five order relations of two numbers A and B below 2^n, each as a bit: lt (A < B), leq (A ≤ B),
/// gt, gte, eq. Operands at or above 2^n are not rejected here: the caller range-checks them. Allocates
/// n + 8 variables (lt, leq, the comparison's n bits and three helpers, gt, gte, eq) and adds n + 12
/// constraints.
class LeqGadget : public GadgetT {
  public:
    const VariableT _lt;
    const VariableT _leq;
    libsnark::comparison_gadget<FieldT> comparison;
    NotGadget _gt;
    NotGadget _gte;
    AndGadget _eq;

    /// n + 1 above NUM_BITS_FIELD_CAPACITY fails with a "Check Failed" report (std::logic_error) after all
    /// allocations.
    LeqGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, size_t n,
              const std::string& annotation_prefix);

    const VariableT& lt() const { return _lt; }
    const VariableT& leq() const { return _leq; }
    const VariableT& gt() const { return _gt.result(); }
    const VariableT& gte() const { return _gte.result(); }
    const VariableT& eq() const { return _eq.result(); }

    /// The comparison's, gt's and gte's (with the booleanity of leq and lt), then leq × gte = eq.
    void generate_r1cs_constraints();

    /// Needs the values of A and B. Throws libsnark::WitnessError when 2^n + B − A does not fit in n + 1
    /// bits (an operand too wide).
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_LEQ_GADGET_HPP_
