#ifndef CIRCUIT_GADGETS_SIGNATURE_SIGNATURE_VERIFIER_HPP_
#define CIRCUIT_GADGETS_SIGNATURE_SIGNATURE_VERIFIER_HPP_

#include <string>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/if_then_require_gadget.hpp"
#include "circuit/gadgets/signature/eddsa_poseidon.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/point_doubler.hpp"
#include "ethsnarks/src/jubjub/variable_point.hpp"

namespace pelm {

/// One slot's signature: the point R and the 254 bits of the scalar s as fresh variables, the check
/// s·B = R + H(R, A, M)·A against the base point B of `params`, and the requirement that, when `required`
/// is 1, the check holds and A is not of low order (8·A has a non-zero x). `required` must be a bit; with
/// 0 any signature and any key pass, but R must still be a curve point not of low order.
///
/// The check alone would let anyone sign for a key of low order: H·A is then the identity for some
/// challenges (for the identity (0, 1) for all of them), and R = s·B satisfies it for any s. Such keys
/// stay allowed where no signature is required: unused accounts hold the empty key (0, 0), and a key
/// update may set any point of the curve.
///
/// Allocates R (x, y), s (254), `eddsa` (5490), `requireValid` (2), then the doublings of A (6 each),
/// `keyNotLowOrder` (2) and `requireKeyNotLowOrder` (2): 5770 variables. Constraints: those of `eddsa`
/// (5498), those of `requireValid` (4, the last being or-result × 1 = 1), one booleanity constraint per
/// bit of s (254), then the doublings (6 each), `keyNotLowOrder` (3) and `requireKeyNotLowOrder` (4, the
/// last being its or-result × 1 = 1): 5781 in all. The lookups of s·B read their bits without
/// constraining them, so without the booleanity a prover could put field values in place of bits and make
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
    ethsnarks::jubjub::PointDoubler keyTimes2;
    ethsnarks::jubjub::PointDoubler keyTimes4;
    ethsnarks::jubjub::PointDoubler keyTimes8;
    ethsnarks::IsNonZero keyNotLowOrder;
    IfThenRequireGadget requireKeyNotLowOrder;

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

    /// R and the canonical bits of s from the record, then the check and the key's order; needs the
    /// values of A, M and `required`. A wrong signature completes with `valid` at 0, a key of low order
    /// with `keyNotLowOrder` at 0.
    void generate_r1cs_witness(Signature sig);

    /// 1 when s·B = R + H·A holds, whatever A is.
    const VariableT& valid() const { return eddsa.result(); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_SIGNATURE_SIGNATURE_VERIFIER_HPP_
