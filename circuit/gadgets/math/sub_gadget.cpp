/*
 * Range-checked subtraction: the raw field difference is decomposed into n bits. A negative
 * difference wraps to a value near the field size, and that value cannot fit, so the decomposition
 * fails.
 */
#include "circuit/gadgets/math/sub_gadget.hpp"

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/range_check_witness.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

SubGadget::SubGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, unsigned int n,
                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), unsafeSub(pb, A, B, ""), rangeCheck(pb, unsafeSub.result(), n, "") {
    // The width must leave room in the field capacity; for example, n = 96 needs only 97 bits.
    CHECK_OP(n + 1, <=, NUM_BITS_FIELD_CAPACITY);
}

void SubGadget::generate_r1cs_constraints() {
    unsafeSub.generate_r1cs_constraints();
    // true adds each bit's booleanity, which the packing needs to bound the difference.
    rangeCheck.generate_r1cs_constraints(true);
}

void SubGadget::generate_r1cs_witness() {
    // The difference must be computed before the range check decomposes it.
    unsafeSub.generate_r1cs_witness();
    fillRangeCheck(rangeCheck, "SubGadget: the difference is negative or too wide");
}

}  // namespace pelm
