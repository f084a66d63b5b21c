#ifndef CIRCUIT_GADGETS_PUBLIC_DATA_GADGET_HPP_
#define CIRCUIT_GADGETS_PUBLIC_DATA_GADGET_HPP_

#include <memory>
#include <string>

#include "circuit/gadgets/sha256_many.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// The block's public data as a list of circuit bits and its commitment: the SHA-256 digest of the list,
/// whose top 253 bits, floor(digest / 8) with the digest read as a big-endian number, must equal
/// `inputHash`, the circuit's single public input. Bit 8k of the list is the most significant bit of
/// public-data byte k (layout: public_data_layout.hpp).
///
/// The block circuit builds it first on an empty protoboard, so that `inputHash` is variable 1, fills the
/// list with `add` and `reorderRecords`, and then adds its constraints once. The list names existing
/// variables, which must be constrained to be bits elsewhere. For a list of L bits (a positive multiple of
/// 8) in B = ceil((L + 65) / 512) blocks: the hasher's 25,048·B + (512·B − L) variables and 28,048·B − L
/// constraints, then one variable (the packed digest) and two constraints (its packing, without
/// booleanity, and packed × 1 = inputHash). Owns the hasher and the packing: neither copyable nor
/// movable.
class PublicDataGadget : public GadgetT {
  public:
    const VariableT inputHash;
    VariableArrayT publicDataBits;
    std::unique_ptr<SHA256ManyGadgetT> hasher;
    std::unique_ptr<libsnark::dual_variable_gadget<FieldT>> packCalculatedHash;

    /// Allocates `inputHash`; the list starts empty.
    PublicDataGadget(ProtoboardT& pb, const std::string& annotation_prefix);
    PublicDataGadget(const PublicDataGadget&) = delete;
    PublicDataGadget& operator=(const PublicDataGadget&) = delete;

    /// Appends `bits` last element first: the bits of a number, least significant first, go in most
    /// significant first.
    void add(const VariableArrayT& bits);

    /// Rebuilds the list, which must hold the header and then the records of `numSlots` slots in slot
    /// order, into the published order: the header, the first parts of every record, then their second
    /// parts (groupRecordParts). A list of another length is a process-ending check.
    void reorderRecords(unsigned int numSlots);

    /// Builds the hasher over the list as it stands, then the packed digest and its equality with
    /// `inputHash`. Once, after the list is complete; an empty list fails with a "Check Failed" report
    /// (std::logic_error) of the hasher.
    void generate_r1cs_constraints();

    /// The hasher's padding and compressions, the packed digest from its bits, then `inputHash`. Every bit
    /// of the list must hold its value; throws libsnark::WitnessError when one is neither 0 nor 1.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_PUBLIC_DATA_GADGET_HPP_
