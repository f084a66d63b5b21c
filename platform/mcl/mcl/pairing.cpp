#include "mcl/pairing.hpp"

#include <cstdio>
#include <cstdlib>

#include "mcl/frobenius_constants.hpp"

namespace mcl {
namespace bn {
namespace {

// A line through points of the twist, evaluated at P = (xP, yP) in G1 and mapped into F_q12 by the
// untwisting (x, y) -> (x w^2, y w^3), is A*yP + B*xP*w + C*w^3 for F_q2 coefficients (A, B, C) that
// depend only on the G2 side. They are stored as one Fp6 (c0 = A, c1 = B, c2 = C). Every line is scaled
// by an F_q2 factor to avoid inversions; the final exponentiation removes such factors, as it removes the
// vertical lines that the signed-digit loop leaves out.

// A point of the twist in homogeneous projective coordinates (x = X/Z, y = Y/Z).
struct Projective {
    Fp2 X, Y, Z;
};

// l = tangent at T, T = 2T; T must not be zero (it never is for Q in G2 below the loop count).
// With b' the twist coefficient: l ~ 2YZ*yP - 3X^2*xP*w + (Y^2 - 3b'Z^2)*w^3, and
// 2T = (2XY(Y^2 - 9b'Z^2), (Y^2 + 9b'Z^2)^2 - 108b'^2 Z^4, 8Y^3 Z).
void doublingStep(Fp6& l, Projective& T, const Fp2& threeB) {
    Fp2 yy, zz, e, f, yz2, xx, t;
    Fp2::sqr(yy, T.Y);
    Fp2::sqr(zz, T.Z);
    Fp2::mul(e, zz, threeB);
    Fp2::add(f, e, e);
    Fp2::add(f, f, e);
    Fp2::add(yz2, T.Y, T.Z);
    Fp2::sqr(yz2, yz2);
    Fp2::sub(yz2, yz2, yy);
    Fp2::sub(yz2, yz2, zz);
    Fp2::sqr(xx, T.X);
    l.c0 = yz2;
    Fp2::add(t, xx, xx);
    Fp2::add(t, t, xx);
    Fp2::neg(l.c1, t);
    Fp2::sub(l.c2, yy, e);
    // X3 = 2XY(yy - f)
    Fp2::mul(t, T.X, T.Y);
    Fp2::add(t, t, t);
    Fp2 u;
    Fp2::sub(u, yy, f);
    Fp2::mul(T.X, t, u);
    // Y3 = (yy + f)^2 - 12 e^2
    Fp2::add(u, yy, f);
    Fp2::sqr(u, u);
    Fp2::sqr(e, e);
    Fp2::add(t, e, e);
    Fp2::add(t, t, e);
    Fp2::add(t, t, t);
    Fp2::add(t, t, t);
    Fp2::sub(T.Y, u, t);
    // Z3 = 4 yy * 2YZ
    Fp2::mul(t, yy, yz2);
    Fp2::add(t, t, t);
    Fp2::add(T.Z, t, t);
}

// l = line through T and the affine point (xq, yq), T = T + (xq, yq); the two points must have different
// x (true for the multiples the loop meets). With theta = Y - yq Z and mu = X - xq Z the slope is
// theta/mu, l ~ mu*yP - theta*xP*w + (theta xq - mu yq)*w^3 and, with E = theta^2 Z - mu^2 (X + xq Z),
// the sum is (mu E, theta (xq mu^2 Z - E) - yq mu^3 Z, mu^3 Z).
void additionStep(Fp6& l, Projective& T, const Fp2& xq, const Fp2& yq) {
    Fp2 yqZ, xqZ, theta, mu, mu2, mu3, e, t;
    Fp2::mul(yqZ, yq, T.Z);
    Fp2::mul(xqZ, xq, T.Z);
    Fp2::sub(theta, T.Y, yqZ);
    Fp2::sub(mu, T.X, xqZ);
    l.c0 = mu;
    Fp2::neg(l.c1, theta);
    Fp2::mul(t, theta, xq);
    Fp2::mul(e, mu, yq);
    Fp2::sub(l.c2, t, e);
    Fp2::sqr(mu2, mu);
    Fp2::mul(mu3, mu2, mu);
    Fp2::add(t, T.X, xqZ);
    Fp2::mul(t, t, mu2);
    Fp2::sqr(e, theta);
    Fp2::mul(e, e, T.Z);
    Fp2::sub(e, e, t);
    Fp2::mul(T.X, mu, e);
    Fp2::mul(t, mu2, xqZ);
    Fp2::sub(t, t, e);
    Fp2::mul(t, t, theta);
    Fp2::mul(e, mu3, yqZ);
    Fp2::sub(T.Y, t, e);
    Fp2::mul(T.Z, mu3, T.Z);
}

// (x0 + x1 v + x2 v^2)(y0 + y1 v): five F_q2 products.
void mulBySparse01(Fp6& z, const Fp6& x, const Fp2& y0, const Fp2& y1) {
    Fp2 m0, m1, s, t, r0, r1, r2;
    Fp2::mul(m0, x.c0, y0);
    Fp2::mul(m1, x.c1, y1);
    Fp2::add(s, x.c0, x.c1);
    Fp2::add(t, y0, y1);
    Fp2::mul(s, s, t);
    Fp2::sub(s, s, m0);
    Fp2::sub(r1, s, m1);
    Fp2::mul(t, x.c2, y1);
    Fp2::mul_xi(t, t);
    Fp2::add(r0, m0, t);
    Fp2::mul(t, x.c2, y0);
    Fp2::add(r2, m1, t);
    z.c0 = r0;
    z.c1 = r1;
    z.c2 = r2;
}

// f *= l0 + l1*w + l2*w^3 = l0 + (l1 + l2 v) w: thirteen F_q2 products instead of eighteen.
void mulByLine(Fp12& f, const Fp2& l0, const Fp2& l1, const Fp2& l2) {
    Fp6 t0, t1, s;
    Fp6::mulFp2(t0, f.c0, l0);
    mulBySparse01(t1, f.c1, l1, l2);
    Fp6::add(s, f.c0, f.c1);
    Fp2 y0;
    Fp2::add(y0, l0, l1);
    mulBySparse01(s, s, y0, l2);
    Fp6::sub(s, s, t0);
    Fp6::sub(f.c1, s, t1);
    Fp6::mul_v(t1, t1);
    Fp6::add(f.c0, t0, t1);
}

// f *= the line of coefficient c evaluated at the affine point (xP, yP).
void mulByLineAt(Fp12& f, const Fp6& c, const Fp& xP, const Fp& yP) {
    Fp2 l0, l1;
    Fp2::mulFp(l0, c.c0, yP);
    Fp2::mulFp(l1, c.c1, xP);
    mulByLine(f, l0, l1, c.c2);
}

// Stops the process: the schedule of the loop is fixed, so a count mismatch is a fault of this file.
void checkCoeffCount(size_t idx) {
    if (idx != BN::param.precomputedQcoeffSize) {
        std::fprintf(stderr, "%s:%d: assertion failed: idx == BN::param.precomputedQcoeffSize\n", __FILE__,
                     __LINE__);
        std::abort();
    }
}

// The Miller loop over one or two pairs; the G2 sides are only their coefficient tables, so the loop
// multiplies in one line per pair at every step of the schedule of precomputeG2.
void millerLoopOver(Fp12& f, const G1* const* points, const Fp6* const* coeffs, int pairs) {
    Fp xs[2], ys[2];
    for (int k = 0; k < pairs; ++k) {
        G1 P = *points[k];
        P.normalize();
        xs[k] = P.x;
        ys[k] = P.y;
    }
    const local::SignedDigits& loop = local::kAteLoop;
    Fp12 acc = Fp12::one();
    size_t idx = 0;
    auto lines = [&]() {
        for (int k = 0; k < pairs; ++k) {
            mulByLineAt(acc, coeffs[k][idx], xs[k], ys[k]);
        }
        ++idx;
    };
    for (int i = loop.length - 2; i >= 0; --i) {
        if (i != loop.length - 2) {
            Fp12::sqr(acc, acc);
        }
        lines();
        if (loop.digit[i] != 0) {
            lines();
        }
    }
    lines();
    lines();
    checkCoeffCount(idx);
    f = acc;
}

// Squaring in the cyclotomic subgroup (Granger-Scott). Writing f = A + B w + C w^2 over
// F_q4 = F_q2[s]/(s^2 - xi), s = w^3, with A = (c0.c0, c1.c1), B = (c1.c0, c0.c2), C = (c0.c1, c1.c2), the
// unitary condition gives f^2 = (3A^2 - 2 conj(A)) + (3 s C^2 + 2 conj(B)) w + (3B^2 - 2 conj(C)) w^2,
// conj negating the s-part: nine F_q2 squarings instead of two F_q6 products.
void fp4Square(Fp2& r0, Fp2& r1, const Fp2& a0, const Fp2& a1) {
    Fp2 t0, t1, t;
    Fp2::sqr(t0, a0);
    Fp2::sqr(t1, a1);
    Fp2::add(t, a0, a1);
    Fp2::sqr(t, t);
    Fp2::sub(t, t, t0);
    Fp2::sub(r1, t, t1);
    Fp2::mul_xi(t1, t1);
    Fp2::add(r0, t0, t1);
}

// z = 3t - 2x, or 3t + 2x when plus is set.
void threeTimesMinusTwice(Fp2& z, const Fp2& t, const Fp2& x, bool plus) {
    Fp2 r;
    if (plus) {
        Fp2::add(r, t, x);
    } else {
        Fp2::sub(r, t, x);
    }
    Fp2::add(r, r, r);
    Fp2::add(z, r, t);
}

void sqrCyclotomic(Fp12& z, const Fp12& x) {
    Fp2 a0, a1, b0, b1, c0, c1;
    fp4Square(a0, a1, x.c0.c0, x.c1.c1);
    fp4Square(b0, b1, x.c1.c0, x.c0.c2);
    fp4Square(c0, c1, x.c0.c1, x.c1.c2);
    Fp2 sc0;
    Fp2::mul_xi(sc0, c1);
    threeTimesMinusTwice(z.c0.c0, a0, x.c0.c0, false);
    threeTimesMinusTwice(z.c1.c1, a1, x.c1.c1, true);
    threeTimesMinusTwice(z.c1.c0, sc0, x.c1.c0, true);
    threeTimesMinusTwice(z.c0.c2, c0, x.c0.c2, false);
    threeTimesMinusTwice(z.c0.c1, b0, x.c0.c1, false);
    threeTimesMinusTwice(z.c1.c2, b1, x.c1.c2, true);
}

// y = x^z for the curve parameter z over its signed digits, x in the cyclotomic subgroup, where the
// conjugate is the inverse.
void powByZ(Fp12& y, const Fp12& x) {
    const local::SignedDigits& z = local::kZDigits;
    Fp12 xConj;
    Fp12::conj(xConj, x);
    Fp12 acc = x;
    for (int i = z.length - 2; i >= 0; --i) {
        sqrCyclotomic(acc, acc);
        if (z.digit[i] > 0) {
            Fp12::mul(acc, acc, x);
        } else if (z.digit[i] < 0) {
            Fp12::mul(acc, acc, xConj);
        }
    }
    y = acc;
}

}  // namespace

namespace local {

// (q^4 - q^2 + 1) / r = l0 + l1 q + l2 q^2 + l3 q^3 with l3 = 1, l2 = 6z^2 + 1,
// l1 = -36z^3 - 18z^2 - 12z + 1 and l0 = -36z^3 - 30z^2 - 18z - 2. With a = x^z, b = x^(z^2), c = x^(z^3)
// and inverses as conjugates, the power is y0 y1^2 y2^6 y3^12 y4^18 y5^30 y6^36 for
// y0 = x^q x^(q^2) x^(q^3), y1 = 1/x, y2 = b^(q^2), y3 = 1/a^q, y4 = 1/(a b^q), y5 = 1/b, y6 = 1/(c c^q),
// evaluated by a short fixed chain of products and squarings.
void expHardPartBN(Fp12& y, const Fp12& x) {
    Fp12 a, b, c, t, y0, y1, y2, y3, y4, y5, y6;
    powByZ(a, x);
    powByZ(b, a);
    powByZ(c, b);
    Fp12::Frobenius(y0, x);
    Fp12::Frobenius2(t, x);
    Fp12::mul(y0, y0, t);
    Fp12::Frobenius3(t, x);
    Fp12::mul(y0, y0, t);
    Fp12::conj(y1, x);
    Fp12::Frobenius2(y2, b);
    Fp12::Frobenius(y3, a);
    Fp12::conj(y3, y3);
    Fp12::Frobenius(t, b);
    Fp12::mul(y4, a, t);
    Fp12::conj(y4, y4);
    Fp12::conj(y5, b);
    Fp12::Frobenius(t, c);
    Fp12::mul(y6, c, t);
    Fp12::conj(y6, y6);
    Fp12 t0, t1;
    sqrCyclotomic(t0, y6);
    Fp12::mul(t0, t0, y4);
    Fp12::mul(t0, t0, y5);
    Fp12::mul(t1, y3, y5);
    Fp12::mul(t1, t1, t0);
    Fp12::mul(t0, t0, y2);
    sqrCyclotomic(t1, t1);
    Fp12::mul(t1, t1, t0);
    sqrCyclotomic(t1, t1);
    Fp12::mul(t0, t1, y1);
    Fp12::mul(t1, t1, y0);
    sqrCyclotomic(t0, t0);
    Fp12::mul(y, t0, t1);
}

}  // namespace local

void precomputeG2(Fp6* coeff, const G2& Q) {
    const local::SignedDigits& loop = local::kAteLoop;
    size_t idx = 0;
    if (Q.isZero()) {
        for (; idx < BN::param.precomputedQcoeffSize; ++idx) {
            coeff[idx] = Fp6(Fp2::one(), Fp2(), Fp2());
        }
        checkCoeffCount(idx);
        return;
    }
    G2 affine = Q;
    affine.normalize();
    const Fp2& xq = affine.x;
    const Fp2& yq = affine.y;
    Fp2 minusYq;
    Fp2::neg(minusYq, yq);
    Fp2 threeB;
    Fp2::add(threeB, G2::b_, G2::b_);
    Fp2::add(threeB, threeB, G2::b_);

    Projective T{xq, yq, Fp2::one()};
    for (int i = loop.length - 2; i >= 0; --i) {
        doublingStep(coeff[idx++], T, threeB);
        if (loop.digit[i] != 0) {
            additionStep(coeff[idx++], T, xq, loop.digit[i] > 0 ? yq : minusYq);
        }
    }
    // pi(Q) = (conj(x) xi^((q-1)/3), conj(y) xi^((q-1)/2)) and -pi^2(Q) = (x xi^((q^2-1)/3),
    // -y xi^((q^2-1)/2)): the Frobenius of the untwisted point, twisted back.
    const mcl::local::FrobeniusConstants& fc = mcl::local::frobeniusConstants();
    Fp2 x1, y1, x2, y2;
    Fp2::conj(x1, xq);
    Fp2::mul(x1, x1, fc.gamma[0][2]);
    Fp2::conj(y1, yq);
    Fp2::mul(y1, y1, fc.gamma[0][3]);
    Fp2::mul(x2, xq, fc.gamma[1][2]);
    Fp2::mul(y2, minusYq, fc.gamma[1][3]);
    additionStep(coeff[idx++], T, x1, y1);
    additionStep(coeff[idx++], T, x2, y2);
    checkCoeffCount(idx);
}

void precomputedMillerLoop(Fp12& f, const G1& P, const Fp6* coeff) {
    if (P.isZero()) {
        f = Fp12::one();
        return;
    }
    const G1* points[1] = {&P};
    const Fp6* coeffs[1] = {coeff};
    millerLoopOver(f, points, coeffs, 1);
}

void precomputedMillerLoop2(Fp12& f, const G1& P1, const Fp6* coeff1, const G1& P2, const Fp6* coeff2) {
    if (P1.isZero()) {
        precomputedMillerLoop(f, P2, coeff2);
        return;
    }
    if (P2.isZero()) {
        precomputedMillerLoop(f, P1, coeff1);
        return;
    }
    const G1* points[2] = {&P1, &P2};
    const Fp6* coeffs[2] = {coeff1, coeff2};
    millerLoopOver(f, points, coeffs, 2);
}

void millerLoop(Fp12& f, const G1& P, const G2& Q) {
    Fp6 coeff[BN::param.precomputedQcoeffSize];
    precomputeG2(coeff, Q);
    precomputedMillerLoop(f, P, coeff);
}

void finalExp(Fp12& y, const Fp12& x) {
    Fp12 z, zInv;
    Fp12::Frobenius2(z, x);
    Fp12::mul(z, z, x);
    Fp12::inv(zInv, z);
    Fp12::conj(z, z);
    Fp12::mul(z, z, zInv);
    local::expHardPartBN(y, z);
}

void pairing(Fp12& f, const G1& P, const G2& Q) {
    Fp12 m;
    millerLoop(m, P, Q);
    finalExp(f, m);
}

}  // namespace bn
}  // namespace mcl
