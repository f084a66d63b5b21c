/*
 * Checks the alt_bn128 ate pairing pipeline: precomputation of a G1 point and of the G2 line
 * values, the Miller loop, and the final exponentiation, which is split into a first chunk and the
 * exp_by_neg_z step. Precomputed G1 and G2 data go into miller_loop or double_miller_loop, and the
 * result goes into final_exponentiation; the reduced pairing chains all three. Results are
 * compared with table values, with the rules a pairing must keep (bilinearity, order r, zero
 * inputs giving one), and across the forwarding names that reach the same code. Precomputed G2
 * data must carry exactly the expected number of lines, and must survive a round trip through a
 * stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "libff/algebra/curves/alt_bn128/alt_bn128_final_exponentiation.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pairing.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"
#include "libff/algebra/fields/field_utils.hpp"
#include "tests/alt_bn128/alt_bn128_test_support.hpp"

namespace {

using libff::alt_bn128_ate_G1_precomp;
using libff::alt_bn128_ate_G2_precomp;
using libff::alt_bn128_Fq;
using libff::alt_bn128_Fq12;
using libff::alt_bn128_Fq2;
using libff::alt_bn128_G1;
using libff::alt_bn128_G2;
using libff::alt_bn128_pp;
using libff::bigint;
using namespace alt_bn128_test;

TEST(AltBn128FinalExponentiation, MatchesPythonValues) {
    for (const FinalExpCase& c : kFinalExpCases) {
        const alt_bn128_Fq12 f = fq12(c.f);
        // The first chunk is compared on its own before the full exponentiation, so a mismatch
        // points to a single stage.
        const alt_bn128_Fq12 g = libff::alt_bn128_final_exponentiation_first_chunk(f);
        EXPECT_EQ(g, fq12(c.first_chunk));
        EXPECT_EQ(libff::alt_bn128_exp_by_neg_z(g), fq12(c.first_chunk_to_neg_z));
        // The product with g^z is one, so exp_by_neg_z(g) is g raised to minus z.
        EXPECT_EQ(libff::alt_bn128_exp_by_neg_z(g) * libff::power(g, libff::alt_bn128_final_exponent_z),
                  alt_bn128_Fq12::one());
        EXPECT_EQ(libff::alt_bn128_final_exponentiation(f), fq12(c.final_exponentiation));
        // alt_bn128_pp::final_exponentiation must give the same value as the free function.
        EXPECT_EQ(alt_bn128_pp::final_exponentiation(f), fq12(c.final_exponentiation));
        // Raising the result to r gives one, so its order divides r.
        EXPECT_EQ(libff::power(libff::alt_bn128_final_exponentiation(f), libff::alt_bn128_modulus_r),
                  alt_bn128_Fq12::one());
    }
    // One maps to one.
    EXPECT_EQ(libff::alt_bn128_final_exponentiation(alt_bn128_Fq12::one()), alt_bn128_Fq12::one());
}

TEST(AltBn128FinalExponentiation, IsTheLambdaPowerOfTheFullExponent) {
    // lambda = 2z(6z^2 + 3z + 1)
    Mpz z(libff::alt_bn128_final_exponent_z), lambda;
    // The steps are z squared, times 6, plus 3z, plus 1, times z, then times 2. lambda is cubic in
    // z with z below 2^64, so it fits the 256 bits of bigint<4>.
    mpz_mul(lambda.get(), z.get(), z.get());
    mpz_mul_ui(lambda.get(), lambda.get(), 6);
    mpz_addmul_ui(lambda.get(), z.get(), 3);
    mpz_add_ui(lambda.get(), lambda.get(), 1);
    mpz_mul(lambda.get(), lambda.get(), z.get());
    mpz_mul_ui(lambda.get(), lambda.get(), 2);
    const alt_bn128_Fq12 f = fq12(kFq12Cases[0].a);
    const alt_bn128_Fq12 full = libff::power(f, libff::alt_bn128_final_exponent);
    // final_exponent times r is q^12 - 1 (see the params test). final_exponentiation therefore
    // returns the lambda-th power of f^((q^12 - 1)/r), not that power itself.
    EXPECT_EQ(libff::alt_bn128_final_exponentiation(f), libff::power(full, bigint<4>(lambda.get())));
}

TEST(AltBn128Pairing, ReducedPairingMatchesPythonValues) {
    for (const PairingCase& c : kPairingCases) {
        // P is a times the G1 generator and Q is b times the G2 generator, with a and b taken from
        // the table.
        const alt_bn128_G1 P = scalar_multiple(bigint<4>(c.a), alt_bn128_G1::one());
        const alt_bn128_G2 Q = scalar_multiple(bigint<4>(c.b), alt_bn128_G2::one());
        EXPECT_EQ(libff::alt_bn128_ate_reduced_pairing(P, Q), fq12(c.value)) << c.a << ", " << c.b;
    }
}

TEST(AltBn128Pairing, BilinearAndNonDegenerate) {
    const alt_bn128_G1 P = alt_bn128_G1::random_element();
    const alt_bn128_G2 Q = alt_bn128_G2::random_element();
    const alt_bn128_Fq12 e = libff::alt_bn128_reduced_pairing(P, Q);
    // For random points the pairing must not be one. Doubling either argument squares it, and
    // negating P gives its inverse.
    EXPECT_NE(e, alt_bn128_Fq12::one());
    EXPECT_EQ(libff::alt_bn128_reduced_pairing(P.dbl(), Q), e.squared_complex());
    EXPECT_EQ(libff::alt_bn128_reduced_pairing(P, Q.dbl()), e.squared_complex());
    EXPECT_EQ(libff::alt_bn128_reduced_pairing(-P, Q) * e, alt_bn128_Fq12::one());
    EXPECT_NE(libff::alt_bn128_reduced_pairing(alt_bn128_G1::one(), alt_bn128_G2::one()),
              alt_bn128_Fq12::one());
}

TEST(AltBn128Pairing, PrecomputationShapeAndForwarders) {
    alt_bn128_G2 Q = alt_bn128_G2::one().dbl() + alt_bn128_G2::one();
    const alt_bn128_ate_G2_precomp prec_Q = libff::alt_bn128_ate_precompute_G2(Q);
    // A non-zero Q yields 102 line entries, the length the Miller loop insists on (see the
    // wrong-length test). The precomputation also keeps the affine coordinates of Q.
    EXPECT_EQ(prec_Q.lines.size(), 102u);
    Q.to_affine_coordinates();
    EXPECT_EQ(prec_Q.affine_x, Q.X);
    EXPECT_EQ(prec_Q.affine_y, Q.Y);

    // Zero in G1 precomputes to affine (0, 1).
    const alt_bn128_ate_G1_precomp prec_zero = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::zero());
    EXPECT_TRUE(prec_zero.affine_x.is_zero());
    EXPECT_EQ(prec_zero.affine_y, alt_bn128_Fq::one());

    const alt_bn128_G1 P = alt_bn128_G1::one().dbl();
    const alt_bn128_ate_G1_precomp prec_P = libff::alt_bn128_ate_precompute_G1(P);
    const alt_bn128_Fq12 miller = libff::alt_bn128_ate_miller_loop(prec_P, prec_Q);
    // Every name without "reduced" returns the raw Miller loop value. The reduced names apply
    // final_exponentiation to it.
    EXPECT_EQ(libff::alt_bn128_ate_pairing(P, Q), miller);
    EXPECT_EQ(libff::alt_bn128_pairing(P, Q), miller);
    EXPECT_EQ(alt_bn128_pp::pairing(P, Q), miller);
    EXPECT_EQ(libff::alt_bn128_miller_loop(prec_P, prec_Q), miller);
    EXPECT_EQ(alt_bn128_pp::miller_loop(prec_P, prec_Q), miller);
    EXPECT_EQ(alt_bn128_pp::precompute_G1(P), prec_P);
    EXPECT_EQ(libff::alt_bn128_precompute_G1(P), prec_P);
    EXPECT_EQ(alt_bn128_pp::precompute_G2(Q), prec_Q);
    EXPECT_EQ(libff::alt_bn128_precompute_G2(Q), prec_Q);
    const alt_bn128_Fq12 reduced = libff::alt_bn128_final_exponentiation(miller);
    EXPECT_EQ(libff::alt_bn128_ate_reduced_pairing(P, Q), reduced);
    EXPECT_EQ(alt_bn128_pp::reduced_pairing(P, Q), reduced);
}

TEST(AltBn128Pairing, DoubleMillerLoopIsTheProductOfTwo) {
    const alt_bn128_ate_G1_precomp p1 = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::one());
    const alt_bn128_ate_G2_precomp q1 = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::one().dbl());
    const alt_bn128_ate_G1_precomp p2 = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::random_element());
    const alt_bn128_ate_G2_precomp q2 = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::random_element());
    const alt_bn128_Fq12 product =
        libff::alt_bn128_ate_miller_loop(p1, q1) * libff::alt_bn128_ate_miller_loop(p2, q2);
    // The double loop must equal the product of two single loops for unrelated points.
    EXPECT_EQ(libff::alt_bn128_ate_double_miller_loop(p1, q1, p2, q2), product);
    EXPECT_EQ(libff::alt_bn128_double_miller_loop(p1, q1, p2, q2), product);
    EXPECT_EQ(alt_bn128_pp::double_miller_loop(p1, q1, p2, q2), product);
}

TEST(AltBn128Pairing, ZeroOnEitherSideGivesTheUnit) {
    const alt_bn128_ate_G1_precomp p = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::one());
    const alt_bn128_ate_G2_precomp q = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::one());
    const alt_bn128_ate_G1_precomp p_zero = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::zero());
    const alt_bn128_ate_G2_precomp q_zero = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::zero());
    // Zero in G2 yields no lines, and the Miller loop accepts this empty list and returns one. An
    // emptied list from a non-zero point is refused below.
    EXPECT_TRUE(q_zero.lines.empty());
    EXPECT_EQ(libff::alt_bn128_ate_miller_loop(p_zero, q), alt_bn128_Fq12::one());
    EXPECT_EQ(libff::alt_bn128_ate_miller_loop(p, q_zero), alt_bn128_Fq12::one());
    EXPECT_EQ(libff::alt_bn128_ate_reduced_pairing(alt_bn128_G1::zero(), alt_bn128_G2::one()),
              alt_bn128_Fq12::one());
    EXPECT_EQ(libff::alt_bn128_ate_reduced_pairing(alt_bn128_G1::one(), alt_bn128_G2::zero()),
              alt_bn128_Fq12::one());
    const alt_bn128_Fq12 single = libff::alt_bn128_ate_miller_loop(p, q);
    // A zero in either pair of the double loop contributes a factor of one, leaving the single
    // loop's value.
    EXPECT_EQ(libff::alt_bn128_ate_double_miller_loop(p, q, p, q_zero), single);
    EXPECT_EQ(libff::alt_bn128_ate_double_miller_loop(p_zero, q, p, q), single);
}

TEST(AltBn128Pairing, LineListsOfTheWrongLengthAreRefused) {
    const alt_bn128_ate_G1_precomp p = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::one());
    const alt_bn128_ate_G2_precomp q = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::one());
    // The list is shortened by one, emptied, or lengthened by one, each taken from a non-zero
    // point.
    alt_bn128_ate_G2_precomp shorter = q;
    shorter.lines.pop_back();
    alt_bn128_ate_G2_precomp none = q;
    none.lines.clear();
    alt_bn128_ate_G2_precomp longer = q;
    longer.lines.push_back(q.lines.back());
    for (const alt_bn128_ate_G2_precomp* bad : {&shorter, &none, &longer}) {
        // The length check throws std::invalid_argument in the single loop and for either operand
        // of the double loop.
        EXPECT_THROW(libff::alt_bn128_ate_miller_loop(p, *bad), std::invalid_argument);
        EXPECT_THROW(libff::alt_bn128_ate_double_miller_loop(p, q, p, *bad), std::invalid_argument);
        EXPECT_THROW(libff::alt_bn128_ate_double_miller_loop(p, *bad, p, q), std::invalid_argument);
    }
}

TEST(AltBn128Pairing, PrecomputationReadBackGivesTheSameMillerValue) {
    const alt_bn128_G1 P = alt_bn128_G1::random_element();
    const alt_bn128_G2 Q = alt_bn128_G2::random_element();
    const alt_bn128_ate_G1_precomp prec_P = libff::alt_bn128_ate_precompute_G1(P);
    const alt_bn128_ate_G2_precomp prec_Q = libff::alt_bn128_ate_precompute_G2(Q);
    std::stringstream stream;
    // Both precomputations go into one stream and are read back in the same order. The read-back
    // data must give the same Miller loop value.
    stream << prec_P << prec_Q;
    alt_bn128_ate_G1_precomp read_P;
    alt_bn128_ate_G2_precomp read_Q;
    stream >> read_P >> read_Q;
    EXPECT_EQ(libff::alt_bn128_ate_miller_loop(read_P, read_Q),
              libff::alt_bn128_ate_miller_loop(prec_P, prec_Q));
}

}  // namespace
