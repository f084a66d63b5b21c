// The optimal ate pairing: the value for the generators against an independent affine computation
// (tools/gen_mcl_tower_cases.py), and the algebraic properties the Groth16 verifier relies on.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace mcl_pairing_test {
namespace {

#include "tower_cases.inc"

using mcl::bn::BN::param;

// Allocates exactly param.precomputedQcoeffSize coefficients, the table size precomputedMillerLoop
// reads. A later test checks that precomputeG2 writes nothing past it.
std::vector<Fp6> precompute(const G2& Q) {
    std::vector<Fp6> coeff(param.precomputedQcoeffSize);
    mcl::bn::precomputeG2(coeff.data(), Q);
    return coeff;
}

// finalExp takes its output first; this wrapper turns a Miller loop value into the pairing value.
Fp12 reduced(const Fp12& millerValue) {
    Fp12 y;
    mcl::bn::finalExp(y, millerValue);
    return y;
}

Fp12 reducedPairing(const G1& P, const G2& Q) {
    Fp12 e;
    mcl::bn::pairing(e, P, Q);
    return e;
}

// The same point with Jacobian coordinates scaled by s: (s^2 x, s^3 y, s z).
template <class Point, class F>
Point rescaled(const Point& P, const F& s) {
    // Dividing x by z^2 and y by z^3 gives the same affine point for any nonzero s. The group
    // element is therefore unchanged, while its stored coordinates change.
    Point R;
    const F s2 = s * s;
    R.x = P.x * s2;
    R.y = P.y * s2 * s;
    R.z = P.z * s;
    return R;
}

class PairingTest : public ::testing::Test {
  protected:
    // A fixed seed makes every random scalar the same on each run.
    std::mt19937_64 rng{20261214};
    const G1 P = g1Generator();
    const G2 Q = g2Generator();
};

// The full pairing, the precomputed Miller loop and the plain Miller loop must all reduce to the
// same value for the generators.
TEST_F(PairingTest, GeneratorsGiveTheIndependentValue) {
    const Fp12 expected = fp12FromCoords(kPairingOfGenerators);
    EXPECT_EQ(reducedPairing(P, Q), expected);

    Fp12 m;
    mcl::bn::precomputedMillerLoop(m, P, precompute(Q).data());
    EXPECT_EQ(reduced(m), expected);
    mcl::bn::millerLoop(m, P, Q);
    EXPECT_EQ(reduced(m), expected);
}

TEST_F(PairingTest, IsNonDegenerateOfOrderR) {
    const Fp12 e = reducedPairing(P, Q);
    EXPECT_FALSE(e.isOne());
    // e^r is one while e itself is not, both for the generators and for random multiples of them.
    EXPECT_TRUE(pow(e, groupOrder()).isOne());
    const Fp12 f = reducedPairing(scalarMul(P, rng()), scalarMul(Q, rng()));
    EXPECT_FALSE(f.isOne());
    EXPECT_TRUE(pow(f, groupOrder()).isOne());
}

TEST_F(PairingTest, IsBilinear) {
    const Fp12 e = reducedPairing(P, Q);
    for (int round = 0; round < 3; ++round) {
        const uint64_t a = rng();
        const uint64_t b = rng();
        // a and b are 64-bit, so their product needs up to 128 bits. It is passed to pow as two
        // little-endian limbs instead of being reduced mod r.
        const unsigned __int128 ab = static_cast<unsigned __int128>(a) * b;
        const std::array<uint64_t, 2> abLimbs{static_cast<uint64_t>(ab), static_cast<uint64_t>(ab >> 64)};
        EXPECT_EQ(reducedPairing(scalarMul(P, a), scalarMul(Q, b)), pow(e, abLimbs)) << a << " * " << b;
    }
    // Linear in each argument across a sum, including a large multiple.
    const std::array<uint64_t, 4> big{rng(), rng(), rng(), rng() >> 3};
    const G1 P1 = scalarMul(P, big);
    const G1 P2 = scalarMul(P, rng());
    G1 sum;
    G1::add(sum, P1, P2);
    EXPECT_EQ(reducedPairing(sum, Q), reducedPairing(P1, Q) * reducedPairing(P2, Q));
    const G2 Q1 = scalarMul(Q, big);
    const G2 Q2 = scalarMul(Q, rng());
    G2 qsum;
    G2::add(qsum, Q1, Q2);
    EXPECT_EQ(reducedPairing(P, qsum), reducedPairing(P, Q1) * reducedPairing(P, Q2));
}

// Negating the G1 argument must give the conjugate, and the conjugate times the original must be
// one, so conjugation acts as inversion on pairing values.
TEST_F(PairingTest, NegationIsConjugation) {
    const G1 A = scalarMul(P, rng());
    const G2 B = scalarMul(Q, rng());
    G1 minusA;
    G1::neg(minusA, A);
    Fp12 conjugate;
    Fp12::conj(conjugate, reducedPairing(A, B));
    EXPECT_EQ(reducedPairing(minusA, B), conjugate);
    EXPECT_EQ(reducedPairing(A, B) * conjugate, Fp12::one());

    // Conjugating a Miller value before the final exponentiation inverts the result after it.
    Fp12 m, mConj;
    mcl::bn::millerLoop(m, A, B);
    Fp12::conj(mConj, m);
    EXPECT_EQ(reduced(mConj), conjugate);
}

TEST_F(PairingTest, TwoPairLoopIsProductOfSingleLoops) {
    const G1 P1 = scalarMul(P, rng());
    const G1 P2 = scalarMul(P, rng());
    const std::vector<Fp6> c1 = precompute(scalarMul(Q, rng()));
    const std::vector<Fp6> c2 = precompute(scalarMul(Q, rng()));
    Fp12 m1, m2, both;
    mcl::bn::precomputedMillerLoop(m1, P1, c1.data());
    mcl::bn::precomputedMillerLoop(m2, P2, c2.data());
    // The two-pair loop is compared with the product of the single loops only after finalExp.
    mcl::bn::precomputedMillerLoop2(both, P1, c1.data(), P2, c2.data());
    EXPECT_EQ(reduced(both), reduced(m1 * m2));

    // The verifier's check: e(A, B) e(C, D)^-1 from Miller values equals the quotient of reduced pairings.
    Fp12 lhsConj;
    Fp12::conj(lhsConj, m2);
    Fp12 rhsConj;
    Fp12::conj(rhsConj, reduced(m2));
    EXPECT_EQ(reduced(m1 * lhsConj), reduced(m1) * rhsConj);

    // A zero point drops its pair.
    G1 zero;
    zero.clear();
    // With a cleared G1 point, the two-pair loop must return exactly the other pair's Miller
    // value, not merely a value that is equal after reduction.
    mcl::bn::precomputedMillerLoop2(both, zero, c1.data(), P2, c2.data());
    EXPECT_EQ(both, m2);
    mcl::bn::precomputedMillerLoop2(both, P1, c1.data(), zero, c2.data());
    EXPECT_EQ(both, m1);
}

TEST_F(PairingTest, JacobianScalingDoesNotMatter) {
    const G2 B = scalarMul(Q, rng());
    const G2 scaledB = rescaled(B, Fp2(Fp(7), Fp(-3)));
    // Confirms that the scaling really changed the stored z; otherwise the next check would prove
    // nothing.
    ASSERT_NE(B.z, scaledB.z);
    EXPECT_EQ(precompute(B), precompute(scaledB));

    const G1 A = scalarMul(P, rng());
    const G1 scaledA = rescaled(A, Fp(12345));
    const std::vector<Fp6> coeff = precompute(B);
    Fp12 m, mScaled;
    mcl::bn::precomputedMillerLoop(m, A, coeff.data());
    // For a rescaled G1 point the Miller value itself must be equal, even before the final
    // exponentiation.
    mcl::bn::precomputedMillerLoop(mScaled, scaledA, coeff.data());
    EXPECT_EQ(m, mScaled);
}

TEST_F(PairingTest, ZeroPointGivesOne) {
    G1 zeroP;
    zeroP.clear();
    G2 zeroQ;
    zeroQ.clear();
    Fp12 m;
    // A zero G1 point gives a Miller value of exactly one, and the full pairing is one when either
    // argument, or both, is zero.
    mcl::bn::precomputedMillerLoop(m, zeroP, precompute(Q).data());
    EXPECT_TRUE(m.isOne());
    EXPECT_TRUE(reducedPairing(zeroP, Q).isOne());
    EXPECT_TRUE(reducedPairing(P, zeroQ).isOne());
    EXPECT_TRUE(reducedPairing(zeroP, zeroQ).isOne());
}

TEST_F(PairingTest, PrecomputationWritesExactlyTheCoefficientCount) {
    const Fp6 sentinel(Fp2(Fp(1), Fp(2)), Fp2(Fp(3), Fp(4)), Fp2(Fp(5), Fp(6)));
    G2 zeroQ;
    zeroQ.clear();
    for (const G2& point : {Q, zeroQ}) {
        // A sentinel fills one slot past the table and must stay untouched, while the last real
        // slot must be overwritten. Both the generator and the zero point are checked.
        std::vector<Fp6> coeff(param.precomputedQcoeffSize + 1, sentinel);
        mcl::bn::precomputeG2(coeff.data(), point);
        EXPECT_EQ(coeff.back(), sentinel);
        EXPECT_NE(coeff[param.precomputedQcoeffSize - 1], sentinel);
    }
}

TEST_F(PairingTest, FinalExponentiationIsMultiplicative) {
    Fp12 m1, m2;
    mcl::bn::millerLoop(m1, scalarMul(P, rng()), Q);
    mcl::bn::millerLoop(m2, P, scalarMul(Q, rng()));
    EXPECT_EQ(reduced(m1 * m2), reduced(m1) * reduced(m2));
    Fp12 y = m1;
    // finalExp must give the same result when its output is the same object as its input.
    mcl::bn::finalExp(y, y);
    EXPECT_EQ(y, reduced(m1));
}

TEST_F(PairingTest, ConcurrentCallsAgree) {
    const Fp12 expected = fp12FromCoords(kPairingOfGenerators);
    std::vector<Fp12> results(4);
    std::vector<std::thread> threads;
    for (Fp12& result : results) {
        // Each thread writes only its own element of results, while P and Q are read by all four
        // threads.
        threads.emplace_back([&] { result = reducedPairing(P, Q); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const Fp12& result : results) {
        EXPECT_EQ(result, expected);
    }
}

}  // namespace
}  // namespace mcl_pairing_test
