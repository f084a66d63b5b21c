/*
 * Collects the block's public-data bits and ties their SHA-256 digest to the public input
 * `inputHash`. The hasher is built in generate_r1cs_constraints, not in the constructor, so that
 * it sees the finished list. The witness dereferences that hasher, so constraints must be
 * generated first.
 */
#include "circuit/gadgets/public_data_gadget.hpp"

#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/public_data_layout.hpp"
#include "ethsnarks/src/utils.hpp"

namespace pelm {

namespace {

// The digest's top bits that fit the field whatever their values: 253 of 256.
constexpr unsigned int kCommittedDigestBits = 253;

}  // namespace

PublicDataGadget::PublicDataGadget(ProtoboardT& pb, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      inputHash(ethsnarks::make_variable(pb, annotation_prefix + ".inputHash")) {}

void PublicDataGadget::add(const VariableArrayT& bits) {
    // Example: bits {b0, b1, b2} of a number are appended as b2, b1, b0.
    publicDataBits.insert(publicDataBits.end(), bits.rbegin(), bits.rend());
}

void PublicDataGadget::reorderRecords(unsigned int numSlots) {
    publicDataBits = groupRecordParts(publicDataBits, numSlots, 8);
}

void PublicDataGadget::generate_r1cs_constraints() {
    // The hasher is built over the list as it stands now; bits added later are not hashed.
    hasher = std::make_unique<SHA256ManyGadgetT>(pb, publicDataBits, annotation_prefix + ".hasher");
    hasher->generate_r1cs_constraints();
    // The digest is most significant bit first; packing wants least significant first.
    const VariableArrayT committed = reverse(subArray(hasher->digests.back().bits, 0, kCommittedDigestBits));
    packCalculatedHash = std::make_unique<libsnark::dual_variable_gadget<FieldT>>(
        pb, committed, annotation_prefix + ".packCalculatedHash");
    // No booleanity here: these digest bits are already constrained by the hasher's digest gadget.
    packCalculatedHash->generate_r1cs_constraints(false);
    requireEqual(pb, packCalculatedHash->packed, inputHash, annotation_prefix + ".publicDataCheck");
}

void PublicDataGadget::generate_r1cs_witness() {
    hasher->generate_r1cs_witness();
    packCalculatedHash->generate_r1cs_witness_from_bits();
    // Copying the packed value makes the equality constraint hold for an honest witness.
    pb.val(inputHash) = pb.val(packCalculatedHash->packed);
}

}  // namespace pelm
