#ifndef CIRCUIT_GADGETS_SIGNATURE_EDDSA_POSEIDON_HPP_
#define CIRCUIT_GADGETS_SIGNATURE_EDDSA_POSEIDON_HPP_

#include <string>

#include "circuit/gadgets/math/and_gadget.hpp"
#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/signature/eddsa_hash_ram_poseidon_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/fixed_base_mul.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/point_adder.hpp"
#include "ethsnarks/src/jubjub/point_validator.hpp"
#include "ethsnarks/src/jubjub/scalar_mult.hpp"
#include "ethsnarks/src/jubjub/variable_point.hpp"

namespace pelm {

/// `valid` = 1 exactly when s·B = R + H·A coordinate-wise on Baby-Jubjub, where H is the challenge of
/// (R, A, M) read as a 254-bit integer; it never fails a signature by itself. R must lie on the curve and
/// not be of low order (those constraints hold whatever `valid` is); A is not validated and no cofactor
/// is applied.
///
/// Nothing here constrains the bits of s to be bits: the owner of s must (SignatureVerifier does), or
/// values outside {0, 1} select arbitrary points from the lookups of s·B.
///
/// Allocates, in this order, the variables of `validatorR` (22), `lhs` (1136 for 254 bits of s),
/// `hashRAM` (519), `hA` (3797), `rhs` (7), `equalX` (4), `equalY` (4) and `valid` (1), and adds their
/// constraints in the same order. Holds `params` by reference (it must outlive the gadget). Neither
/// copyable nor movable, because `hashRAM` is not.
class EdDSA_Poseidon : public GadgetT {
  public:
    ethsnarks::jubjub::PointValidator validatorR;
    ethsnarks::jubjub::fixed_base_mul lhs;
    EdDSA_HashRAM_Poseidon_gadget hashRAM;
    ethsnarks::jubjub::ScalarMult hA;
    ethsnarks::jubjub::PointAdder rhs;
    EqualGadget equalX;
    EqualGadget equalY;
    AndGadget valid;

    /// B is the constant base point; A and R are variable points; s holds the scalar's bits least
    /// significant first (an even count of at least two: process-ending check of fixed_base_mul); M is
    /// the signed message.
    EdDSA_Poseidon(ProtoboardT& pb, const ethsnarks::jubjub::Params& params,
                   const ethsnarks::jubjub::EdwardsPoint& B, const ethsnarks::jubjub::VariablePointT& A,
                   const ethsnarks::jubjub::VariablePointT& R, const VariableArrayT& s, const VariableT& M,
                   const std::string& annotation_prefix);

    EdDSA_Poseidon(const EdDSA_Poseidon&) = delete;
    EdDSA_Poseidon& operator=(const EdDSA_Poseidon&) = delete;
    EdDSA_Poseidon(EdDSA_Poseidon&&) = delete;
    EdDSA_Poseidon& operator=(EdDSA_Poseidon&&) = delete;
    ~EdDSA_Poseidon() = default;

    void generate_r1cs_constraints();

    /// Needs the values of A, R, s and M. Throws libsnark::WitnessError when a value of s is neither 0
    /// nor 1. An invalid R or signature completes and leaves a constraint unsatisfied or `valid` at 0.
    void generate_r1cs_witness();

    const VariableT& result() const { return valid.result(); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_SIGNATURE_EDDSA_POSEIDON_HPP_
