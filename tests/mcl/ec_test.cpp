/*
 * Checks the elliptic-curve group law of mcl::EcT over Fp (G1) and Fp2 (G2) against the affine
 * results stored in mcl_cases. Affine points are built from decimal texts and then rescaled into
 * Jacobian form with a chosen z. The shared templates run add, dbl and neg on every mix of forms,
 * including aliased outputs, and compare the results after normalising. Other tests cover
 * zero-point handling, the curve equation, the constants fixed by initFieldsAndCurves and the
 * printing debug paths, all of which rely on that set-up having run.
 */
#include "mcl/ec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "golden_cases.hpp"
#include "mcl/bn_init.hpp"
#include "mcl_test_support.hpp"

namespace {

using mcl::bn::Fp;
using mcl::bn::Fp2;
using mcl::bn::G1;
using mcl::bn::G2;
using mcl_test::fp;
using mcl_test::fp2;

// The two overloads pick Fp or Fp2 from the shape of the text (one string or a pair of strings),
// so affine serves both curves.
Fp coordinate(const char* text) {
    return fp(text);
}
Fp2 coordinate(const char* const (&text)[2]) {
    return fp2(text);
}

// Builds a point with z = one from a pair of coordinate texts; Text is const char* for G1 and a
// two-string array for G2. Nothing here checks that the point lies on the curve.
template <class F, class Text>
mcl::EcT<F> affine(const Text (&xy)[2]) {
    mcl::EcT<F> P;
    P.x = coordinate(xy[0]);
    P.y = coordinate(xy[1]);
    P.z = F::one();
    return P;
}

// The same point with z = lambda: (x * lambda^2, y * lambda^3, lambda).
template <class F>
mcl::EcT<F> rescaled(const mcl::EcT<F>& P, const F& lambda) {
    // Every coordinate is scaled, so this works for any z, not only one. Example: an affine P with
    // lambda = 2 gives (4x, 8y, 2), which isValid and == still treat as P.
    mcl::EcT<F> R;
    const F l2 = lambda * lambda;
    R.x = P.x * l2;
    R.y = P.y * l2 * lambda;
    R.z = P.z * lambda;
    return R;
}

// Compares raw memory, so two forms of the same point with different z count as different. It is
// used where the exact output form matters.
template <class F>
bool bitIdentical(const mcl::EcT<F>& P, const mcl::EcT<F>& Q) {
    return std::memcmp(&P, &Q, sizeof(P)) == 0;
}

// Stricter than isZero, which accepts any z = 0: here x and y must be zero too.
template <class F>
bool allZero(const mcl::EcT<F>& P) {
    return P.x.isZero() && P.y.isZero() && P.z.isZero();
}

// P is taken by value so that normalising leaves the caller's point alone. Validity is checked
// before normalising, on the form the operation produced.
template <class F>
void expectAffine(mcl::EcT<F> P, const mcl::EcT<F>& expected) {
    EXPECT_TRUE(P.isValid());
    P.normalize();
    EXPECT_TRUE(P.z.isOne());
    EXPECT_EQ(P.x, expected.x);
    EXPECT_EQ(P.y, expected.y);
}

// Sums, doublings and negations of affine and Jacobian inputs against the affine formulas.
template <class F, class Case>
void checkGroupLaw(const Case& c, const F& lambda, const F& mu) {
    using Ec = mcl::EcT<F>;
    const Ec P = affine<F>(c.p);
    const Ec Q = affine<F>(c.q);
    const Ec sum = affine<F>(c.sum);
    const Ec doubled = affine<F>(c.doubled);
    const Ec negated = affine<F>(c.negated);
    const Ec Pj = rescaled(P, lambda);
    const Ec Qj = rescaled(Q, mu);
    ASSERT_TRUE(P.isValid() && Q.isValid() && Pj.isValid() && Qj.isValid());

    // The four pairings are affine+affine, Jacobian+affine, affine+Jacobian and Jacobian+Jacobian,
    // and each pair is added in both orders.
    const Ec lefts[] = {P, Pj, P, Pj};
    const Ec rights[] = {Q, Q, Qj, Qj};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Ec R;
        Ec::add(R, lefts[i], rights[i]);
        expectAffine(R, sum);
        Ec::add(R, rights[i], lefts[i]);
        expectAffine(R, sum);
    }
    Ec R;
    // With both z different from one, the sum keeps a Jacobian z, so the affine checks above
    // depend on expectAffine normalising.
    Ec::add(R, Pj, Qj);
    EXPECT_FALSE(R.z.isOne()) << "add never normalises";

    Ec::dbl(R, P);
    expectAffine(R, doubled);
    Ec::dbl(R, Pj);
    expectAffine(R, doubled);
    Ec::add(R, P, Pj);  // equal points, different objects and forms
    expectAffine(R, doubled);
    Ec twice;
    Ec::dbl(twice, Pj);
    Ec::add(R, Pj, Pj);  // the same object
    // Adding an object to itself must take the doubling path and give exactly the limbs that dbl
    // gives.
    EXPECT_TRUE(bitIdentical(R, twice));

    Ec::neg(R, Pj);
    expectAffine(R, negated);
    // Negation only changes y, so z stays that of the input.
    EXPECT_EQ(R.z, Pj.z);
    Ec::add(R, Pj, R);
    EXPECT_TRUE(allZero(R)) << "opposite points give the all-zero point";
    Ec negQ;
    Ec::neg(negQ, Q);
    // Opposite points must also be recognised when they are in different forms.
    Ec::add(R, Qj, negQ);
    EXPECT_TRUE(allZero(R));

    // Outputs aliasing inputs.
    R = Pj;
    Ec::add(R, R, Qj);
    expectAffine(R, sum);
    R = Qj;
    Ec::add(R, Pj, R);
    expectAffine(R, sum);
    R = Pj;
    Ec::dbl(R, R);
    expectAffine(R, doubled);
    R = Pj;
    Ec::neg(R, R);
    expectAffine(R, negated);

    // == compares points, not limbs, so the affine and Jacobian forms of P are equal.
    EXPECT_TRUE(P == Pj);
    EXPECT_FALSE(P != Pj);
    EXPECT_TRUE(P != Q);
    EXPECT_TRUE(Pj != negated);
    // The default point has z = 0, which makes it the zero point.
    EXPECT_TRUE(Pj != Ec());
}

template <class F>
F coefficient(int value) {
    return F(value);
}
// Both components are nonzero, so Fp2 scalars are not plain Fp values; for example,
// coefficient<Fp2>(3) is (3, 4).
template <>
Fp2 coefficient<Fp2>(int value) {
    return Fp2(Fp(value), Fp(value + 1));
}

template <class F>
void checkZeroPointRepresentations(const mcl::EcT<F>& P) {
    using Ec = mcl::EcT<F>;
    Ec junkZero;  // any z = 0 is the zero point, whatever x and y hold
    junkZero.x = coefficient<F>(5);
    junkZero.y = coefficient<F>(7);
    EXPECT_TRUE(junkZero.isZero());
    EXPECT_TRUE(Ec().isZero());
    EXPECT_TRUE(junkZero == Ec());
    EXPECT_TRUE(junkZero.isValid());

    const Ec Pj = rescaled(P, coefficient<F>(3));
    Ec R;
    // Pj keeps z = 3, so bitIdentical shows that the nonzero operand is returned without being
    // normalised.
    Ec::add(R, junkZero, Pj);
    EXPECT_TRUE(bitIdentical(R, Pj)) << "a zero operand copies the other exactly";
    Ec::add(R, Pj, junkZero);
    EXPECT_TRUE(bitIdentical(R, Pj));
    Ec::add(R, junkZero, junkZero);
    EXPECT_TRUE(bitIdentical(R, junkZero));

    // R starts as Pj so that any leftover limbs would show. dbl and neg of the zero point write
    // all zeros rather than copying the junk x and y.
    R = Pj;
    Ec::dbl(R, junkZero);
    EXPECT_TRUE(allZero(R));
    R = Pj;
    Ec::neg(R, junkZero);
    EXPECT_TRUE(allZero(R));

    R = junkZero;
    R.normalize();
    EXPECT_TRUE(bitIdentical(R, junkZero)) << "normalisation leaves a zero point as it is";
    R = P;
    R.normalizeJacobi();
    EXPECT_TRUE(bitIdentical(R, P)) << "normalisation leaves z = one as it is";
}

template <class F>
void checkCurveEquation(const mcl::EcT<F>& P) {
    using Ec = mcl::EcT<F>;
    // (1, 1) is off the curve; on G1, y^2 = 1 while x^3 + 3 = 4.
    Ec off;
    off.x = F::one();
    off.y = F::one();
    off.z = F::one();
    EXPECT_FALSE(off.isValid());
    // Rescaling must not make the off-curve point pass either check.
    EXPECT_FALSE(rescaled(off, coefficient<F>(6)).isValid());
    EXPECT_FALSE(rescaled(off, coefficient<F>(6)).isValidJacobi());
    const Ec Pj = rescaled(P, coefficient<F>(4));
    EXPECT_TRUE(Pj.isValid());
    EXPECT_TRUE(Pj.isValidJacobi());
    Ec moved = Pj;
    // Changing y alone breaks the curve equation.
    moved.y += F::one();
    EXPECT_FALSE(moved.isValid());
}

TEST(G1, GroupLawMatchesAffineFormulas) {
    int index = 0;
    for (const auto& c : mcl_cases::kG1Cases) {
        SCOPED_TRACE(index++);
        // lambda is fixed at -3, while mu comes from q's x, so each case gets its own Jacobian
        // form of Q.
        checkGroupLaw<Fp>(c, Fp(-3), fp(c.q[0]));
    }
}

TEST(G2, GroupLawMatchesAffineFormulas) {
    int index = 0;
    for (const auto& c : mcl_cases::kG2Cases) {
        SCOPED_TRACE(index++);
        // Here mu is q's y coordinate, so the rescaling again differs from case to case.
        checkGroupLaw<Fp2>(c, Fp2(Fp(5), Fp(-2)), fp2(c.q[1]));
    }
}

TEST(G1, ZeroPointRepresentations) {
    checkZeroPointRepresentations(affine<Fp>(mcl_cases::kG1Cases[0].p));
}

TEST(G2, ZeroPointRepresentations) {
    checkZeroPointRepresentations(affine<Fp2>(mcl_cases::kG2Cases[0].p));
}

TEST(G1, CurveEquation) {
    checkCurveEquation(affine<Fp>(mcl_cases::kG1Cases[2].p));
    G1 generator;
    generator.x = Fp(1);
    generator.y = Fp(2);
    generator.z = Fp(1);
    // (1, 2) satisfies y^2 = x^3 + 3, since 4 = 1 + 3, which matches the b_ checked below.
    EXPECT_TRUE(generator.isValid());
}

TEST(G2, CurveEquation) {
    checkCurveEquation(affine<Fp2>(mcl_cases::kG2Cases[2].p));
}

TEST(Curves, SetUpFixesCoefficientsAndModes) {
    // The second round runs after another call to initFieldsAndCurves, so calling the set-up again
    // must leave every value unchanged.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(G1::a_.isZero());
        EXPECT_EQ(G1::b_, Fp(3));
        EXPECT_TRUE(G2::a_.isZero());
        EXPECT_EQ(G2::b_, fp2(mcl_cases::kTwistB));
        // In Fp2, b_ times (9, 1) is (3, 0), so the G2 coefficient is 3 divided by (9, 1).
        EXPECT_EQ(G2::b_ * Fp2(Fp(9), Fp(1)), Fp2(Fp(3), Fp()));
        EXPECT_EQ(G1::mode_, 0);
        EXPECT_EQ(G2::mode_, 0);
        EXPECT_EQ(G1::specialA_, 0);
        EXPECT_EQ(G2::specialA_, 0);
        EXPECT_FALSE(G1::verifyOrder_);
        EXPECT_FALSE(G2::verifyOrder_);
        EXPECT_FALSE(G1::need_print);
        EXPECT_FALSE(G2::need_print);
        mcl::bn::local::initFieldsAndCurves();
    }
}

TEST(Curves, GeneratorsOfTheSystemAreOnTheirCurves) {
    G2 generator;
    generator.x = fp2({"10857046999023057135944570762232829481370756359578518086990519993285655852781",
                       "11559732032986387107991004021392285783925812861821192530917403151452391805634"});
    generator.y = fp2({"8495653923123431417604973247489272438418190587263600148770280649306958101930",
                       "4082367875863433681332203403145435568316851327593401208105741076214120093531"});
    generator.z = Fp2::one();
    EXPECT_TRUE(generator.isValid());
    // The same point is the p of the first G2 case.
    EXPECT_TRUE(generator == affine<Fp2>(mcl_cases::kG2Cases[0].p));
}

TEST(G2, DebugAdditionTracesAndAgreesWithAdd) {
    const G2 P = rescaled(affine<Fp2>(mcl_cases::kG2Cases[1].p), Fp2(Fp(2), Fp(3)));
    const G2 Q = affine<Fp2>(mcl_cases::kG2Cases[1].q);
    G2 expected;
    G2::add(expected, P, Q);
    G2 R;
    testing::internal::CaptureStdout();
    G2::addJacobi_debug(R, P, Q);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bitIdentical(R, expected));
    // Five labels, each followed by the two limb lines of the running y.
    size_t pos = 0;
    // Each label is three characters long, so pos moves just past it, and the labels must appear
    // in order.
    for (const char* label : {"1:\n", "2:\n", "3:\n", "4:\n", "5:\n"}) {
        const size_t found = out.find(label, pos);
        ASSERT_NE(found, std::string::npos) << label;
        pos = found + 3;
    }
    // Five labels, each followed by two limb lines, make 15 line breaks.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 15);
    // The text after the last label is R.y's final value, which must print exactly as print()
    // prints it.
    std::string lastY = out.substr(out.find("5:\n") + 3);
    testing::internal::CaptureStdout();
    R.y.print();
    EXPECT_EQ(lastY, testing::internal::GetCapturedStdout());
}

TEST(G2, DebugAdditionOfEqualAndOppositePoints) {
    const G2 P = affine<Fp2>(mcl_cases::kG2Cases[1].p);
    const G2 Pj = rescaled(P, Fp2(Fp(2), Fp(3)));
    G2 expected;
    G2::dbl(expected, P);
    G2 R;
    testing::internal::CaptureStdout();
    // P and Pj are the same point, so the output starts on the r-is-zero branch and the result
    // must match dbl.
    G2::addJacobi_debug(R, P, Pj);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bitIdentical(R, expected));
    EXPECT_EQ(out.rfind("r is zero\nS = P.x*y2\n", 0), 0u);
    for (const char* label : {"isPzOne=1\n", "y2 = y2^2\n", "R.y = S-R.x\n", "R.y*m\n"}) {
        EXPECT_NE(out.find(label), std::string::npos) << label;
    }
    EXPECT_EQ(out.substr(out.size() - 10), "H is zero\n");

    G2 negated;
    G2::neg(negated, Pj);
    testing::internal::CaptureStdout();
    // For opposite points the only output is the H message, and the result is all zero.
    G2::addJacobi_debug(R, P, negated);
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(allZero(R));
    EXPECT_EQ(out, "H is zero\n");
}

TEST(G1, NeedPrintDumpsResultCoordinates) {
    const G1 P = affine<Fp>(mcl_cases::kG1Cases[0].p);
    const G1 Q = affine<Fp>(mcl_cases::kG1Cases[0].q);
    G1 R;
    // need_print is static, so it is reset right after the add so that later operations print
    // nothing.
    G1::need_print = true;
    testing::internal::CaptureStdout();
    G1::add(R, P, Q);
    const std::string out = testing::internal::GetCapturedStdout();
    G1::need_print = false;
    testing::internal::CaptureStdout();
    R.x.print();
    R.y.print();
    R.z.print();
    EXPECT_EQ(out, testing::internal::GetCapturedStdout());
}

}  // namespace
