/*
 * Compares two arbitrary field elements by their strict bit decompositions. Each decomposition is
 * repacked into a low and a high half, the halves are compared with LeqGadget, and the low-half
 * result is selected when the high halves are equal. Every stage reads bits or packed values
 * produced by an earlier one, so both methods follow construction order.
 */
#include "circuit/gadgets/math/lt_field_gadget.hpp"

#include "circuit/utils/bit_arrays.hpp"

namespace pelm {

namespace {

// Two halves of 127 bits cover all 254 bits. Each half also keeps LeqGadget's n + 1 = 128 well
// within the 253-bit limit.
constexpr unsigned int kHalfBits = 127;

}  // namespace

LtFieldGadget::LtFieldGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                             const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      Abits(pb, A, ""),
      Bbits(pb, B, ""),
      Alo(pb, subArray(Abits.result(), 0, kHalfBits), ""),
      Ahi(pb, subArray(Abits.result(), kHalfBits, kHalfBits), ""),
      Blo(pb, subArray(Bbits.result(), 0, kHalfBits), ""),
      Bhi(pb, subArray(Bbits.result(), kHalfBits, kHalfBits), ""),
      leqLo(pb, Alo.packed, Blo.packed, kHalfBits, ""),
      leqHi(pb, Ahi.packed, Bhi.packed, kHalfBits, ""),
      ltSelect(pb, leqHi.eq(), leqLo.lt(), leqHi.lt(), "") {}

void LtFieldGadget::generate_r1cs_constraints() {
    Abits.generate_r1cs_constraints();
    Bbits.generate_r1cs_constraints();
    Alo.generate_r1cs_constraints(false);
    Ahi.generate_r1cs_constraints(false);
    Blo.generate_r1cs_constraints(false);
    Bhi.generate_r1cs_constraints(false);
    leqLo.generate_r1cs_constraints();
    leqHi.generate_r1cs_constraints();
    ltSelect.generate_r1cs_constraints(true);
}

void LtFieldGadget::generate_r1cs_witness() {
    Abits.generate_r1cs_witness();
    Bbits.generate_r1cs_witness();
    Alo.generate_r1cs_witness();
    Ahi.generate_r1cs_witness();
    Blo.generate_r1cs_witness();
    Bhi.generate_r1cs_witness();
    leqLo.generate_r1cs_witness();
    leqHi.generate_r1cs_witness();
    ltSelect.generate_r1cs_witness();
}

}  // namespace pelm
