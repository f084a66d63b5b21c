#ifndef CIRCUIT_GADGETS_MATH_SUB_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_SUB_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/unsafe_sub_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// difference = A − B, required to fit in n bits; for A and B below 2^n this requires A ≥ B, since a
/// negative difference wraps to a field element of 254 bits. Allocates the difference and its n bits
/// (n + 1 variables) and adds n + 2 constraints: (A − B) × 1 = difference, the packing, the booleanity of
/// each bit.
class SubGadget : public GadgetT {
  public:
    UnsafeSubGadget unsafeSub;
    libsnark::dual_variable_gadget<FieldT> rangeCheck;

    /// n + 1 above NUM_BITS_FIELD_CAPACITY fails with a "Check Failed" report (std::logic_error) after the
    /// allocation.
    SubGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, unsigned int n,
              const std::string& annotation_prefix);

    const VariableT& result() const { return unsafeSub.result(); }

    void generate_r1cs_constraints();

    /// Needs the values of A and B. Throws libsnark::WitnessError when the difference is negative or does
    /// not fit in n bits (an overdraft).
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_SUB_GADGET_HPP_
