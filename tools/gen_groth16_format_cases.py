#!/usr/bin/env python3
"""Golden values for the Groth16 format tests, computed with Python integers.

Writes the C++ table header tests/groth16_formats/groth16_format_cases.hpp (or the path given as the
only argument):
- G1 points k*G1 and G2 points k*G2 for fixed scalars, each given in Jacobian coordinates (X, Y, Z) =
  (x*z^2, y*z^3, z) for a fixed z other than one (for G2 also z with a zero real part and z with a zero
  imaginary part), as decimal texts;
- the proof JSON and verification-key JSON texts of fixed records made of these points, byte for byte;
- the proving-key stream files (nozk and full) of a fixed small key made of these points and the zero
  points, as hexadecimal text: decimal number lines and point records of flag byte, then the Montgomery
  forms a*2^256 mod q of the affine coordinates, four 64-bit limbs little-endian.

The key layouts below must match the builders in tests/groth16_formats/key_stream_test.cpp.
"""

import sys

R = 21888242871839275222246405745257275088548364400416034343698204186575808495617
Q = 21888242871839275222246405745257275088696311157297823662689037894645226208583
MONT = 2**256 % Q

G1_GEN = (1, 2)
G2_GEN = ((10857046999023057135944570762232829481370756359578518086990519993285655852781,
           11559732032986387107991004021392285783925812861821192530917403151452391805634),
          (8495653923123431417604973247489272438418190587263600148770280649306958101930,
           4082367875863433681332203403145435568316851327593401208105741076214120093531))


class Fq2:
    """c0 + c1*u with u^2 = -1."""

    def __init__(self, c0, c1=0):
        self.c0, self.c1 = c0 % Q, c1 % Q

    def __add__(self, o):
        return Fq2(self.c0 + o.c0, self.c1 + o.c1)

    def __sub__(self, o):
        return Fq2(self.c0 - o.c0, self.c1 - o.c1)

    def __mul__(self, o):
        if isinstance(o, int):
            return Fq2(self.c0 * o, self.c1 * o)
        return Fq2(self.c0 * o.c0 - self.c1 * o.c1, self.c0 * o.c1 + self.c1 * o.c0)

    def inv(self):
        n = pow(self.c0 * self.c0 + self.c1 * self.c1, -1, Q)
        return Fq2(self.c0 * n, -self.c1 * n)

    def __eq__(self, o):
        return self.c0 == o.c0 and self.c1 == o.c1

    def is_zero(self):
        return self.c0 == 0 and self.c1 == 0


class Fq:
    """A base-field element with the same interface as Fq2."""

    def __init__(self, v):
        self.v = v % Q

    def __add__(self, o):
        return Fq(self.v + o.v)

    def __sub__(self, o):
        return Fq(self.v - o.v)

    def __mul__(self, o):
        return Fq(self.v * (o if isinstance(o, int) else o.v))

    def inv(self):
        return Fq(pow(self.v, -1, Q))

    def __eq__(self, o):
        return self.v == o.v

    def is_zero(self):
        return self.v == 0


def ec_add(p, q):
    if p is None:
        return q
    if q is None:
        return p
    (x1, y1), (x2, y2) = p, q
    if x1 == x2:
        if (y1 + y2).is_zero():
            return None
        lam = x1 * x1 * 3 * (y1 * 2).inv()
    else:
        lam = (y2 - y1) * (x2 - x1).inv()
    x3 = lam * lam - x1 - x2
    return (x3, lam * (x1 - x3) - y1)


def ec_mul(k, p):
    result = None
    while k:
        if k & 1:
            result = ec_add(result, p)
        p = ec_add(p, p)
        k >>= 1
    return result


G1 = (Fq(G1_GEN[0]), Fq(G1_GEN[1]))
G2 = (Fq2(*G2_GEN[0]), Fq2(*G2_GEN[1]))
TWIST_B = Fq2(3) * Fq2(9, 1).inv()
assert G1[1] * G1[1] == G1[0] * G1[0] * G1[0] + Fq(3)
assert G2[1] * G2[1] == G2[0] * G2[0] * G2[0] + TWIST_B
assert ec_mul(R, G1) is None and ec_mul(R, G2) is None

# Scalars of the point tables; index i of G1_POINTS is G1_SCALARS[i] * G1 in Jacobian form with
# z = G1_Z[i]; the same for G2.
G1_SCALARS = [1, 2, 7, 123456789, R - 1, 2**200 + 17]
G1_Z = [Fq(1), Fq(5), Fq(2**255 + 3), Fq(Q - 1), Fq(98765), Fq(3)]
G2_SCALARS = [1, 3, 99, R - 2]
G2_Z = [Fq2(1), Fq2(0, 7), Fq2(11, 0), Fq2(2**130 + 1, 2**140 + 9)]

G1_POINTS = [ec_mul(k, G1) for k in G1_SCALARS]
G2_POINTS = [ec_mul(k, G2) for k in G2_SCALARS]


def jacobian(p, z):
    z2 = z * z
    return (p[0] * z2, p[1] * z2 * z, z)


# --- JSON texts -------------------------------------------------------------------------------------


def qn(v):
    return '"0x%x"' % v


def g1_text(p):
    if p is None:
        return qn(0) + ", " + qn(0)
    return qn(p[0].v) + ", " + qn(p[1].v)


def g2_text(p):
    if p is None:
        return "[" + qn(0) + ", " + qn(0) + "],\n [" + qn(0) + ", " + qn(0) + "]"
    x, y = p
    return "[" + qn(x.c1) + ", " + qn(x.c0) + "],\n [" + qn(y.c1) + ", " + qn(y.c0) + "]"


def proof_json(a, b, c, inputs):
    return ("{\n"
            ' "A" :[' + g1_text(a) + "],\n"
            ' "B"  :[' + g2_text(b) + "],\n"
            ' "C"  :[' + g1_text(c) + "],\n"
            ' "input" :[' + ", ".join(qn(v % R) for v in inputs) + "]\n"
            "}")


def vk_json(alpha, beta, gamma, delta, abc):
    return ("{\n"
            ' "alpha" :[' + g1_text(alpha) + "],\n"
            ' "beta"  :[' + g2_text(beta) + "],\n"
            ' "gamma" :[' + g2_text(gamma) + "],\n"
            ' "delta" :[' + g2_text(delta) + "],\n"
            '"gammaABC" :[[' + g1_text(abc[0]) + "]" + "".join(",[" + g1_text(p) + "]" for p in abc[1:]) + "]"
            "}")


# Proof: A = G1[1], B = G2[1], C = G1[2], inputs below (the last two reduced modulo r by the reader only,
# the writer gets field elements).
PROOF_INPUTS = [0, 1, 255, 2**64, R - 1]
# Verification key: alpha = G1[0], beta = G2[0], gamma = G2[2], delta = G2[3], gammaABC = G1[3], G1[4],
# G1[5].
VK_ABC = [3, 4, 5]

# --- proving-key stream files ------------------------------------------------------------------------


def block(v):
    return ((v * MONT) % Q).to_bytes(32, "little")


def g1_record(p):
    if p is None:  # the zero point (0, 1, 0) as stored
        return b"1" + block(0) + block(1) + block(0)
    return b"0" + block(p[0].v) + block(p[1].v) + block(1)


def g2_record(p):
    if p is None:  # ((0, 0), (1, 0), (0, 0)) as stored
        return b"1" + block(0) * 2 + block(1) + block(0) + block(0) * 2
    x, y = p
    return b"0" + block(x.c0) + block(x.c1) + block(y.c0) + block(y.c1) + block(1) + block(0)


def number(n):
    return b"%d\n" % n


def sparse(domain, indices, records):
    out = number(domain) + number(len(indices)) + b"".join(number(i) for i in indices)
    return out + number(len(records)) + b"".join(records)


def dense(records):
    return number(len(records)) + b"".join(records)


def g1(i):
    return None if i is None else G1_POINTS[i]


def g2(i):
    return None if i is None else G2_POINTS[i]


# The full key (None: the zero point): alpha_g1 = G1[0], beta_g1 = G1[1], beta_g2 = G2[0],
# delta_g1 = G1[2], delta_g2 = G2[1]; A_query = G1[3], zero, G1[4], zero, G1[5] (length 5);
# B_query at indices 0, 2, 4 of domain 5: (G2[2], G1[0]), (G2[3], zero), (zero, G1[1]);
# H_query = G1[2], zero; L_query = G1[5].
FULL_A = [3, None, 4, None, 5]
FULL_B_INDICES = [0, 2, 4]
FULL_B = [(2, 0), (3, None), (None, 1)]
FULL_H = [2, None]
FULL_L = [5]


def head():
    return g1_record(g1(0)) + g1_record(g1(1)) + g2_record(g2(0)) + g1_record(g1(2)) + g2_record(g2(1))


def nozk_file():
    a_indices = [i for i, p in enumerate(FULL_A) if p is not None]
    out = head()
    out += sparse(len(FULL_A), a_indices, [g1_record(g1(FULL_A[i])) for i in a_indices])
    out += sparse(5, FULL_B_INDICES, [g2_record(g2(b2)) for b2, _ in FULL_B])
    out += dense([g1_record(g1(i)) for i in FULL_H]) + dense([g1_record(g1(i)) for i in FULL_L])
    assert len(head()) == 677
    return out


def full_file():
    out = head() + dense([g1_record(g1(i)) for i in FULL_A])
    out += sparse(5, FULL_B_INDICES, [g2_record(g2(b2)) + g1_record(g1(b1)) for b2, b1 in FULL_B])
    out += dense([g1_record(g1(i)) for i in FULL_H]) + dense([g1_record(g1(i)) for i in FULL_L])
    return out


# --- output ------------------------------------------------------------------------------------------


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def hex_lines(data, width=48):
    h = data.hex()
    return "\n".join("    \"%s\"" % h[i:i + 2 * width] for i in range(0, len(h), 2 * width))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/groth16_formats/groth16_format_cases.hpp"
    out = [
        "// Generated by tools/gen_groth16_format_cases.py; do not edit.",
        "#ifndef TESTS_GROTH16_FORMATS_GROTH16_FORMAT_CASES_HPP_",
        "#define TESTS_GROTH16_FORMATS_GROTH16_FORMAT_CASES_HPP_",
        "",
        "namespace groth16_format_cases {",
        "",
        "// k*G1 in Jacobian coordinates X, Y, Z (decimal), Z other than one for most.",
        "struct G1Jacobian {",
        "    const char* x;",
        "    const char* y;",
        "    const char* z;",
        "};",
        "",
        "// k*G2 in Jacobian coordinates, each c0 + c1*u (decimal).",
        "struct G2Jacobian {",
        "    const char* x_c0;",
        "    const char* x_c1;",
        "    const char* y_c0;",
        "    const char* y_c1;",
        "    const char* z_c0;",
        "    const char* z_c1;",
        "};",
        "",
        "inline const G1Jacobian kG1Points[] = {",
    ]
    for p, z in zip(G1_POINTS, G1_Z):
        x, y, zz = jacobian(p, z)
        out.append('    {"%d", "%d", "%d"},' % (x.v, y.v, zz.v))
    out += ["};", "", "inline const G2Jacobian kG2Points[] = {"]
    for p, z in zip(G2_POINTS, G2_Z):
        x, y, zz = jacobian(p, z)
        out.append('    {"%d", "%d", "%d", "%d", "%d", "%d"},' % (x.c0, x.c1, y.c0, y.c1, zz.c0, zz.c1))
    out += ["};", ""]
    out.append("// Primary input of the golden proof, as decimal texts below r.")
    out.append("inline const char* const kProofInputs[] = {%s};" % ", ".join('"%d"' % v for v in PROOF_INPUTS))
    out.append("")
    out.append("// Proof A = G1[1], B = G2[1], C = G1[2] with kProofInputs.")
    out.append("inline const char kProofJson[] = %s;" % c_string(
        proof_json(g1(1), g2(1), g1(2), PROOF_INPUTS)))
    out.append("// The same proof with an empty primary input and A = C = the zero point.")
    out.append("inline const char kProofJsonEmptyInput[] = %s;" % c_string(proof_json(None, g2(1), None, [])))
    out.append("// Key alpha = G1[0], beta = G2[0], gamma = G2[2], delta = G2[3], gammaABC = G1[3], G1[4], G1[5].")
    out.append("inline const char kVkJson[] = %s;" % c_string(
        vk_json(g1(0), g2(0), g2(2), g2(3), [g1(i) for i in VK_ABC])))
    out.append("// Key alpha = zero, beta = zero, gamma = G2[2], delta = G2[3], gammaABC = G1[3] only.")
    out.append("inline const char kVkJsonZeroPoints[] = %s;" % c_string(
        vk_json(None, None, g2(2), g2(3), [g1(3)])))
    out.append("")
    out.append("// The nozk and full proving-key files of the key described in the generator, in hexadecimal.")
    out.append("inline const char kNozkKeyFileHex[] =")
    out.append(hex_lines(nozk_file()) + ";")
    out.append("inline const char kFullKeyFileHex[] =")
    out.append(hex_lines(full_file()) + ";")
    out += ["", "}  // namespace groth16_format_cases", "",
            "#endif  // TESTS_GROTH16_FORMATS_GROTH16_FORMAT_CASES_HPP_", ""]
    with open(path, "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
