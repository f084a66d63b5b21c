/*
 * Computes the EdDSA challenge as the Poseidon hash of R, A and M. The hash is then split into
 * bits for the scalar multiplication by A. The hash comes before its bits in both construction and
 * witness order.
 */
#include "circuit/gadgets/signature/eddsa_hash_ram_poseidon_gadget.hpp"

#include "circuit/gadgets/math/constants.hpp"

namespace pelm {

EdDSA_HashRAM_Poseidon_gadget::EdDSA_HashRAM_Poseidon_gadget(ProtoboardT& pb,
                                                             const ethsnarks::jubjub::VariablePointT& R,
                                                             const ethsnarks::jubjub::VariablePointT& A,
                                                             const VariableT& M,
                                                             const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      hash(pb, VariableArrayT{R.x, R.y, A.x, A.y, M}, ""),
      hashBits(pb, hash.result(), NUM_BITS_MAX_VALUE, "") {}

void EdDSA_HashRAM_Poseidon_gadget::generate_r1cs_constraints() {
    hash.generate_r1cs_constraints();
    // True adds the booleanity of every bit.
    hashBits.generate_r1cs_constraints(true);
}

void EdDSA_HashRAM_Poseidon_gadget::generate_r1cs_witness() {
    hash.generate_r1cs_witness();
    // The bits come from the hash's value, so they are its canonical binary form.
    hashBits.generate_r1cs_witness_from_packed();
}

}  // namespace pelm
