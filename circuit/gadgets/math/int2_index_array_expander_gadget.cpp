/*
 * For each i below maxBits, an EqualGadget compares `value` with constants.values[i], and an
 * UnsafeAddGadget adds that equality bit to a running sum. The equality bits form the result
 * array. The last sum must equal one, which forces `value` to lie in 0 to maxBits − 1. Sum i
 * builds on sum i − 1, so both loops must run in index order.
 */
#include "circuit/gadgets/math/int2_index_array_expander_gadget.hpp"

#include "circuit/utils/bit_arrays.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

Int2IndexArrayExpanderGadget::Int2IndexArrayExpanderGadget(ProtoboardT& pb, const Constants& constants,
                                                           const VariableT& value, size_t maxBits,
                                                           const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), constants(constants) {
    // constants.values[i] is read for every i below maxBits, so this check keeps those reads in
    // range.
    CHECK_OP(maxBits, <=, constants.values.size()) << "";
    // Reserving lets both vectors hold all maxBits gadgets without reallocating while later
    // gadgets are built from earlier results.
    equals.reserve(maxBits);
    sums.reserve(maxBits);
    for (size_t i = 0; i < maxBits; ++i) {
        equals.emplace_back(pb, value, constants.values[i], "");
        // Example: value 2 with maxBits 3 gives bits 0, 0, 1 and sums 0, 0, 1, so the final sum is
        // 1 and the requirement holds. Value 5 sets no bit and leaves the sum at 0.
        sums.emplace_back(pb, i == 0 ? constants.zero : sums.back().result(), equals.back().result(), "");
        _result.push_back(equals.back().result());
    }
}

void Int2IndexArrayExpanderGadget::generate_r1cs_constraints() {
    for (size_t i = 0; i < equals.size(); ++i) {
        equals[i].generate_r1cs_constraints();
        sums[i].generate_r1cs_constraints();
    }
    // The running sum starts at zero, so an expander of no bits can never be satisfied.
    requireEqual(pb, sums.empty() ? constants.zero : sums.back().result(), constants.one, "");
}

void Int2IndexArrayExpanderGadget::generate_r1cs_witness() {
    // Each equality must come before its sum, because the sum reads the equality's bit.
    for (size_t i = 0; i < equals.size(); ++i) {
        equals[i].generate_r1cs_witness();
        sums[i].generate_r1cs_witness();
    }
}

}  // namespace pelm
