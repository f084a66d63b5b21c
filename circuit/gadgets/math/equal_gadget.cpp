/*
 * Tests A = B by subtracting, testing the difference for non-zero, and negating that bit. Each
 * stage reads the result of the one before, so both generation methods visit the stages in
 * construction order.
 */
#include "circuit/gadgets/math/equal_gadget.hpp"

namespace pelm {

EqualGadget::EqualGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B,
                         const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      difference(pb, A, B, ""),
      isNonZero(pb, difference.result(), ""),
      isZero(pb, isNonZero.result(), "") {}

void EqualGadget::generate_r1cs_constraints() {
    difference.generate_r1cs_constraints();
    isNonZero.generate_r1cs_constraints();
    isZero.generate_r1cs_constraints(true);
}

void EqualGadget::generate_r1cs_witness() {
    // Example: A = B = 7 gives difference 0, non-zero bit 0 and result 1. A = 7, B = 5 gives
    // difference 2, non-zero bit 1 and result 0.
    difference.generate_r1cs_witness();
    isNonZero.generate_r1cs_witness();
    isZero.generate_r1cs_witness();
}

}  // namespace pelm
