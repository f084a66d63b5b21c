#!/usr/bin/env python3
"""Golden values for the BN254 extension tower and the optimal ate pairing of platform/mcl.

The oracle works in a representation of its own: F_q^12 = F_q[W]/(W^12 - 18 W^6 + 82), where
W^6 = xi = 9 + u and u^2 = -1, so u = W^6 - 9 and the tower elements v = W^2, w = W. Products are plain
polynomial products, inverses and Frobenius maps are powers, and the reduced pairing is a textbook
affine Miller loop over the binary digits of 6z + 2 followed by the power (q^12 - 1) / r. None of the
formulas of the C++ tower (Karatsuba, Frobenius tables, line coefficients, the hard-part chain) appear
here, which is what makes the values worth comparing against.

Usage: python3 tools/gen_mcl_tower_cases.py > tests/mcl_pairing/tower_cases.inc
Output: the C++ tables of that file, printed to standard output. Every element of
F_q^12 is written as its twelve coordinates in the storage order of mcl::Fp12T (c0.c0.c0, c0.c0.c1,
c0.c1.c0, ..., c1.c2.c1), each in decimal.
"""

import random

from bn254_fq12 import Q, R, Z, f12_add, f12_inv, f12_mul, f12_one, f12_pow, f12_sub


def f12_scalar(c):
    return [c % Q] + [0] * 11


# Tower coordinates: position k = 2 * i + j of the storage order holds the F_q^2 coefficient of w^e,
# e = (0, 2, 4, 1, 3, 5)[i] for i = 0..5 (c0.c0, c0.c1, c0.c2, c1.c0, c1.c1, c1.c2), j picking the
# u-part. An F_q^2 coefficient c0 + c1 u of w^e is c0 W^e + c1 (W^6 - 9) W^e.
EXPONENTS = (0, 2, 4, 1, 3, 5)


def from_tower(coords):
    flat = [0] * 12
    for i, e in enumerate(EXPONENTS):
        c0, c1 = coords[2 * i], coords[2 * i + 1]
        flat[e] = (flat[e] + c0 - 9 * c1) % Q
        flat[e + 6] = (flat[e + 6] + c1) % Q
    return flat


def to_tower(flat):
    coords = [0] * 12
    for i, e in enumerate(EXPONENTS):
        c1 = flat[e + 6]
        coords[2 * i] = (flat[e] + 9 * c1) % Q
        coords[2 * i + 1] = c1
    return coords


def fp2_to_flat(c0, c1):
    """The element c0 + c1 u as a polynomial in W."""
    return from_tower([c0, c1] + [0] * 10)


# Points of the curve y^2 = x^3 + 3 over F_q^12, affine, None for the point at infinity.
def ec_add(p1, p2):
    if p1 is None:
        return p2
    if p2 is None:
        return p1
    x1, y1 = p1
    x2, y2 = p2
    if x1 == x2:
        if y1 == y2:
            return ec_dbl(p1)
        return None
    lam = f12_mul(f12_sub(y2, y1), f12_inv(f12_sub(x2, x1)))
    x3 = f12_sub(f12_sub(f12_mul(lam, lam), x1), x2)
    return (x3, f12_sub(f12_mul(lam, f12_sub(x1, x3)), y1))


def ec_dbl(p):
    x, y = p
    lam = f12_mul(f12_mul(f12_scalar(3), f12_mul(x, x)), f12_inv(f12_add(y, y)))
    x3 = f12_sub(f12_mul(lam, lam), f12_add(x, x))
    return (x3, f12_sub(f12_mul(lam, f12_sub(x, x3)), y))


def line(t1, t2, p):
    """The line through t1 and t2 (tangent when equal), evaluated at p; all affine, none vertical."""
    x1, y1 = t1
    x2, y2 = t2
    if x1 == x2:
        lam = f12_mul(f12_mul(f12_scalar(3), f12_mul(x1, x1)), f12_inv(f12_add(y1, y1)))
    else:
        lam = f12_mul(f12_sub(y2, y1), f12_inv(f12_sub(x2, x1)))
    xp, yp = p
    return f12_sub(f12_sub(yp, y1), f12_mul(lam, f12_sub(xp, x1)))


# The Miller loop runs on the untwisted images in F_q^12; inverting in F_q^12 by a power is slow in
# Python, so the doubling-and-addition chain of T runs on the twist over F_q^2 and is mapped over only
# to evaluate each line.
def fp2_mul(a, b):
    return ((a[0] * b[0] - a[1] * b[1]) % Q, (a[0] * b[1] + a[1] * b[0]) % Q)


def fp2_inv(a):
    n = pow(a[0] * a[0] + a[1] * a[1], Q - 2, Q)
    return (a[0] * n % Q, -a[1] * n % Q)


def fp2_sub(a, b):
    return ((a[0] - b[0]) % Q, (a[1] - b[1]) % Q)


def twist_add(p1, p2):
    (x1, y1), (x2, y2) = p1, p2
    if x1 == x2:
        lam = fp2_mul(fp2_mul((3, 0), fp2_mul(x1, x1)), fp2_inv(fp2_mul((2, 0), y1)))
    else:
        lam = fp2_mul(fp2_sub(y2, y1), fp2_inv(fp2_sub(x2, x1)))
    x3 = fp2_sub(fp2_sub(fp2_mul(lam, lam), x1), x2)
    return (x3, fp2_sub(fp2_mul(lam, fp2_sub(x1, x3)), y1))


W2 = [0, 0, 1] + [0] * 9
W3 = [0, 0, 0, 1] + [0] * 8


def untwist(pt):
    x, y = pt
    return (f12_mul(fp2_to_flat(*x), W2), f12_mul(fp2_to_flat(*y), W3))


def reduced_pairing(p, qt):
    """Optimal ate pairing of p in E(F_q) (affine ints) and qt on the twist (affine F_q^2 pairs)."""
    pp = (f12_scalar(p[0]), f12_scalar(p[1]))
    n = 6 * Z + 2
    f = f12_one()
    t = qt
    for bit in bin(n)[3:]:
        f = f12_mul(f12_mul(f, f), line(untwist(t), untwist(t), pp))
        t = twist_add(t, t)
        if bit == "1":
            f = f12_mul(f, line(untwist(t), untwist(qt), pp))
            t = twist_add(t, qt)
    tu = untwist(t)
    qu = untwist(qt)
    q1 = (f12_pow(qu[0], Q), f12_pow(qu[1], Q))
    q2 = (f12_pow(q1[0], Q), f12_pow(q1[1], Q))
    minus_q2 = (q2[0], f12_sub([0] * 12, q2[1]))
    f = f12_mul(f, line(tu, q1, pp))
    tu = ec_add(tu, q1)
    f = f12_mul(f, line(tu, minus_q2, pp))
    return f12_pow(f, (Q**12 - 1) // R)


G1_GEN = (1, 2)
G2_GEN = (
    (10857046999023057135944570762232829481370756359578518086990519993285655852781,
     11559732032986387107991004021392285783925812861821192530917403151452391805634),
    (8495653923123431417604973247489272438418190587263600148770280649306958101930,
     4082367875863433681332203403145435568316851327593401208105741076214120093531),
)


def fmt(coords):
    return "{" + ", ".join('"%d"' % c for c in coords) + "}"


def main():
    rng = random.Random(20261214)

    def rand12():
        return [rng.randrange(Q) for _ in range(12)]

    def rand6():
        return [rng.randrange(Q) for _ in range(6)] + [0] * 6

    print("// Generated by tools/gen_mcl_tower_cases.py; do not edit by hand.")
    print("// Each element is twelve decimal coordinates in Fp12 storage order; Fp6 cases use the first six.")
    print()
    print("struct Fp6Case {\n    Coords6 a, b, product, square, inverse;\n};")
    print("const Fp6Case kFp6Cases[] = {")
    for _ in range(3):
        a, b = from_tower(rand6()), from_tower(rand6())
        vals = [a, b, f12_mul(a, b), f12_mul(a, a), f12_inv(a)]
        print("    {" + ",\n     ".join(fmt(to_tower(x)[:6]) for x in vals) + "},")
    print("};")
    print()
    print("struct Fp12Case {\n    Coords12 a, b, product, square, inverse, frob1, frob2, frob3, frob6, final_exp;\n};")
    print("const Fp12Case kFp12Cases[] = {")
    for _ in range(3):
        a, b = from_tower(rand12()), from_tower(rand12())
        f1 = f12_pow(a, Q)
        f2 = f12_pow(f1, Q)
        f3 = f12_pow(f2, Q)
        f6 = f12_pow(f12_pow(f12_pow(f3, Q), Q), Q)
        vals = [a, b, f12_mul(a, b), f12_mul(a, a), f12_inv(a), f1, f2, f3, f6, f12_pow(a, (Q**12 - 1) // R)]
        print("    {" + ",\n     ".join(fmt(to_tower(x)) for x in vals) + "},")
    print("};")
    print()
    print("// The reduced pairing of the generators of G1 and G2.")
    print("const Coords12 kPairingOfGenerators = " + fmt(to_tower(reduced_pairing(G1_GEN, G2_GEN))) + ";")


if __name__ == "__main__":
    main()
