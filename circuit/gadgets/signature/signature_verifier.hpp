#ifndef CIRCUIT_GADGETS_SIGNATURE_SIGNATURE_VERIFIER_HPP_
#define CIRCUIT_GADGETS_SIGNATURE_SIGNATURE_VERIFIER_HPP_

#include <string>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/if_then_require_gadget.hpp"
#include "circuit/gadgets/signature/eddsa_poseidon.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/variable_point.hpp"

namespace pelm {

/// One slot's signature: the point R and the 254 bits of the scalar s as fresh variables, the check
/// s·B = R + H(R, A, M)·A against the base point B of `params`, and the requirement that the signature
/// be valid when `required` is 1. `required` must be a bit; with 0 any signature passes, but R must still
/// be a curve point not of low order.
///
/// Allocates R (x, y), s (254), then `eddsa` (5490) and `requireValid` (2): 5748 variables. Constraints:
/// those of `eddsa` (5498), those of `requireValid` (4, the last being or-result × 1 = 1), then one
/// booleanity constraint per bit of s (254): 5756 in all. The lookups of s·B read their bits without
/// constraining them, so without the last 254 a prover could put field values in place of bits and make
/// any signature verify.
///
/// Holds `params` and `constants` by reference (they must outlive the gadget). Neither copyable nor
/// movable, because `eddsa` is not.
class SignatureVerifier : public GadgetT {
  public:
    const Constants& constants;
    const ethsnarks::jubjub::VariablePointT R;
    const VariableArrayT s;
    EdDSA_Poseidon eddsa;
    IfThenRequireGadget requireValid;

    /// A is the signer's public key, M the signed message, `required` whether the slot needs the
    /// signature.
    SignatureVerifier(ProtoboardT& pb, const ethsnarks::jubjub::Params& params, const Constants& constants,
                      const ethsnarks::jubjub::VariablePointT& A, const VariableT& M,
                      const VariableT& required, const std::string& annotation_prefix);

    SignatureVerifier(const SignatureVerifier&) = delete;
    SignatureVerifier& operator=(const SignatureVerifier&) = delete;
    SignatureVerifier(SignatureVerifier&&) = delete;
    SignatureVerifier& operator=(SignatureVerifier&&) = delete;
    ~SignatureVerifier() = default;

    void generate_r1cs_constraints();

    /// R and the canonical bits of s from the record, then the check; needs the values of A, M and
    /// `required`. A wrong signature completes with `valid` at 0.
    void generate_r1cs_witness(Signature sig);

    const VariableT& valid() const { return eddsa.result(); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_SIGNATURE_SIGNATURE_VERIFIER_HPP_
