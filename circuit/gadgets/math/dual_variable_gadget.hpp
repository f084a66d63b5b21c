#ifndef CIRCUIT_GADGETS_MATH_DUAL_VARIABLE_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_DUAL_VARIABLE_GADGET_HPP_

#include <cstddef>
#include <string>

#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// A number held both as one packed variable and as its bits (least significant first), remembering
/// which form it was built over so that its witness can be derived from that form. The constraints are
/// the same in every mode. Copies share the packing gadget.
class DualVariableGadget : public libsnark::dual_variable_gadget<FieldT> {
  public:
    /// Built over an existing packed variable.
    bool fromPacked;
    /// Built over existing bits.
    bool fromBits;

    /// A fresh packed variable, then `width` fresh bits.
    DualVariableGadget(ProtoboardT& pb, size_t width, const std::string& annotation_prefix);
    /// The given packed variable and `width` fresh bits.
    DualVariableGadget(ProtoboardT& pb, const VariableT& packed, size_t width,
                       const std::string& annotation_prefix);
    /// The given bits and a fresh packed variable.
    DualVariableGadget(ProtoboardT& pb, const VariableArrayT& bits, const std::string& annotation_prefix);

    /// 1 × (Σ bits[i]·2^i) = packed, then with `enforceBitness` the booleanity of every bit.
    void generate_r1cs_constraints(bool enforceBitness);

    /// Writes `value` into `packed` and its bits into `bits`; only for a gadget that owns both forms.
    /// Built over a packed variable or over bits it fails with a "Validate Failed" report
    /// (std::runtime_error) and writes nothing. Throws libsnark::WitnessError when the value does not fit
    /// the width.
    void generate_r1cs_witness(ProtoboardT& pb, const FieldT& value);

    /// Derives the form the gadget was not built over from the one it was built over; a gadget that owns
    /// both forms is left untouched. Throws libsnark::WitnessError when the packed value does not fit the
    /// width or a bit is neither 0 nor 1.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_DUAL_VARIABLE_GADGET_HPP_
