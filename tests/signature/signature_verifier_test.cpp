#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/signature_gadgets.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/signature/signature_test_support.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"

namespace signature_test {
namespace {

using ethsnarks::jubjub::VariablePointT;

constexpr size_t kVerifierVariables = 5770;
constexpr size_t kVerifierConstraints = 5781;
constexpr size_t kScalarBits = 254;
// The constraints of the check and its requirement, before the booleanity of s.
constexpr size_t kUncheckedConstraints = 5498 + 4;
// or-result × 1 = 1, the last constraint before the booleanity of s.
constexpr size_t kOrResultConstraint = kUncheckedConstraints - 1;
// The or-result of the requirement on the key, the last constraint.
constexpr size_t kKeyRequirementConstraint = kVerifierConstraints - 1;

// The inputs A, M and `required`, then one verifier, constrained.
struct VerifierBoard : ConstantsBoard {
    const VariablePointT A{input(pb, FieldT::zero()), input(pb, FieldT::zero())};
    const VariableT M = input(pb, FieldT::zero());
    const VariableT required = input(pb, FieldT::one());
    const uint32_t first = pb.next_free_var;
    pelm::SignatureVerifier verifier{pb, params, constants, A, M, required, ""};

    VerifierBoard() { verifier.generate_r1cs_constraints(); }

    void sign(const EdwardsPoint& key, const FieldT& message, const pelm::Signature& sig, bool isRequired) {
        pb.val(A.x) = key.x;
        pb.val(A.y) = key.y;
        pb.val(M) = message;
        pb.val(required) = isRequired ? FieldT::one() : FieldT::zero();
        verifier.generate_r1cs_witness(sig);
    }

    bool valid() const { return pb.val(verifier.valid()) == FieldT::one(); }
    bool keyNotLowOrder() const { return pb.val(verifier.keyNotLowOrder.result()) == FieldT::one(); }
};

pelm::Signature signature(const signature_cases::Signed& c) {
    pelm::Signature sig;
    sig.Rx = F(c.R.x);
    sig.Ry = F(c.R.y);
    sig.s = F(c.s);
    return sig;
}

TEST(SignatureVerifier, SizesAndLayout) {
    VerifierBoard board;
    const uint32_t first = board.first;
    EXPECT_EQ(board.pb.next_free_var - first, kVerifierVariables);
    EXPECT_EQ(board.pb.constraint_system.constraints.size() - board.firstConstraint, kVerifierConstraints);
    const pelm::SignatureVerifier& v = board.verifier;
    EXPECT_EQ(v.R.x.index, first);
    EXPECT_EQ(v.R.y.index, first + 1);
    EXPECT_EQ(v.s.size(), kScalarBits);
    EXPECT_EQ(v.s.front().index, first + 2);
    EXPECT_EQ(v.s.back().index, first + 255);
    // eddsa's parts follow in member order: 22 + 1136 + 265 + 254 + 3797 + 7 + 4 + 4 + 1.
    EXPECT_EQ(v.eddsa.hashRAM.result().index, first + 256 + 22 + 1136 + 264);
    EXPECT_EQ(v.eddsa.hashRAM.bits().front().index, first + 256 + 22 + 1136 + 265);
    EXPECT_EQ(v.valid().index, first + 256 + 5490 - 1);
    EXPECT_EQ(v.requireValid.notAOrB.result().index, first + 256 + 5490 + 2 - 1);
    // The check of the key follows: three doublings, the non-zero test, the requirement.
    EXPECT_EQ(v.keyTimes2.xx.index, first + 256 + 5490 + 2);
    EXPECT_EQ(v.keyNotLowOrder.result().index, first + 256 + 5490 + 2 + 18);
    EXPECT_EQ(v.requireKeyNotLowOrder.notAOrB.result().index, first + kVerifierVariables - 1);
}

TEST(SignatureVerifier, AcceptsSignaturesOfTheModel) {
    VerifierBoard board;
    for (const signature_cases::Signed& c : signature_cases::kSignatures) {
        SCOPED_TRACE(std::string("key ") + c.key);
        board.sign(point(c.publicKey), F(c.message), signature(c), true);
        EXPECT_TRUE(board.valid());
        EXPECT_TRUE(board.keyNotLowOrder());
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
    }
}

TEST(SignatureVerifier, AcceptsSignaturesOfTheNativeSigner) {
    const Params params = pelm::makeJubjubParams();
    VerifierBoard board;
    const rollup_model::EdDSASigner signer(params, rollup_model::ScalarT("123456789"));
    for (const char* message :
         {"0", "5", "21888242871839275222246405745257275088548364400416034343698204186575808495616"}) {
        board.sign(signer.public_key(), F(message), signer.sign(F(message)), true);
        EXPECT_TRUE(board.valid()) << message;
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
    }
}

// Changing one of message, R, s or key leaves `valid` at 0; required, only or-result × 1 = 1 fails;
// not required, everything holds.
TEST(SignatureVerifier, RejectsAnyChangeOnlyWhereTheSignatureIsRequired) {
    const Params params = pelm::makeJubjubParams();
    const signature_cases::Signed& c = signature_cases::kSignatures[3];
    const EdwardsPoint key = point(c.publicKey);
    const FieldT message = F(c.message);
    const pelm::Signature good = signature(c);
    // R + B is a point of the subgroup as well, so R's own checks still hold.
    const EdwardsPoint movedR =
        EdwardsPoint(good.Rx, good.Ry).add(EdwardsPoint(params.base_x, params.base_y), params);
    pelm::Signature otherR = good;
    otherR.Rx = movedR.x;
    otherR.Ry = movedR.y;
    pelm::Signature otherS = good;
    otherS.s += FieldT::one();
    struct Case {
        const char* name;
        EdwardsPoint key;
        FieldT message;
        pelm::Signature sig;
    };
    const std::vector<Case> cases{
        {"message", key, message + FieldT::one(), good},
        {"R", key, message, otherR},
        {"s", key, message, otherS},
        {"key", point(signature_cases::kSignatures[2].publicKey), message, good},
    };
    VerifierBoard board;
    for (const Case& changed : cases) {
        SCOPED_TRACE(changed.name);
        board.sign(changed.key, changed.message, changed.sig, true);
        EXPECT_FALSE(board.valid());
        EXPECT_EQ(board.failing(), std::vector<size_t>{kOrResultConstraint});
        board.sign(changed.key, changed.message, changed.sig, false);
        EXPECT_FALSE(board.valid());
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
    }
}

// Slots without a signature carry the default one, whatever key their sender has: a key in the group,
// the empty key (0, 0) of an unused account, or the identity (0, 1).
TEST(SignatureVerifier, TheDefaultSignatureFillsSlotsWithoutSignature) {
    pelm::Signature dummy;
    pelm::from_json(pelm::dummySignature, dummy);
    const EdwardsPoint keys[] = {point(signature_cases::kSignatures[0].publicKey),
                                 EdwardsPoint(FieldT::zero(), FieldT::zero()),
                                 EdwardsPoint(FieldT::zero(), FieldT::one())};
    VerifierBoard board;
    for (const EdwardsPoint& key : keys) {
        SCOPED_TRACE("key (" + dec(key.x) + ", " + dec(key.y) + ")");
        board.sign(key, F("99"), dummy, false);
        EXPECT_FALSE(board.valid());
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
    }
}

// Under a key A of low order H·A is the identity for some challenges (for (0, 1) for all of them), and
// then R = s·B makes s·B = R + H·A hold for a key no one holds. Where a signature is required such a key
// fails its own requirement, the last constraint; elsewhere the slot holds as before.
TEST(SignatureVerifier, ForgeriesUnderKeysOfLowOrderCountOnlyWhereNoSignatureIsRequired) {
    VerifierBoard board;
    for (const signature_cases::Forged& c : signature_cases::kForgeries) {
        SCOPED_TRACE("key of order " + std::to_string(c.order) + " (" + c.publicKey.x + ", " + c.publicKey.y +
                     ")");
        pelm::Signature forged;
        forged.Rx = F(c.R.x);
        forged.Ry = F(c.R.y);
        forged.s = F(c.s);
        board.sign(point(c.publicKey), F(c.message), forged, true);
        EXPECT_TRUE(board.valid());
        EXPECT_FALSE(board.keyNotLowOrder());
        EXPECT_EQ(board.failing(), std::vector<size_t>{kKeyRequirementConstraint});
        board.sign(point(c.publicKey), F(c.message), forged, false);
        EXPECT_EQ(board.failing(), std::vector<size_t>{});
    }
}

TEST(SignatureVerifier, LowOrderROrANonBitRequiredFailsWhateverIsRequired) {
    const signature_cases::Signed& c = signature_cases::kSignatures[1];
    pelm::Signature identityR = signature(c);
    identityR.Rx = FieldT::zero();
    identityR.Ry = FieldT::one();
    VerifierBoard board;
    board.sign(point(c.publicKey), F(c.message), identityR, false);
    const std::vector<size_t> failing = board.failing();
    ASSERT_FALSE(failing.empty());
    // The non-zero requirement of 8·R's x, the last of the point validator's 25 constraints.
    EXPECT_EQ(failing, std::vector<size_t>{24});

    board.sign(point(c.publicKey), F(c.message), signature(c), true);
    board.pb.val(board.required) = FieldT(2);
    board.verifier.requireValid.generate_r1cs_witness();
    EXPECT_FALSE(board.failing().empty());
}

// Solves the two lookups of one window of s·B for "bits" b0, b1 that select (x, y): each lookup gives
// c0 + b0·(c1 − c0) + b1·(c2 − c0) + b0·b1·(c3 − c2 − c1 + c0). Eliminating b1 leaves a quadratic in b0.
// False when it has no root in the field.
bool solveWindow(const std::vector<FieldT>& cx, const std::vector<FieldT>& cy, const FieldT& x,
                 const FieldT& y, FieldT& b0, FieldT& b1) {
    const FieldT sx = cx[1] - cx[0], ux = cx[2] - cx[0], tx = cx[3] - cx[2] - cx[1] + cx[0];
    const FieldT sy = cy[1] - cy[0], uy = cy[2] - cy[0], ty = cy[3] - cy[2] - cy[1] + cy[0];
    const FieldT alpha = y - cy[0];
    const FieldT beta = x - cx[0];
    const FieldT qa = ty * sx - sy * tx;
    const FieldT qb = alpha * tx - sy * ux + uy * sx - ty * beta;
    const FieldT qc = alpha * ux - uy * beta;
    if (qa.is_zero()) {
        return false;
    }
    FieldT root;
    try {
        root = (qb * qb - FieldT(4) * qa * qc).sqrt();
    } catch (const std::invalid_argument&) {
        return false;
    }
    b0 = (root - qb) * (qa + qa).inverse();
    const FieldT denominator = ux + tx * b0;
    if (denominator.is_zero()) {
        return false;
    }
    b1 = (beta - b0 * sx) * denominator.inverse();
    return true;
}

FieldT lookup(const std::vector<FieldT>& c, const FieldT& b0, const FieldT& b1) {
    return c[0] + b0 * (c[1] - c[0]) + b1 * (c[2] - c[0]) + b0 * b1 * (c[3] - c[2] - c[1] + c[0]);
}

// Without the booleanity of s a prover could sign for any key: with every window of s·B but the last at
// bits 0 (the identity), two field values in place of the last window's bits make s·B hit R + H·A.
TEST(SignatureVerifier, FieldValuesInPlaceOfBitsOfSNoLongerForgeASignature) {
    const Params params = pelm::makeJubjubParams();
    const EdwardsPoint victim = point(signature_cases::kSignatures[3].publicKey);
    VerifierBoard board;
    pelm::Signature sig;
    sig.Rx = params.base_x;
    sig.Ry = params.base_y;
    sig.s = FieldT::zero();
    pelm::SignatureVerifier& v = board.verifier;
    auto& lhs = v.eddsa.lhs;
    const size_t last = lhs.lookups_x.size() - 1;
    // About every other message gives a quadratic with roots.
    FieldT b0, b1;
    bool solved = false;
    for (long message = 0; message < 64 && !solved; ++message) {
        board.sign(victim, FieldT(message), sig, true);
        ASSERT_FALSE(board.valid());
        const FieldT targetX = board.pb.val(v.eddsa.rhs.result_x());
        const FieldT targetY = board.pb.val(v.eddsa.rhs.result_y());
        solved = solveWindow(lhs.lookups_x[last].c, lhs.lookups_y[last].c, targetX, targetY, b0, b1);
    }
    ASSERT_TRUE(solved);
    ASSERT_NE(b0, FieldT::zero());
    ASSERT_NE(b0, FieldT::one());

    board.pb.val(v.s[2 * last]) = b0;
    board.pb.val(v.s[2 * last + 1]) = b1;
    board.pb.val(lhs.lookups_x[last].result()) = lookup(lhs.lookups_x[last].c, b0, b1);
    board.pb.val(lhs.lookups_y[last].result()) = lookup(lhs.lookups_y[last].c, b0, b1);
    for (auto& adder : lhs.adders) {
        adder.generate_r1cs_witness();
    }
    v.eddsa.equalX.generate_r1cs_witness();
    v.eddsa.equalY.generate_r1cs_witness();
    v.eddsa.valid.generate_r1cs_witness();
    v.requireValid.generate_r1cs_witness();

    EXPECT_TRUE(board.valid());
    // Every constraint but the booleanity of s holds; exactly the two forged bits fail it.
    EXPECT_EQ(board.failing(),
              (std::vector<size_t>{kUncheckedConstraints + 2 * last, kUncheckedConstraints + 2 * last + 1}));
}

}  // namespace
}  // namespace signature_test
