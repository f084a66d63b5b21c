/*
 * Forces a wide bit array to be the canonical encoding of its field value. The bits from
 * FieldT::num_bits up must sum to zero, and the low bits must encode a number below the modulus.
 * The high slice is taken in the initializer list, before the comparison gadget allocates
 * anything.
 */
#include "circuit/gadgets/math/require_canonical_gadget.hpp"

#include "circuit/utils/bit_arrays.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

namespace {

// The bits from 254 up. Built first, so that a number too narrow stops before anything is allocated.
VariableArrayT highBits(const VariableArrayT& bits) {
    // A process-ending invariant check rather than an exception, since circuit code fixes the
    // width.
    libff::enforce_invariant(bits.size() >= FieldT::num_bits, "bits.size() >= FieldT::num_bits");
    return subArray(bits, FieldT::num_bits, bits.size() - FieldT::num_bits);
}

}  // namespace

RequireCanonicalGadget::RequireCanonicalGadget(ProtoboardT& pb, const VariableArrayT& bits,
                                               const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      high(highBits(bits)),
      belowModulus(pb, subArray(bits, 0, FieldT::num_bits), "") {}

void RequireCanonicalGadget::generate_r1cs_constraints() {
    // With exactly FieldT::num_bits bits the high slice is empty and no constraint is added.
    if (!high.empty()) {
        LinearCombinationT sum;
        for (const VariableT& bit : high) {
            sum.add_term(bit);
        }
        // Each bit is 0 or 1, so the sum is zero only when every high bit is zero. For example,
        // bits 254 and 255 both set give sum 2 and fail.
        pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(LinearCombinationT(FieldT::one()), sum, LinearCombinationT(0)));
    }
    belowModulus.generate_r1cs_constraints();
}

void RequireCanonicalGadget::generate_r1cs_witness() {
    // Only the comparison needs a witness; the high-bit constraint reads the caller's bits
    // directly.
    belowModulus.generate_r1cs_witness();
}

}  // namespace pelm
