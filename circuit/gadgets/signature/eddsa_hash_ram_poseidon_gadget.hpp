#ifndef CIRCUIT_GADGETS_SIGNATURE_EDDSA_HASH_RAM_POSEIDON_GADGET_HPP_
#define CIRCUIT_GADGETS_SIGNATURE_EDDSA_HASH_RAM_POSEIDON_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"
#include "ethsnarks/src/jubjub/variable_point.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// The signature challenge H(R, A, M): the width-6 Poseidon hash of (R.x, R.y, A.x, A.y, M) and its 254
/// bits, least significant first, as the scalar of H·A.
///
/// Allocates the hash's own variables (265), then the 254 bits; adds the hash's borrowed constraints,
/// then 1 × Σ 2^i·bit_i = hash with the booleanity of every bit (255). Nothing bounds the bits below r: a
/// hash below 2^254 − r may also be written as hash + r, which changes H·A but not what a prover without
/// the private key can sign.
///
/// The hash's constraints point at `hash`, so the gadget is neither copyable nor movable: it must stay
/// where it was built while its protoboard's constraints are used.
class EdDSA_HashRAM_Poseidon_gadget : public GadgetT {
  public:
    using PoseidonT = ethsnarks::Poseidon_gadget_T<6u, 1u, 6u, 52u, 5u, 1u, true>;

    PoseidonT hash;
    libsnark::dual_variable_gadget<FieldT> hashBits;

    EdDSA_HashRAM_Poseidon_gadget(ProtoboardT& pb, const ethsnarks::jubjub::VariablePointT& R,
                                  const ethsnarks::jubjub::VariablePointT& A, const VariableT& M,
                                  const std::string& annotation_prefix);

    EdDSA_HashRAM_Poseidon_gadget(const EdDSA_HashRAM_Poseidon_gadget&) = delete;
    EdDSA_HashRAM_Poseidon_gadget& operator=(const EdDSA_HashRAM_Poseidon_gadget&) = delete;
    EdDSA_HashRAM_Poseidon_gadget(EdDSA_HashRAM_Poseidon_gadget&&) = delete;
    EdDSA_HashRAM_Poseidon_gadget& operator=(EdDSA_HashRAM_Poseidon_gadget&&) = delete;
    ~EdDSA_HashRAM_Poseidon_gadget() = default;

    void generate_r1cs_constraints();

    /// The hash from the current values of R, A and M, then its canonical bits.
    void generate_r1cs_witness();

    const VariableT& result() const { return hash.result(); }
    const VariableArrayT& bits() const { return hashBits.bits; }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_SIGNATURE_EDDSA_HASH_RAM_POSEIDON_GADGET_HPP_
