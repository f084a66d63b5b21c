/*
 * Implements deterministic EdDSA signing over the Jubjub curve, with GMP integers for the
 * arithmetic modulo l. The constructor validates the key and the base point through
 * checked_private_key, then computes the public key with scalar_mul; sign derives a nonce from key
 * and message, forms R and the Poseidon challenge, and combines them into s. sign is const and
 * keeps all its working values local.
 */
#include "tools/rollup_model/eddsa_signer.hpp"

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "ethsnarks/src/hash/blake2b.hpp"
#include "ethsnarks/src/mpz_holder.hpp"
#include "libff/common/invariant.hpp"
#include "tools/rollup_model/native_poseidon.hpp"

namespace rollup_model {

namespace {

constexpr size_t kScalarBytes = 32;
constexpr size_t kNonceDigestBytes = 64;

// The 32 bytes of x, most significant first.
void put_bigendian(const ScalarT& x, uint8_t* out) {
    for (size_t i = 0; i < kScalarBytes; ++i) {
        const size_t byte = kScalarBytes - 1 - i;
        // Picks byte b, counted from the least significant, out of 8-byte limbs stored least
        // significant first; i runs from the most significant byte.
        out[i] = static_cast<uint8_t>(x.data[byte / 8] >> (8 * (byte % 8)));
    }
}

// n = BLAKE2b-512(k || M) mod (l − 1) + 1, in [1, l). A 512-bit digest leaves the reduction modulo a
// 252-bit order without a measurable bias.
void derive_nonce(const ScalarT& private_key, const FieldT& message, const mpz_t l, mpz_t nonce) {
    uint8_t input[2 * kScalarBytes];
    put_bigendian(private_key, input);
    put_bigendian(message.as_bigint(), input + kScalarBytes);
    uint8_t digest[kNonceDigestBytes];
    const int refused = blake2b(digest, sizeof(digest), nullptr, 0, input, sizeof(input));
    libff::enforce_invariant(refused == 0, "blake2b accepts a 64-byte digest");
    // Reads the digest as one big-endian number: 64 words of 1 byte, most significant word first.
    mpz_import(nonce, sizeof(digest), 1, 1, 1, 0, digest);
    ethsnarks::mpz_holder l_minus_one;
    mpz_sub_ui(l_minus_one.value, l, 1);
    mpz_mod(nonce, nonce, l_minus_one.value);
    // Reducing modulo l − 1 gives [0, l − 2]; adding 1 shifts that to [1, l − 1], so the nonce is
    // never 0.
    mpz_add_ui(nonce, nonce, 1);
}

// The key, once it lies in [1, l) and the base point of params has order l.
const ScalarT& checked_private_key(const Params& params, const ScalarT& private_key) {
    ethsnarks::mpz_holder key;
    ethsnarks::mpz_holder l;
    private_key.to_mpz(key.value);
    jubjub_subgroup_order().to_mpz(l.value);
    if (mpz_sgn(key.value) == 0 || mpz_cmp(key.value, l.value) >= 0) {
        throw std::invalid_argument("EdDSA private key must lie in [1, l)");
    }
    // A base point of order l gives l·B = (0, 1), the Edwards identity; any other result is
    // rejected.
    const EdwardsPoint lB =
        scalar_mul(EdwardsPoint(params.base_x, params.base_y), jubjub_subgroup_order(), params);
    if (!lB.x.is_zero() || lB.y != FieldT::one()) {
        throw std::invalid_argument("EdDSA base point does not have the subgroup order l");
    }
    return private_key;
}

}  // namespace

ScalarT jubjub_subgroup_order() {
    return ScalarT("2736030358979909402780800718157159386076813972158567259200215660948447373041");
}

EdwardsPoint scalar_mul(const EdwardsPoint& p, const ScalarT& k, const Params& params) {
    EdwardsPoint result = p.infinity();
    // i-- > 0 visits bits num_bits − 1 down to 0; for k = 0 the loop does not run and the identity
    // is returned. Example k = 5 (101): identity, then B, then 2B, then 4B + B = 5B.
    for (size_t i = k.num_bits(); i-- > 0;) {
        result = result.dbl(params);
        if (k.test_bit(i)) {
            result = result.add(p, params);
        }
    }
    return result;
}

EdDSASigner::EdDSASigner(const Params& params, const ScalarT& private_key)
    : params_(params),
      private_key_(checked_private_key(params, private_key)),
      public_key_(scalar_mul(EdwardsPoint(params.base_x, params.base_y), private_key, params)) {}

pelm::Signature EdDSASigner::sign(const FieldT& message) const {
    ethsnarks::mpz_holder l;
    jubjub_subgroup_order().to_mpz(l.value);
    ethsnarks::mpz_holder nonce;
    derive_nonce(private_key_, message, l.value, nonce.value);

    const EdwardsPoint B(params_.base_x, params_.base_y);
    const EdwardsPoint R = scalar_mul(B, ScalarT(nonce.value), params_);
    const FieldT challenge = poseidon<PoseidonWidth6>({R.x, R.y, public_key_.x, public_key_.y, message});

    ethsnarks::mpz_holder s;
    ethsnarks::mpz_holder factor;
    // The challenge is read as an integer below r; the final mod l brings H·k + n into [0, l).
    challenge.as_bigint().to_mpz(s.value);
    private_key_.to_mpz(factor.value);
    mpz_mul(s.value, s.value, factor.value);
    mpz_add(s.value, s.value, nonce.value);
    mpz_mod(s.value, s.value, l.value);

    pelm::Signature signature;
    signature.Rx = R.x;
    signature.Ry = R.y;
    // s < l < r, so the field element holds s unreduced.
    signature.s = FieldT(ScalarT(s.value));
    return signature;
}

}  // namespace rollup_model
