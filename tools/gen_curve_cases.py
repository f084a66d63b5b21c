#!/usr/bin/env python3
"""Golden values for the BN254 group tests, computed with Python integers.

Writes the C++ table header tests/curves/curve_cases.hpp (or the path given as the only argument):
multiples k*G of the generators of G1 (y^2 = x^3 + 3 over F_q) and G2 (the twist y^2 = x^3 + 3/(9 + u)
over F_q2 = F_q[u]/(u^2 + 1)) in affine coordinates, the curve constants of the set-up derived from
their defining rules, and a twist point outside the r-torsion.
"""

import random
import sys

Q = 21888242871839275222246405745257275088696311157297823662689037894645226208583
R = 21888242871839275222246405745257275088548364400416034343698204186575808495617


class Fq2:
    """c0 + c1*u with u^2 = -1."""

    def __init__(self, c0, c1=0):
        self.c0 = c0 % Q
        self.c1 = c1 % Q

    def __add__(self, o):
        return Fq2(self.c0 + o.c0, self.c1 + o.c1)

    def __sub__(self, o):
        return Fq2(self.c0 - o.c0, self.c1 - o.c1)

    def __neg__(self):
        return Fq2(-self.c0, -self.c1)

    def __mul__(self, o):
        return Fq2(self.c0 * o.c0 - self.c1 * o.c1, self.c0 * o.c1 + self.c1 * o.c0)

    def __eq__(self, o):
        return self.c0 == o.c0 and self.c1 == o.c1

    def is_zero(self):
        return self.c0 == 0 and self.c1 == 0

    def inverse(self):
        norm_inv = pow(self.c0 * self.c0 + self.c1 * self.c1, -1, Q)
        return Fq2(self.c0 * norm_inv, -self.c1 * norm_inv)

    def __pow__(self, e):
        result, base = Fq2(1), self
        while e:
            if e & 1:
                result = result * base
            base = base * base
            e >>= 1
        return result


class PrimeField:
    """Integers modulo Q with the interface of Fq2, so one curve class serves both groups."""

    def __init__(self, v):
        self.v = v % Q

    def __add__(self, o):
        return PrimeField(self.v + o.v)

    def __sub__(self, o):
        return PrimeField(self.v - o.v)

    def __neg__(self):
        return PrimeField(-self.v)

    def __mul__(self, o):
        return PrimeField(self.v * o.v)

    def __eq__(self, o):
        return self.v == o.v

    def is_zero(self):
        return self.v == 0

    def inverse(self):
        return PrimeField(pow(self.v, -1, Q))


def affine_add(p1, p2, field):
    """Textbook affine addition; None is the point at infinity."""
    if p1 is None:
        return p2
    if p2 is None:
        return p1
    x1, y1 = p1
    x2, y2 = p2
    if x1 == x2:
        if (y1 + y2).is_zero():
            return None
        slope = (x1 * x1 * field(3)) * (y1 * field(2)).inverse()
    else:
        slope = (y2 - y1) * (x2 - x1).inverse()
    x3 = slope * slope - x1 - x2
    return (x3, slope * (x1 - x3) - y1)


def multiply(k, point, field):
    result = None
    addend = point
    while k:
        if k & 1:
            result = affine_add(result, addend, field)
        addend = affine_add(addend, addend, field)
        k >>= 1
    return result


def on_curve(point, b):
    x, y = point
    return y * y == x * x * x + b


def fq2_sqrt(a):
    """A square root in F_q2 (q = 3 mod 4) by the complex method, or None."""
    norm = (a.c0 * a.c0 + a.c1 * a.c1) % Q
    n = pow(norm, (Q + 1) // 4, Q)
    if n * n % Q != norm:
        return None
    for candidate in (n, -n % Q):
        half = (a.c0 + candidate) * pow(2, -1, Q) % Q
        x0 = pow(half, (Q + 1) // 4, Q)
        if x0 * x0 % Q != half or x0 == 0:
            continue
        root = Fq2(x0, a.c1 * pow(2 * x0, -1, Q))
        if root * root == a:
            return root
    return None


def two_adicity(n):
    s = 0
    while n % 2 == 0:
        s, n = s + 1, n // 2
    return s, n


G1_GEN = (PrimeField(1), PrimeField(2))
G2_GEN = (
    Fq2(10857046999023057135944570762232829481370756359578518086990519993285655852781,
        11559732032986387107991004021392285783925812861821192530917403151452391805634),
    Fq2(8495653923123431417604973247489272438418190587263600148770280649306958101930,
        4082367875863433681332203403145435568316851327593401208105741076214120093531),
)
TWIST_B = Fq2(3) * Fq2(9, 1).inverse()


def scalars():
    rng = random.Random(20261214)
    fixed = [1, 2, 3, 5, 255, 2**64 + 1, 2**253, R - 2, R - 1]
    return fixed + [rng.randrange(1, R) for _ in range(3)]


def derived_constants():
    fq_s, fq_t = two_adicity(Q - 1)
    fq2_s, fq2_t = two_adicity(Q * Q - 1)
    # The quadratic non-residue 9 - u (the conjugate of the twist's xi) raised to t: a primitive 2^s-th
    # root of unity.
    nqr_to_t = Fq2(9, -1) ** fq2_t
    assert nqr_to_t ** (2 ** (fq2_s - 1)) == Fq2(-1)
    # -1 is the base field's non-residue 3 raised to its odd t = (q - 1)/2.
    assert pow(3, fq_t, Q) == Q - 1
    return {
        "twist_b": TWIST_B,
        "fq_s": fq_s,
        "fq_nqr_to_t": pow(3, fq_t, Q),
        "fq_t_minus_1_over_2": (fq_t - 1) // 2,
        "fq2_s": fq2_s,
        "fq2_nqr_to_t": nqr_to_t,
        "fq2_t_minus_1_over_2": (fq2_t - 1) // 2,
    }


def off_subgroup_twist_point():
    """The twist point with the smallest x = (k, 1) whose multiple by r is not zero."""
    for k in range(1, 1000):
        x = Fq2(k, 1)
        y = fq2_sqrt(x * x * x + TWIST_B)
        if y is None:
            continue
        point = (x, y)
        assert on_curve(point, TWIST_B)
        if multiply(R, point, Fq2) is not None:
            return point
    raise RuntimeError("no twist point found")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/curves/curve_cases.hpp"
    assert on_curve(G1_GEN, PrimeField(3)) and on_curve(G2_GEN, TWIST_B)
    assert multiply(R, G1_GEN, PrimeField) is None and multiply(R, G2_GEN, Fq2) is None

    out = []
    out.append("// Generated by tools/gen_curve_cases.py from Python integers; regenerate instead of editing.")
    out.append("#ifndef TESTS_CURVES_CURVE_CASES_HPP_")
    out.append("#define TESTS_CURVES_CURVE_CASES_HPP_")
    out.append("")
    out.append("namespace curve_cases {")
    out.append("")
    out.append("// k times the generator in affine coordinates, decimal.")
    out.append("struct g1_multiple {")
    out.append("    const char* k;")
    out.append("    const char* x;")
    out.append("    const char* y;")
    out.append("};")
    out.append("")
    out.append("// The same for G2; each coordinate c0 + c1*u.")
    out.append("struct g2_multiple {")
    out.append("    const char* k;")
    out.append("    const char* x_c0;")
    out.append("    const char* x_c1;")
    out.append("    const char* y_c0;")
    out.append("    const char* y_c1;")
    out.append("};")
    out.append("")
    out.append("const g1_multiple g1_multiples[] = {")
    for k in scalars():
        x, y = multiply(k, G1_GEN, PrimeField)
        out.append(f'    {{"{k}", "{x.v}", "{y.v}"}},')
    out.append("};")
    out.append("")
    out.append("const g2_multiple g2_multiples[] = {")
    for k in scalars():
        x, y = multiply(k, G2_GEN, Fq2)
        out.append(f'    {{"{k}", "{x.c0}", "{x.c1}", "{y.c0}", "{y.c1}"}},')
    out.append("};")
    out.append("")
    c = derived_constants()
    out.append("// The curve constants of the set-up.")
    out.append(f'const char* const twist_coeff_b[2] = {{"{c["twist_b"].c0}", "{c["twist_b"].c1}"}};')
    out.append(f"const unsigned fq_s = {c['fq_s']};")
    out.append(f'const char* const fq_nqr_to_t = "{c["fq_nqr_to_t"]}";')
    out.append(f'const char* const fq_t_minus_1_over_2 = "{c["fq_t_minus_1_over_2"]}";')
    out.append(f"const unsigned fq2_s = {c['fq2_s']};")
    out.append(
        f'const char* const fq2_nqr_to_t[2] = {{"{c["fq2_nqr_to_t"].c0}", "{c["fq2_nqr_to_t"].c1}"}};')
    out.append(f'const char* const fq2_t_minus_1_over_2 = "{c["fq2_t_minus_1_over_2"]}";')
    out.append("")
    point = off_subgroup_twist_point()
    out.append("// A point of the twist (affine, c0 then c1 of x and y) whose multiple by r is not zero.")
    out.append("const char* const twist_point_outside_subgroup[4] = {")
    out.append(f'    "{point[0].c0}", "{point[0].c1}", "{point[1].c0}", "{point[1].c1}"}};')
    out.append("")
    out.append("}  // namespace curve_cases")
    out.append("")
    out.append("#endif  // TESTS_CURVES_CURVE_CASES_HPP_")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
