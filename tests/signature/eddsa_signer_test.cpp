/*
 * Tests the reference EdDSA signer on Jubjub. It checks public keys and signatures against model
 * cases, that nonces are deterministic yet change with key or message, and that the signer refuses
 * secret keys outside [1, l) and base points outside the prime-order subgroup.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "circuit/utils/jubjub_params.hpp"
#include "tests/signature/signature_test_support.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"

namespace signature_test {
namespace {

using rollup_model::EdDSASigner;
using rollup_model::ScalarT;

TEST(EdDSASigner, SignsAsTheIndependentModel) {
    const Params params = pelm::makeJubjubParams();
    for (const signature_cases::Signed& c : signature_cases::kSignatures) {
        SCOPED_TRACE(std::string("key ") + c.key);
        const EdDSASigner signer(params, ScalarT(c.key));
        EXPECT_EQ(dec(signer.public_key().x), c.publicKey.x);
        EXPECT_EQ(dec(signer.public_key().y), c.publicKey.y);
        // k·B for k in [1, l) is never of low order: 8·A keeps a non-zero x.
        EXPECT_FALSE(signer.public_key().dbl(params).dbl(params).dbl(params).x.is_zero());
        // The message is a field element given in decimal; R and s are compared as decimal text.
        const pelm::Signature sig = signer.sign(F(c.message));
        EXPECT_EQ(dec(sig.Rx), c.R.x);
        EXPECT_EQ(dec(sig.Ry), c.R.y);
        EXPECT_EQ(dec(sig.s), c.s);
    }
}

TEST(EdDSASigner, NoncesDependOnKeyAndMessage) {
    const Params params = pelm::makeJubjubParams();
    const EdDSASigner one(params, ScalarT(7));
    const EdDSASigner other(params, ScalarT(8));
    const pelm::Signature first = one.sign(F("42"));
    // Signing the same message twice with one key gives the same s, so nothing random enters the
    // nonce.
    EXPECT_EQ(one.sign(F("42")).s, first.s);
    EXPECT_NE(one.sign(F("43")).Rx, first.Rx);
    EXPECT_NE(other.sign(F("42")).Rx, first.Rx);
}

TEST(EdDSASigner, RefusesKeysOutsideTheGroupOrderAndForeignBasePoints) {
    const Params params = pelm::makeJubjubParams();
    // l, the subgroup order: 0 and l are refused, and l − 1, the largest valid key, is accepted.
    const std::string order = "2736030358979909402780800718157159386076813972158567259200215660948447373041";
    EXPECT_EQ(rollup_model::jubjub_subgroup_order(), ScalarT(order.c_str()));
    EXPECT_THROW(EdDSASigner(params, ScalarT(0ul)), std::invalid_argument);
    EXPECT_THROW(EdDSASigner(params, rollup_model::jubjub_subgroup_order()), std::invalid_argument);
    EXPECT_NO_THROW(EdDSASigner(
        params, ScalarT("2736030358979909402780800718157159386076813972158567259200215660948447373040")));

    // B plus the point (0, −1) of order 2: on the curve, but l times it is (0, −1), not the identity.
    Params mixed = params;
    const EdwardsPoint shifted =
        EdwardsPoint(params.base_x, params.base_y).add(EdwardsPoint(FieldT::zero(), -FieldT::one()), params);
    mixed.base_x = shifted.x;
    mixed.base_y = shifted.y;
    // Even the smallest valid key is refused once the base point lies outside the subgroup.
    EXPECT_THROW(EdDSASigner(mixed, ScalarT(1)), std::invalid_argument);
}

}  // namespace
}  // namespace signature_test
