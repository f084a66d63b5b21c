/*
 * Adds two values and range-checks the sum: the constraints tie the sum to n packed bits, and the
 * witness fills those bits from the computed sum.
 */
#include "circuit/gadgets/math/add_gadget.hpp"

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/range_check_witness.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

AddGadget::AddGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, unsigned int n,
                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), unsafeAdd(pb, A, B, ""), rangeCheck(pb, unsafeAdd.result(), n, "") {
    CHECK_OP(n + 1, <=, NUM_BITS_FIELD_CAPACITY);
}

void AddGadget::generate_r1cs_constraints() {
    unsafeAdd.generate_r1cs_constraints();
    // true also makes each bit boolean; without that, the packing alone would not bound the sum to
    // n bits.
    rangeCheck.generate_r1cs_constraints(true);
}

void AddGadget::generate_r1cs_witness() {
    unsafeAdd.generate_r1cs_witness();
    fillRangeCheck(rangeCheck, "AddGadget: the sum is too wide");
}

}  // namespace pelm
