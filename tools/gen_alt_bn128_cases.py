#!/usr/bin/env python3
"""Golden values for the reference BN254 curve (libff/algebra/curves/alt_bn128), from Python integers.

The oracle has a representation of its own for the whole tower: F_q^12 = F_q[W]/(W^12 - 18 W^6 + 82),
where W = w, W^2 = v, W^6 = xi = 9 + u and u^2 = -1 (so u = W^6 - 9). Products are plain polynomial
products, inverses and Frobenius maps are powers. Group elements are computed with affine textbook
formulas, and the reduced pairing is a textbook affine Miller loop over the binary digits of 6z + 2
(line functions evaluated on the untwisted point (x W^2, y W^3)), the two Frobenius lines, then the power
lambda * (q^12 - 1) / r with lambda = 2z(6z^2 + 3z + 1), the multiple of the exact exponent that the
library's addition chain computes. None of the library's formulas (Karatsuba, Frobenius tables, projective
line coefficients, the hard-part chain) appear here.

Usage: python3 tools/gen_alt_bn128_cases.py > tests/alt_bn128/alt_bn128_cases.inc
Output: C++ tables printed to standard output. An F_q^2 element is {c0, c1}; an F_q^6 element is its
three F_q^2 coefficients in storage order; an F_q^12 element its six (c0.c0, c0.c1, c0.c2, c1.c0, c1.c1,
c1.c2); all in decimal.
"""

import random

from bn254_fq12 import Q, R, Z, f12_add, f12_inv, f12_mul, f12_one, f12_pow, f12_sub

LAMBDA = 2 * Z * (6 * Z * Z + 3 * Z + 1)

# storage position k of an F_q^2 coefficient -> exponent of W of its basis element (1, v, v^2, w, vw, v^2w)
BASIS_EXPONENT = [0, 2, 4, 1, 3, 5]


def f12_from_fq2_at(c, e):
    """The F_q^2 value c = c0 + c1 u times W^e (0 <= e < 6)."""
    p = [0] * 12
    p[e] = (c[0] - 9 * c[1]) % Q
    p[e + 6] = c[1] % Q
    return p


def f12_from_tower(coeffs):
    p = [0] * 12
    for k, c in enumerate(coeffs):
        p = f12_add(p, f12_from_fq2_at(c, BASIS_EXPONENT[k]))
    return p


def f12_to_tower(p):
    coeffs = []
    for k in range(6):
        e = BASIS_EXPONENT[k]
        c1 = p[e + 6]
        c0 = (p[e] + 9 * c1) % Q
        coeffs.append((c0, c1))
    return coeffs


# ---- F_q^2 -----------------------------------------------------------------------------------------------
def fq2_add(a, b):
    return ((a[0] + b[0]) % Q, (a[1] + b[1]) % Q)


def fq2_sub(a, b):
    return ((a[0] - b[0]) % Q, (a[1] - b[1]) % Q)


def fq2_mul(a, b):
    return ((a[0] * b[0] - a[1] * b[1]) % Q, (a[0] * b[1] + a[1] * b[0]) % Q)


def fq2_inv(a):
    norm_inv = pow(a[0] * a[0] + a[1] * a[1], Q - 2, Q)
    return (a[0] * norm_inv % Q, -a[1] * norm_inv % Q)


def fq2_scalar(k, a):
    return (k * a[0] % Q, k * a[1] % Q)


# ---- affine curve arithmetic over F_q (G1) and F_q^2 (G2) ------------------------------------------------
def g1_add(p, q):
    if p is None:
        return q
    if q is None:
        return p
    if p[0] == q[0]:
        if (p[1] + q[1]) % Q == 0:
            return None
        lam = 3 * p[0] * p[0] * pow(2 * p[1], Q - 2, Q) % Q
    else:
        lam = (q[1] - p[1]) * pow(q[0] - p[0], Q - 2, Q) % Q
    x = (lam * lam - p[0] - q[0]) % Q
    return (x, (lam * (p[0] - x) - p[1]) % Q)


def g2_add(p, q):
    if p is None:
        return q
    if q is None:
        return p
    if p[0] == q[0]:
        if fq2_add(p[1], q[1]) == (0, 0):
            return None
        lam = fq2_mul(fq2_scalar(3, fq2_mul(p[0], p[0])), fq2_inv(fq2_scalar(2, p[1])))
    else:
        lam = fq2_mul(fq2_sub(q[1], p[1]), fq2_inv(fq2_sub(q[0], p[0])))
    x = fq2_sub(fq2_sub(fq2_mul(lam, lam), p[0]), q[0])
    return (x, fq2_sub(fq2_mul(lam, fq2_sub(p[0], x)), p[1]))


def multiple(add, k, p):
    result = None
    for bit in bin(k)[2:]:
        result = add(result, result)
        if bit == "1":
            result = add(result, p)
    return result


G1 = (1, 2)
G2 = (
    (
        10857046999023057135944570762232829481370756359578518086990519993285655852781,
        11559732032986387107991004021392285783925812861821192530917403151452391805634,
    ),
    (
        8495653923123431417604973247489272438418190587263600148770280649306958101930,
        4082367875863433681332203403145435568316851327593401208105741076214120093531,
    ),
)


# ---- pairing ---------------------------------------------------------------------------------------------
def twist_line(lam, t, p):
    """The line of slope lam*W through the untwisted T, evaluated at the G1 point p:
    yP - lam xP W + (lam xT - yT) W^3."""
    line = [0] * 12
    line[0] = p[1] % Q
    line = f12_add(line, f12_from_fq2_at(fq2_scalar(-p[0] % Q, lam), 1))
    line = f12_add(line, f12_from_fq2_at(fq2_sub(fq2_mul(lam, t[0]), t[1]), 3))
    return line


def f12_line(a, b, p):
    """The line through the F_q^12 points a != b (different x), evaluated at the G1 point p."""
    lam = f12_mul(f12_sub(b[1], a[1]), f12_inv(f12_sub(b[0], a[0])))
    xp = [p[0]] + [0] * 11
    yp = [p[1]] + [0] * 11
    return f12_sub(f12_sub(yp, a[1]), f12_mul(lam, f12_sub(xp, a[0])))


def f12_point_add(a, b):
    lam = f12_mul(f12_sub(b[1], a[1]), f12_inv(f12_sub(b[0], a[0])))
    x = f12_sub(f12_sub(f12_mul(lam, lam), a[0]), b[0])
    return (x, f12_sub(f12_mul(lam, f12_sub(a[0], x)), a[1]))


def untwist(q):
    return (f12_from_fq2_at(q[0], 2), f12_from_fq2_at(q[1], 3))


def reduced_pairing(p, q):
    f = f12_one()
    t = q
    bits = bin(6 * Z + 2)[3:]
    for bit in bits:
        lam = fq2_mul(fq2_scalar(3, fq2_mul(t[0], t[0])), fq2_inv(fq2_scalar(2, t[1])))
        f = f12_mul(f12_mul(f, f), twist_line(lam, t, p))
        t = g2_add(t, t)
        if bit == "1":
            lam = fq2_mul(fq2_sub(q[1], t[1]), fq2_inv(fq2_sub(q[0], t[0])))
            f = f12_mul(f, twist_line(lam, t, p))
            t = g2_add(t, q)
    qu = untwist(q)
    q1 = (f12_pow(qu[0], Q), f12_pow(qu[1], Q))
    q2 = (f12_pow(q1[0], Q), f12_pow(q1[1], Q))
    minus_q2 = (q2[0], f12_sub([0] * 12, q2[1]))
    tu = untwist(t)
    f = f12_mul(f, f12_line(tu, q1, p))
    tu = f12_point_add(tu, q1)
    f = f12_mul(f, f12_line(tu, minus_q2, p))
    return f12_pow(f, LAMBDA * ((Q**12 - 1) // R))


# ---- output ----------------------------------------------------------------------------------------------
def fq2_text(c):
    return '{"%d", "%d"}' % c


def tower_text(coeffs):
    return "{" + ", ".join(fq2_text(c) for c in coeffs) + "}"


def f12_text(p):
    return tower_text(f12_to_tower(p))


def random_fq2(rng):
    return (rng.randrange(Q), rng.randrange(Q))


def main():
    rng = random.Random(20261214)
    print("// Generated by tools/gen_alt_bn128_cases.py; do not edit.")

    print("\n// F_q^2: a, b, a*b, a^2, a^-1")
    print("const Fq2Case kFq2Cases[] = {")
    for _ in range(4):
        a, b = random_fq2(rng), random_fq2(rng)
        values = [a, b, fq2_mul(a, b), fq2_mul(a, a), fq2_inv(a)]
        print("    {" + ", ".join(fq2_text(v) for v in values) + "},")
    print("};")

    print("\n// F_q^6 (the elements of F_q^12 with c1 = 0): a, b, a*b, a^2, a^-1, a^q, a^(q^2), a^(q^3)")
    print("const Fq6Case kFq6Cases[] = {")
    for _ in range(3):
        a = f12_from_tower([random_fq2(rng) for _ in range(3)] + [(0, 0)] * 3)
        b = f12_from_tower([random_fq2(rng) for _ in range(3)] + [(0, 0)] * 3)
        values = [a, b, f12_mul(a, b), f12_mul(a, a), f12_inv(a), f12_pow(a, Q), f12_pow(a, Q**2), f12_pow(a, Q**3)]
        print("    {" + ", ".join(tower_text(f12_to_tower(v)[:3]) for v in values) + "},")
    print("};")

    print("\n// F_q^12: a, b, a*b, a^2, a^-1, a^q, a^(q^2), a^(q^3)")
    print("const Fq12Case kFq12Cases[] = {")
    for _ in range(3):
        a = [rng.randrange(Q) for _ in range(12)]
        b = [rng.randrange(Q) for _ in range(12)]
        values = [a, b, f12_mul(a, b), f12_mul(a, a), f12_inv(a), f12_pow(a, Q), f12_pow(a, Q**2), f12_pow(a, Q**3)]
        print("    {" + ", ".join(f12_text(v) for v in values) + "},")
    print("};")

    print("\n// F_q^12 sparse product: f, (a, b, c), f * (a + c v^2 + b v w)")
    print("const SparseCase kSparseCases[] = {")
    for _ in range(3):
        f = [rng.randrange(Q) for _ in range(12)]
        a, b, c = random_fq2(rng), random_fq2(rng), random_fq2(rng)
        sparse = f12_from_tower([a, (0, 0), c, (0, 0), b, (0, 0)])
        print("    {%s, %s, %s, %s, %s}," % (f12_text(f), fq2_text(a), fq2_text(b), fq2_text(c), f12_text(f12_mul(f, sparse))))
    print("};")

    print("\n// Final exponentiation: f, g = f^((q^6 - 1)(q^2 + 1)), g^2, g^(-z), f^(lambda (q^12 - 1) / r)")
    print("const FinalExpCase kFinalExpCases[] = {")
    for _ in range(2):
        f = [rng.randrange(Q) for _ in range(12)]
        g = f12_pow(f, (Q**6 - 1) * (Q**2 + 1))
        g_neg_z = f12_inv(f12_pow(g, Z))
        result = f12_pow(g, LAMBDA * ((Q**4 - Q**2 + 1) // R))
        print("    {%s, %s, %s, %s, %s}," % (f12_text(f), f12_text(g), f12_text(f12_mul(g, g)), f12_text(g_neg_z), f12_text(result)))
    print("};")

    print("\n// G1: k, affine k * generator (k < r)")
    print("const G1Case kG1Cases[] = {")
    for k in [2, 3, 1000003, R - 1, rng.randrange(R)]:
        x, y = multiple(g1_add, k, G1)
        print('    {"%d", "%d", "%d"},' % (k, x, y))
    print("};")

    print("\n// G2: k, affine k * generator (k < r)")
    print("const G2Case kG2Cases[] = {")
    for k in [2, 3, 1000003, R - 1, rng.randrange(R)]:
        x, y = multiple(g2_add, k, G2)
        print("    {\"%d\", %s, %s}," % (k, fq2_text(x), fq2_text(y)))
    print("};")

    print("\n// Reduced pairing: a, b, e(a * G1 generator, b * G2 generator)")
    print("const PairingCase kPairingCases[] = {")
    for a, b in [(1, 1), (3, 5)]:
        value = reduced_pairing(multiple(g1_add, a, G1), multiple(g2_add, b, G2))
        print('    {"%d", "%d", %s},' % (a, b, f12_text(value)))
    print("};")


if __name__ == "__main__":
    main()
