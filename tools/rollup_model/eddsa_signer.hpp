#ifndef TOOLS_ROLLUP_MODEL_EDDSA_SIGNER_HPP_
#define TOOLS_ROLLUP_MODEL_EDDSA_SIGNER_HPP_

#include "circuit/utils/block_witness.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libff/algebra/fields/bigint.hpp"

namespace rollup_model {

using ethsnarks::FieldT;
using ethsnarks::jubjub::EdwardsPoint;
using ethsnarks::jubjub::Params;
/// An integer below 2^256: scalars of the curve, private keys.
using ScalarT = libff::bigint<4>;

/// l, the prime order of the subgroup the signature base point generates (below r, so every scalar
/// modulo l is also a canonical field element).
ScalarT jubjub_subgroup_order();

/// k·P by double-and-add from the top bit of k; 0·P is the identity (0, 1). Variable time, like every
/// native point operation: fit for models, tests and tools, not for keys that guard real funds.
EdwardsPoint scalar_mul(const EdwardsPoint& p, const ScalarT& k, const Params& params);

/// Signs messages (field elements) as the block circuit verifies them: with the public key A = k·B, a
/// nonce n derived from k and the message, R = n·B and the challenge H = Poseidon(R.x, R.y, A.x, A.y, M)
/// (width 6) read as an integer, the signature is (R, s = (n + H·k) mod l), so that s·B = R + H·A.
///
/// The nonce is deterministic: BLAKE2b-512 of k and M (32 bytes each, big-endian) read as a big-endian
/// integer, reduced modulo l − 1, plus 1; so signing the same message twice gives the same signature and
/// R is never the identity. A value type; any number of threads may sign with one signer at once.
class EdDSASigner {
  public:
    /// Throws std::invalid_argument when private_key is not in [1, l), or when the base point of params
    /// does not have order l (l·B must be the identity): the curve record is then not the block
    /// circuit's and no signature would verify.
    EdDSASigner(const Params& params, const ScalarT& private_key);

    const EdwardsPoint& public_key() const { return public_key_; }

    /// The signature of `message`, deterministic; s < l.
    pelm::Signature sign(const FieldT& message) const;

  private:
    Params params_;
    ScalarT private_key_;
    EdwardsPoint public_key_;
};

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_EDDSA_SIGNER_HPP_
