#ifndef CIRCUIT_GADGETS_MATH_ADD_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_ADD_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/unsafe_add_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// sum = A + B, required to fit in n bits. Allocates the sum and its n bits (n + 1 variables) and adds
/// n + 2 constraints: (A + B) × 1 = sum, the packing of the bits into the sum, the booleanity of each bit.
class AddGadget : public GadgetT {
  public:
    UnsafeAddGadget unsafeAdd;
    libsnark::dual_variable_gadget<FieldT> rangeCheck;

    /// n + 1 above NUM_BITS_FIELD_CAPACITY fails with a "Check Failed" report (std::logic_error) after the
    /// allocation.
    AddGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, unsigned int n,
              const std::string& annotation_prefix);

    const VariableT& result() const { return unsafeAdd.result(); }

    void generate_r1cs_constraints();

    /// Needs the values of A and B. Throws libsnark::WitnessError when the sum does not fit in n bits.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_ADD_GADGET_HPP_
