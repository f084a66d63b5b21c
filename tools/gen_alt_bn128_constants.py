#!/usr/bin/env python3
"""Constants of the reference BN254 curve that are derived rather than chosen.

Every value is computed here from its defining rule with Python integers:
- the field exponents of F_q^2 ((q^2 - 1)/2, the odd part t of q^2 - 1, (t - 1)/2) and nqr^t for
  nqr = 2 + u;
- the Frobenius tables of the tower F_q^2 = F_q[u]/(u^2 + 1), F_q^6 = F_q^2[v]/(v^3 - xi),
  F_q^12 = F_q^6[w]/(w^2 - v), xi = 9 + u:
    F_q^2  c1[i] = (-1)^((q^i - 1)/2)          i = 0, 1
    F_q^6  c1[i] = xi^((q^i - 1)/3)             i = 0..5
    F_q^6  c2[i] = xi^((2 q^i - 2)/3)           i = 0..5
    F_q^12 c1[i] = xi^((q^i - 1)/6)             i = 0..11
- the twist's Frobenius constants xi^((q - 1)/3) and xi^((q - 1)/2);
- the full final exponent (q^12 - 1)/r.

Usage: python3 tools/gen_alt_bn128_constants.py
Output: C++ initialiser text (decimal strings, c0 before c1) for the tables of
libff/algebra/curves/alt_bn128/alt_bn128_init.cpp, printed to standard output, followed by comment
lines with checks that the rules hold (r divides q^12 - 1, the polynomials in z).
"""

Q = 21888242871839275222246405745257275088696311157297823662689037894645226208583
R = 21888242871839275222246405745257275088548364400416034343698204186575808495617
Z = 4965661367192848881
XI = (9, 1)


def fq2_mul(a, b):
    return ((a[0] * b[0] - a[1] * b[1]) % Q, (a[0] * b[1] + a[1] * b[0]) % Q)


def fq2_pow(a, e):
    result = (1, 0)
    base = a
    while e:
        if e & 1:
            result = fq2_mul(result, base)
        base = fq2_mul(base, base)
        e >>= 1
    return result


def exact_div(a, b):
    assert a % b == 0, "a defining exponent is not an integer"
    return a // b


def table(name, values):
    lines = ["// %s" % name]
    for i, (c0, c1) in enumerate(values):
        lines.append('{"%d", "%d"},  // %d' % (c0, c1, i))
    return "\n".join(lines)


def main():
    assert Q == 36 * Z**4 + 36 * Z**3 + 24 * Z**2 + 6 * Z + 1
    assert R == 36 * Z**4 + 36 * Z**3 + 18 * Z**2 + 6 * Z + 1

    euler2 = exact_div(Q * Q - 1, 2)
    s2, t2 = 0, Q * Q - 1
    while t2 % 2 == 0:
        s2, t2 = s2 + 1, t2 // 2
    print("// F_q^2 euler = %d" % euler2)
    print("// F_q^2 s = %d" % s2)
    print("// F_q^2 t = %d" % t2)
    print("// F_q^2 t_minus_1_over_2 = %d" % ((t2 - 1) // 2))
    print("// F_q^2 nqr_to_t = %d + %d*u" % fq2_pow((2, 1), t2))

    fq2_c1 = [pow(Q - 1, exact_div(Q**i - 1, 2), Q) for i in range(2)]
    print("// F_q^2 Frobenius_coeffs_c1")
    for i, c in enumerate(fq2_c1):
        print('"%d",  // %d' % (c, i))

    print(table("F_q^6 Frobenius_coeffs_c1", [fq2_pow(XI, exact_div(Q**i - 1, 3)) for i in range(6)]))
    print(table("F_q^6 Frobenius_coeffs_c2", [fq2_pow(XI, exact_div(2 * Q**i - 2, 3)) for i in range(6)]))
    print(table("F_q^12 Frobenius_coeffs_c1", [fq2_pow(XI, exact_div(Q**i - 1, 6)) for i in range(12)]))

    print("// twist_mul_by_q_X = %d + %d*u" % fq2_pow(XI, exact_div(Q - 1, 3)))
    print("// twist_mul_by_q_Y = %d + %d*u" % fq2_pow(XI, exact_div(Q - 1, 2)))

    final_exponent = exact_div(Q**12 - 1, R)
    print("// final exponent: %d digits, %d bits" % (len(str(final_exponent)), final_exponent.bit_length()))
    print('"%d"' % final_exponent)


if __name__ == "__main__":
    main()
