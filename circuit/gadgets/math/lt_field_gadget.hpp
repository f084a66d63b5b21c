#ifndef CIRCUIT_GADGETS_MATH_LT_FIELD_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_LT_FIELD_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/leq_gadget.hpp"
#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/field2bits_strict.hpp"

namespace pelm {

/// 1 when A < B as canonical integers, for any field values: both are decomposed into their unique 254
/// bits, split into halves of 127 bits and compared half by half; the high halves decide unless they
/// are equal, then the low halves do.
class LtFieldGadget : public GadgetT {
  public:
    ethsnarks::field2bits_strict Abits;
    ethsnarks::field2bits_strict Bbits;
    DualVariableGadget Alo;
    DualVariableGadget Ahi;
    DualVariableGadget Blo;
    DualVariableGadget Bhi;
    LeqGadget leqLo;
    LeqGadget leqHi;
    TernaryGadget ltSelect;

    LtFieldGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                  const std::string& annotation_prefix);

    const VariableT& result() const { return ltSelect.result(); }

    /// The halves pack without booleanity: the strict decompositions constrain every bit already.
    void generate_r1cs_constraints();

    /// Needs the values of A and B.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_LT_FIELD_GADGET_HPP_
