/*
 * Wraps libsnark's dual_variable_gadget and records, at construction, which form the caller
 * supplied: the packed variable or the bit array. Witness generation uses those flags to choose a
 * direction. It goes from packed to bits or from bits to packed, or, when the gadget owns both
 * forms, it starts from a value passed in. Each constructor sets the flags once and nothing
 * changes them afterwards.
 */
#include "circuit/gadgets/math/dual_variable_gadget.hpp"

#include "kestro/utils/failure.hpp"

namespace pelm {

// Both flags stay false: the gadget owns both forms, so only the value overload of
// generate_r1cs_witness can fill it.
DualVariableGadget::DualVariableGadget(ProtoboardT& pb, size_t width, const std::string& annotation_prefix)
    : libsnark::dual_variable_gadget<FieldT>(pb, width, annotation_prefix),
      fromPacked(false),
      fromBits(false) {}

DualVariableGadget::DualVariableGadget(ProtoboardT& pb, const VariableT& packed, size_t width,
                                       const std::string& annotation_prefix)
    : libsnark::dual_variable_gadget<FieldT>(pb, packed, width, annotation_prefix),
      fromPacked(true),
      fromBits(false) {}

DualVariableGadget::DualVariableGadget(ProtoboardT& pb, const VariableArrayT& bits,
                                       const std::string& annotation_prefix)
    : libsnark::dual_variable_gadget<FieldT>(pb, bits, annotation_prefix),
      fromPacked(false),
      fromBits(true) {}

void DualVariableGadget::generate_r1cs_constraints(bool enforceBitness) {
    libsnark::dual_variable_gadget<FieldT>::generate_r1cs_constraints(enforceBitness);
}

void DualVariableGadget::generate_r1cs_witness(ProtoboardT& pb, const FieldT& value) {
    // Both checks run before `packed` is written, so a rejected call leaves the protoboard
    // unchanged.
    VALIDATE(!fromPacked) << "DualVariableGadget cannot generate witness for value in packed mode";
    VALIDATE(!fromBits) << "DualVariableGadget cannot generate witness for value in bit mode";
    pb.val(packed) = value;
    // The base fills the bits from the packed value; for example, value 5 with width 3 gives bits
    // 1, 0, 1 (least significant first).
    generate_r1cs_witness_from_packed();
}

void DualVariableGadget::generate_r1cs_witness() {
    // No constructor sets both flags, so at most one branch runs. A gadget with neither flag set
    // gets nothing written here.
    if (fromPacked) {
        generate_r1cs_witness_from_packed();
    }
    if (fromBits) {
        generate_r1cs_witness_from_bits();
    }
}

}  // namespace pelm
