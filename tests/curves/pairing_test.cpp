/*
 * Checks the BN128 pairing that libff exposes through mcl: the target-group unit and its unitary
 * inverse, bilinearity of the reduced pairing, a Groth16-style product built from
 * double_miller_loop and final_exponentiation, and how G1 and G2 precomputation records treat
 * Jacobian scaling and zero points. A fixture silences the profiling trace that the pairing calls
 * print and restores the previous setting afterwards. The last test does the opposite: it turns
 * the trace on and captures standard output to check the named enter/leave blocks and their
 * nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"
#include "mcl/pairing.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;
using libff::mcl_bn128_GT;
using pp = libff::mcl_bn128_pp;

// scalar_mul takes a bigint, so the field scalar is converted with as_bigint; the two overloads
// let the tests write aP and bQ the same way.
mcl_bn128_G1 times(const mcl_bn128_G1& p, const mcl_bn128_Fr& k) {
    return libff::scalar_mul(p, k.as_bigint());
}
mcl_bn128_G2 times(const mcl_bn128_G2& q, const mcl_bn128_Fr& k) {
    return libff::scalar_mul(q, k.as_bigint());
}

// The pairing functions open timing blocks; their trace lines would only clutter the test log.
class PairingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The previous value is kept so TearDown puts it back, and later tests in the same process
        // see the switch as it was.
        saved_info_ = libff::inhibit_profiling_info;
        libff::inhibit_profiling_info = true;
    }
    void TearDown() override { libff::inhibit_profiling_info = saved_info_; }

  private:
    bool saved_info_ = false;
};

TEST_F(PairingTest, TargetGroupUnit) {
    const mcl_bn128_GT& unit = mcl_bn128_GT::GT_one();
    // GT_one and one() must agree, and a default-constructed element must not compare equal to the
    // unit.
    EXPECT_NE(mcl_bn128_GT(), unit);
    EXPECT_EQ(mcl_bn128_GT::one(), unit);
    const mcl_bn128_GT e = pp::reduced_pairing(mcl_bn128_G1::one(), mcl_bn128_G2::one());
    EXPECT_NE(e, unit) << "the pairing is non-degenerate";
    EXPECT_EQ(unit * e, e);
    // For the elements the reduced pairing yields, the unitary inverse is the group inverse: e
    // times it gives one, and applying it twice returns e.
    EXPECT_EQ(e * e.unitary_inverse(), unit);
    EXPECT_EQ(e.unitary_inverse().unitary_inverse(), e);
}

TEST_F(PairingTest, ReducedPairingIsBilinear) {
    const mcl_bn128_G1 p = mcl_bn128_G1::random_element();
    const mcl_bn128_G2 q = mcl_bn128_G2::random_element();
    const mcl_bn128_GT e = pp::reduced_pairing(p, q);
    // Doubling either argument squares the value, e(2P,Q) = e(P,2Q) = e(P,Q)^2.
    EXPECT_EQ(pp::reduced_pairing(p.dbl(), q), e * e);
    EXPECT_EQ(pp::reduced_pairing(p, q.dbl()), e * e);

    const mcl_bn128_Fr a = mcl_bn128_Fr::random_element();
    const mcl_bn128_Fr b = mcl_bn128_Fr::random_element();
    // All three are e(P,Q)^(ab); the inequality below holds unless the random product ab happens
    // to be one.
    const mcl_bn128_GT lhs = pp::reduced_pairing(times(p, a), times(q, b));
    EXPECT_EQ(lhs, pp::reduced_pairing(times(p, a * b), q));
    EXPECT_EQ(lhs, pp::reduced_pairing(p, times(q, a * b)));
    EXPECT_NE(lhs, e);

    const mcl_bn128_G1 p2 = mcl_bn128_G1::random_element();
    // Linearity in the first argument, and negating P inverts the value.
    EXPECT_EQ(pp::reduced_pairing(p + p2, q), e * pp::reduced_pairing(p2, q));
    EXPECT_EQ(pp::reduced_pairing(-p, q), e.unitary_inverse());
}

TEST_F(PairingTest, Groth16ShapedIdentityHolds) {
    // e(aP, bQ) * e(-abP, Q) = 1, checked the way the verifier does it.
    const mcl_bn128_G1 p = mcl_bn128_G1::one();
    const mcl_bn128_G2 q = mcl_bn128_G2::one();
    const mcl_bn128_Fr a = mcl_bn128_Fr::random_element();
    const mcl_bn128_Fr b = mcl_bn128_Fr::random_element();
    // Both Miller loops use the same Q, so its precomputation is built once and passed twice.
    const auto q_prec = pp::precompute_G2(q);
    // The two Miller values are multiplied before one final exponentiation; with -abP the factors
    // are e^(ab) and e^(-ab), so the result is one.
    const mcl_bn128_GT product =
        pp::double_miller_loop(pp::precompute_G1(times(p, a)), pp::precompute_G2(times(q, b)),
                               pp::precompute_G1(-times(p, a * b)), q_prec);
    EXPECT_EQ(pp::final_exponentiation(product), mcl_bn128_GT::GT_one());

    // A wrong third factor breaks it.
    const mcl_bn128_GT wrong =
        pp::double_miller_loop(pp::precompute_G1(times(p, a)), pp::precompute_G2(times(q, b)),
                               pp::precompute_G1(-times(p, a * b + mcl_bn128_Fr(1))), q_prec);
    EXPECT_NE(pp::final_exponentiation(wrong), mcl_bn128_GT::GT_one());
}

TEST_F(PairingTest, MillerLoopsCombineBeforeTheFinalExponentiation) {
    const mcl_bn128_G1 a = mcl_bn128_G1::random_element();
    const mcl_bn128_G2 b = mcl_bn128_G2::random_element();
    const mcl_bn128_G1 c = mcl_bn128_G1::random_element();
    const mcl_bn128_G2 d = mcl_bn128_G2::random_element();
    const auto pa = pp::precompute_G1(a);
    const auto pb = pp::precompute_G2(b);
    const auto pc = pp::precompute_G1(c);
    const auto pd = pp::precompute_G2(d);
    const mcl_bn128_GT ml_ab = pp::miller_loop(pa, pb);
    const mcl_bn128_GT ml_cd = pp::miller_loop(pc, pd);

    // The final exponentiation is multiplicative, so the combined loop matches the product of the
    // single loops once both are exponentiated.
    EXPECT_EQ(pp::final_exponentiation(pp::double_miller_loop(pa, pb, pc, pd)),
              pp::final_exponentiation(ml_ab * ml_cd));
    // The verifier's check: a conjugated Miller value is the inverse after the final exponentiation.
    EXPECT_EQ(pp::final_exponentiation(ml_ab * ml_cd.unitary_inverse()),
              pp::reduced_pairing(a, b) * pp::reduced_pairing(c, d).unitary_inverse());
    // pairing returns the raw Miller-loop value; only final_exponentiation turns it into the
    // reduced pairing.
    EXPECT_EQ(pp::pairing(a, b), ml_ab);
    EXPECT_EQ(pp::final_exponentiation(ml_ab), pp::reduced_pairing(a, b));
}

TEST_F(PairingTest, PrecomputationsIgnoreJacobianScaling) {
    const mcl_bn128_G1 p = mcl_bn128_G1::random_element();
    mcl_bn128_G1 p_affine = p;
    p_affine.to_affine_coordinates();
    // A Jacobian point and its affine copy give equal records, because the record stores the
    // affine coordinates with z set to one.
    const auto prec = pp::precompute_G1(p);
    const auto prec_affine = pp::precompute_G1(p_affine);
    EXPECT_EQ(prec, prec_affine);
    EXPECT_EQ(prec.P.x, p_affine.pt.x);
    EXPECT_EQ(prec.P.y, p_affine.pt.y);
    EXPECT_TRUE(prec.P.z.isOne());
    EXPECT_FALSE(prec == pp::precompute_G1(p.dbl()));

    const mcl_bn128_G2 q = mcl_bn128_G2::random_element();
    mcl_bn128_G2 q_affine = q;
    q_affine.to_affine_coordinates();
    const auto q_prec = pp::precompute_G2(q);
    const auto q_prec_affine = pp::precompute_G2(q_affine);
    // The G2 record holds the library's fixed number of line coefficients, and these are the same
    // for both scalings; operator== treats the two records as equal even though Q keeps the
    // caller's z.
    EXPECT_EQ(q_prec.coeffs.size(), mcl::bn::BN::param.precomputedQcoeffSize);
    EXPECT_EQ(q_prec.coeffs, q_prec_affine.coeffs);
    EXPECT_TRUE(q_prec == q_prec_affine);
    EXPECT_EQ(q_prec.Q.z, q.pt.z) << "the record keeps the point as given";
    EXPECT_FALSE(q_prec == pp::precompute_G2(q.dbl()));
}

TEST_F(PairingTest, ZeroPointsPairToTheUnit) {
    // A zero point keeps its coordinates in the record and contributes the factor one.
    const auto zero_prec = pp::precompute_G1(mcl_bn128_G1::zero());
    // The zero G1 point stays zero in its record, and its Miller value exponentiates to one; the
    // zero G2 point does the same through reduced_pairing.
    EXPECT_TRUE(zero_prec.P.isZero());
    EXPECT_EQ(pp::final_exponentiation(pp::miller_loop(zero_prec, pp::precompute_G2(mcl_bn128_G2::one()))),
              mcl_bn128_GT::GT_one());
    EXPECT_EQ(pp::reduced_pairing(mcl_bn128_G1::one(), mcl_bn128_G2::zero()), mcl_bn128_GT::GT_one());
}

// This test is not part of the fixture, so it saves and restores both switches itself.
TEST(PairingTimingTest, OperationsOpenTheirNamedBlocks) {
    const bool saved_counters = libff::inhibit_profiling_counters;
    const bool saved_info = libff::inhibit_profiling_info;
    // Counters are inhibited during the explicit precomputations, so any precompute lines in the
    // trace come from inside reduced_pairing.
    libff::inhibit_profiling_counters = true;
    const auto q_prec = pp::precompute_G2(mcl_bn128_G2::one());
    const auto p_prec = pp::precompute_G1(mcl_bn128_G1::one());
    libff::inhibit_profiling_counters = false;
    libff::inhibit_profiling_info = false;
    ::testing::internal::CaptureStdout();
    // The results are discarded; only the captured trace is checked.
    pp::reduced_pairing(mcl_bn128_G1::one(), mcl_bn128_G2::one());
    pp::double_miller_loop(p_prec, q_prec, p_prec, q_prec);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    libff::inhibit_profiling_counters = saved_counters;
    libff::inhibit_profiling_info = saved_info;

    // Each block must print both an enter line and a leave line.
    for (const char* name : {"Call to reduced_pairing<mcl_bn128_pp>", "Call to pairing<mcl_bn128_pp>",
                             "Call to mcl_bn128_ate_precompute_G1", "Call to mcl_bn128_ate_precompute_G2",
                             "Call to miller_loop<mcl_bn128_pp>", "Call to mcl_bn128_final_exponentiation",
                             "Call to double_miller_loop<mcl_bn128_pp>"}) {
        EXPECT_NE(trace.find(std::string("(enter) ") + name), std::string::npos) << name;
        EXPECT_NE(trace.find(std::string("(leave) ") + name), std::string::npos) << name;
    }
    // Nested blocks indent: the pairing's own blocks sit one level below reduced_pairing.
    EXPECT_NE(trace.find("\n  (enter) Call to pairing<mcl_bn128_pp>"), std::string::npos) << trace;
}

}  // namespace
