/*
 * Tests the Groth16 verifier on the BN128 curve against one fixed synthetic circuit. The fixture
 * builds keys from a known trapdoor and makes an honest proof directly from the scalars the
 * reference QAP predicts, without running a prover. Each test starts from that proof and its three
 * inputs. The strong check must accept the proof and reject changed inputs, changed or malformed
 * points, a key made by another generator run, inputs whose limbs are not reduced and inputs of
 * the wrong length. The weak check must pad short inputs and throw on long ones.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "tests/groth16/qap_reference.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

namespace {

using groth16_test::FieldT;
using ppT = libff::mcl_bn128_pp;
using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
using Proof = libsnark::r1cs_gg_ppzksnark_zok_proof<ppT>;
using Input = libsnark::r1cs_gg_ppzksnark_zok_primary_input<ppT>;
using VerificationKey = libsnark::r1cs_gg_ppzksnark_zok_verification_key<ppT>;

// Multiplies by the scalar's integer value, taken through as_bigint.
template <typename GroupT>
GroupT mul(const FieldT& s, const GroupT& g) {
    return libff::scalar_mul(g, s.as_bigint());
}

bool verify(const VerificationKey& vk, const Input& input, const Proof& proof) {
    return libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<ppT>(vk, input, proof);
}

// A point of the G2 twist outside the subgroup of order r (the twist's cofactor is about r, so a point
// found by its x coordinate lies in the subgroup only with negligible probability).
G2 twist_point_outside_subgroup() {
    // Tries x = (k, 1) for k = 1, 2, … until x^3 + b has a square root in Fp2. Setting z to one
    // makes (x, y) the point's affine coordinates.
    for (int64_t k = 1;; ++k) {
        G2 p;
        p.pt.x.c0 = mcl::bn::Fp(k);
        p.pt.x.c1 = mcl::bn::Fp(1);
        mcl::bn::Fp2 rhs = p.pt.x * p.pt.x * p.pt.x + libff::mcl_bn128_twist_coeff_b;
        if (mcl::bn::Fp2::squareRoot(p.pt.y, rhs)) {
            p.pt.z = mcl::bn::Fp2::one();
            return p;
        }
    }
}

// An honest proof made from the secret values, which the keys were built from: A, B and C as the
// multiples that the reference QAP predicts.
class VerifierTest : public ::testing::Test {
  protected:
    // The tests rely on this count: index 2 is the last input, and the length message expects 3.
    static constexpr size_t inputs = 3;
    libsnark::protoboard<FieldT> pb;
    // Small known trapdoor values let the fixture divide them back out of the key's points below.
    const FieldT t = FieldT(987654321);
    const FieldT alpha = FieldT(23);
    const FieldT beta = FieldT(29);
    const FieldT gamma = FieldT(31);
    const FieldT delta = FieldT(37);
    VerificationKey vk;
    Input input;
    Proof proof;

    void SetUp() override {
        groth16_test::build_synthetic_circuit(pb, inputs, 40, 21);
        ASSERT_TRUE(pb.constraint_system.is_satisfied(pb.values));
        libsnark::r1cs_gg_ppzksnark_zok_trapdoor<FieldT> trapdoor{t, alpha, beta, gamma, delta};
        const auto keypair = libsnark::detail::r1cs_gg_ppzksnark_zok_generator_from_trapdoor<ppT>(
            pb.constraint_system, trapdoor);
        vk = keypair.vk;
        // vk.alpha_g1 and vk.beta_g2 are alpha and beta times the base points, so multiplying by
        // the inverses recovers those bases. The proof's points are built on them.
        const G1 g1 = mul(alpha.inverse(), vk.alpha_g1);
        const G2 g2 = mul(beta.inverse(), vk.beta_g2);

        // Forty constraints plus four input points (the constant one and three inputs) need 44
        // points. The reference QAP only agrees with the key if it uses the same 64-element domain
        // as the generator.
        const auto domain = libfqfft::get_evaluation_domain<FieldT>(64);
        std::vector<FieldT> points;
        for (size_t i = 0; i < domain->m; ++i) {
            points.push_back(domain->get_domain_element(i));
        }
        const auto ref = groth16_test::reference_qap(pb.constraint_system, points, t);
        // pb.values is indexed like the QAP, with the constant one at 0. That is why the public
        // inputs are entries 1 to 3.
        const auto s = groth16_test::proof_scalars(ref, pb.values, inputs, alpha, beta, delta);
        proof.A_g1 = mul(s.A, g1);
        proof.B_g2 = mul(s.B, g2);
        proof.C_g1 = mul(s.C, g1);
        input.assign(pb.values.begin() + 1, pb.values.begin() + 1 + inputs);
    }
};

// Both the strong check and the weak check on the processed key must accept the same honest proof.
TEST_F(VerifierTest, HonestProofIsAccepted) {
    EXPECT_TRUE(verify(vk, input, proof));
    const auto pvk = libsnark::r1cs_gg_ppzksnark_zok_verifier_process_vk<ppT>(vk);
    EXPECT_TRUE(libsnark::r1cs_gg_ppzksnark_zok_online_verifier_weak_IC<ppT>(pvk, input, proof));
}

// Each case changes a fresh copy of the input and proof, so one case cannot affect another. The
// case name labels any failure.
TEST_F(VerifierTest, AnyChangeOfInputOrProofIsRejected) {
    struct Case {
        const char* name;
        std::function<void(Input&, Proof&)> change;
    };
    const G2 outside = twist_point_outside_subgroup();
    // The point must lie on the twist, so that the two subgroup cases reach the subgroup check and
    // not the curve check.
    ASSERT_TRUE(outside.is_well_formed());
    const Case cases[] = {
        {"first input plus one", [](Input& in, Proof&) { in[0] += FieldT::one(); }},
        {"last input negated", [](Input& in, Proof&) { in[2] = -in[2]; }},
        {"inputs swapped", [](Input& in, Proof&) { std::swap(in[0], in[1]); }},
        {"A plus the generator", [](Input&, Proof& p) { p.A_g1 = p.A_g1 + G1::one(); }},
        {"B doubled", [](Input&, Proof& p) { p.B_g2 = p.B_g2.dbl(); }},
        {"C negated", [](Input&, Proof& p) { p.C_g1 = -p.C_g1; }},
        {"A and C exchanged", [](Input&, Proof& p) { std::swap(p.A_g1, p.C_g1); }},
        {"all points zero",
         [](Input&, Proof& p) {
             // All three points become the point at infinity.
             p.A_g1 = G1::zero();
             p.B_g2 = G2::zero();
             p.C_g1 = G1::zero();
         }},
        {"A off the curve", [](Input&, Proof& p) { p.A_g1.pt.y += mcl::bn::Fp::one(); }},
        {"B off the curve", [](Input&, Proof& p) { p.B_g2.pt.y += mcl::bn::Fp2::one(); }},
        {"C off the curve", [](Input&, Proof& p) { p.C_g1.pt.x += mcl::bn::Fp::one(); }},
        {"B outside the subgroup", [&outside](Input&, Proof& p) { p.B_g2 = outside; }},
        {"B plus a point outside the subgroup", [&outside](Input&, Proof& p) { p.B_g2 = p.B_g2 + outside; }},
    };
    for (const Case& c : cases) {
        Input in = input;
        Proof p = proof;
        c.change(in, p);
        EXPECT_FALSE(verify(vk, in, p)) << c.name;
    }
}

TEST_F(VerifierTest, ProofForAnotherKeyIsRejected) {
    const auto other = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    EXPECT_FALSE(verify(other.vk, input, proof));
}

// Adds r to input 1's Montgomery limbs with a 128-bit carry; two 64-bit limbs plus a carry of 1
// always fit. A zero final carry shows the result still fits in four limbs.
TEST_F(VerifierTest, InputWhoseLimbsAreNotBelowTheModulusIsRejected) {
    // The same value plus r in the stored limbs: arithmetic would treat it like the honest input.
    Input aliased = input;
    const auto& r = libff::mcl_bn128_modulus_r;
    unsigned __int128 carry = 0;
    for (size_t i = 0; i < 4; ++i) {
        const unsigned __int128 sum =
            static_cast<unsigned __int128>(aliased[1].mont_repr.data[i]) + r.data[i] + carry;
        aliased[1].mont_repr.data[i] = static_cast<uint64_t>(sum);
        carry = sum >> 64;
    }
    ASSERT_EQ(carry, 0u);
    EXPECT_FALSE(verify(vk, aliased, proof));

    Input at_modulus = input;
    // A representation exactly equal to r would reduce to zero, yet it is not below the modulus.
    at_modulus[0].mont_repr = r;
    EXPECT_FALSE(verify(vk, at_modulus, proof));
}

// The lengths 0, 2 and 4 lie on both sides of the expected 3. The printed line is read from
// captured stdout.
TEST_F(VerifierTest, WrongInputLengthIsRejectedWithTheLengthLine) {
    for (size_t length : {0u, 2u, 4u}) {
        Input in = input;
        in.resize(length, FieldT::one());
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(verify(vk, in, proof)) << length;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Input length differs from expected (got " + std::to_string(length) +
                               ", expected 3).\n"),
                  std::string::npos)
            << printed;
    }
}

// With only two inputs the third counts as zero. The honest third input is a random field element,
// so the proof fails. A fourth input has no key point and throws.
TEST_F(VerifierTest, WeakCheckTakesMissingInputsAsZeroAndRefusesExtraOnes) {
    const auto pvk = libsnark::r1cs_gg_ppzksnark_zok_verifier_process_vk<ppT>(vk);
    const Input shorter(input.begin(), input.begin() + 2);
    EXPECT_FALSE(libsnark::r1cs_gg_ppzksnark_zok_online_verifier_weak_IC<ppT>(pvk, shorter, proof));
    Input longer = input;
    longer.push_back(FieldT::one());
    EXPECT_THROW(libsnark::r1cs_gg_ppzksnark_zok_online_verifier_weak_IC<ppT>(pvk, longer, proof),
                 std::invalid_argument);
}

TEST_F(VerifierTest, SilentOnSuccessWhenProfilingOutputIsInhibited) {
    const bool saved = libff::inhibit_profiling_info;
    libff::inhibit_profiling_info = true;
    ::testing::internal::CaptureStdout();
    const bool ok = verify(vk, input, proof);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The flag is restored before the expectations run, so later tests see the saved value even if
    // this one fails.
    libff::inhibit_profiling_info = saved;
    EXPECT_TRUE(ok);
    EXPECT_EQ(printed, "");
}

}  // namespace
