#!/usr/bin/env python3
"""Golden values for the BN254 prime-field tests, computed with Python integers.

Writes the C++ table header tests/fields/field_cases.hpp (or the path given as the only argument).
Everything is derived from the two moduli and the defining rule of each constant; the generator
(7 for r, 3 for q) and the quadratic non-residue (5 for r, 3 for q) are the chosen ones and are checked
for the property they need.
"""

import random
import sys

R_MODULUS = 21888242871839275222246405745257275088548364400416034343698204186575808495617
Q_MODULUS = 21888242871839275222246405745257275088696311157297823662689037894645226208583
RADIX = 2**256


def two_adicity(p):
    s, t = 0, p - 1
    while t % 2 == 0:
        s, t = s + 1, t // 2
    return s, t


def is_square(a, p):
    return a == 0 or pow(a, (p - 1) // 2, p) == 1


class Field:
    def __init__(self, name, p, generator, nqr):
        self.name = name
        self.p = p
        self.s, self.t = two_adicity(p)
        self.generator = generator
        self.nqr = nqr
        assert not is_square(generator, p), "a generator is never a square"
        assert not is_square(nqr, p)
        self.root_of_unity = pow(generator, self.t, p)
        assert pow(self.root_of_unity, 2 ** (self.s - 1), p) == p - 1, "order is exactly 2^s"
        self.nqr_to_t = pow(nqr, self.t, p)

    def constants(self):
        p = self.p
        return [
            ("Rsquared", RADIX**2 % p),
            ("Rcubed", RADIX**3 % p),
            ("inv", (-pow(p, -1, 2**64)) % 2**64),
            ("num_bits", p.bit_length()),
            ("euler", (p - 1) // 2),
            ("s", self.s),
            ("t", self.t),
            ("t_minus_1_over_2", (self.t - 1) // 2),
            ("multiplicative_generator", self.generator),
            ("root_of_unity", self.root_of_unity),
            ("nqr", self.nqr),
            ("nqr_to_t", self.nqr_to_t),
        ]

    def sqrt(self, a):
        """Tonelli-Shanks in the steps of the field type, so the same one of the two roots comes out;
        None for a non-square."""
        p = self.p
        if a == 0:
            return 0
        v, z = self.s, self.nqr_to_t
        w = pow(a, (self.t - 1) // 2, p)
        x = a * w % p
        b = x * w % p
        while b != 1:
            m, c = 0, b
            while c != 1:
                c = c * c % p
                m += 1
                if m >= v:
                    return None
            w = z
            for _ in range(v - m - 1):
                w = w * w % p
            z = w * w % p
            b = b * z % p
            x = x * w % p
            v = m
        return x


def raw_hex(value):
    return value.to_bytes(32, "little").hex()


def operands(field, rng):
    p = field.p
    edge = [0, 1, 2, 3, p - 1, p - 2, (p - 1) // 2, (p + 1) // 2, 2**64 - 1, 2**64, 2**128 + 7, 2**253]
    values = edge + [rng.randrange(p) for _ in range(12)]
    pairs = []
    for i, a in enumerate(values):
        pairs.append((a, values[(i * 7 + 3) % len(values)]))
    return pairs


def binary_rows(field, rng):
    p = field.p
    rows = []
    for a, b in operands(field, rng):
        inverse = "nullptr" if a == 0 else '"%d"' % pow(a, -1, p)
        root = field.sqrt(a * a % p)
        assert root is not None and root * root % p == a * a % p
        rows.append(
            '{"%d", "%d", "%d", "%d", "%d", "%d", "%d", %s, "%d", "%d", "%s"}'
            % (a, b, (a + b) % p, (a - b) % p, (-a) % p, a * b % p, a * a % p, inverse, pow(a, b, p), root,
               raw_hex(a)))
    return rows


def conversion_rows(field, rng):
    p = field.p
    values = [0, 1, p - 1, p, p + 1, 2 * p, 2**255, RADIX - 1] + [rng.randrange(RADIX) for _ in range(6)]
    return ['{"%d", "%d"}' % (v, v % p) for v in values]


def long_rows(field):
    p = field.p
    rows = []
    for x, is_unsigned in [(0, False), (1, False), (-1, False), (-2, False), (2**63 - 1, False),
                           (-(2**63), False), (-1, True), (-(2**63), True), (123456789, True)]:
        value = (x % 2**64 if is_unsigned else x) % p
        literal = "-9223372036854775807L - 1" if x == -(2**63) else "%dL" % x
        rows.append('{%s, %s, "%d"}' % (literal, "true" if is_unsigned else "false", value))
    return rows


def power_rows(field, rng):
    p = field.p
    rows = []
    for base, e in [(0, 0), (0, 1), (0, 5), (5, 0), (p - 1, 2**64 - 1), (2, 64), (3, 1)] + [
            (rng.randrange(p), rng.randrange(2**64)) for _ in range(4)]:
        rows.append('{"%d", %dUL, "%d"}' % (base, e, pow(base, e, p)))
    return rows


def sqrt_rows(field, rng):
    p = field.p
    inputs = [0, 1, 4, 9, p - 1, field.nqr]
    while len(inputs) < 16:
        inputs.append(rng.randrange(1, p))
    rows = []
    for a in inputs:
        root = field.sqrt(a)
        assert (root is None) == (not is_square(a, p))
        rows.append('{"%d", %s}' % (a, "nullptr" if root is None else '"%d"' % root))
    return rows


def constant_rows(field):
    rows = []
    for name, value in field.constants():
        rows.append('{"%s", "%d"}' % (name, value))
    return rows


def decimal_rows():
    texts = ["0", "000", "1", "18446744073709551615", "18446744073709551616", "0000012345678901234567890123456789",
             str(R_MODULUS), "0" * 200 + str(Q_MODULUS), str(RADIX - 1)]
    rows = []
    for text in texts:
        value = int(text)
        limbs = ", ".join("0x%016xUL" % ((value >> (64 * i)) % 2**64) for i in range(4))
        rows.append('{"%s", {%s}}' % (text, limbs))
    return rows


def table(kind, name, rows):
    return "const std::vector<%s> %s = {\n    %s,\n};\n" % (kind, name, ",\n    ".join(rows))


def main():
    rng = random.Random(20261214)
    fields = [Field("fr", R_MODULUS, 7, 5), Field("fq", Q_MODULUS, 3, 3)]
    out = [
        "// Generated by tools/gen_field_cases.py from Python integers; regenerate instead of editing.",
        "#ifndef TESTS_FIELDS_FIELD_CASES_HPP_",
        "#define TESTS_FIELDS_FIELD_CASES_HPP_",
        "",
        "#include <vector>",
        "",
        "namespace field_cases {",
        "",
        "// Decimal canonical values; inverse is nullptr for a = 0; power is a^b with b as a 256-bit exponent;",
        "// root is the square root of a^2 that the field's square root returns; raw is the 32 output bytes.",
        "struct binary_case {",
        "    const char* a;",
        "    const char* b;",
        "    const char* sum;",
        "    const char* difference;",
        "    const char* negation;",
        "    const char* product;",
        "    const char* square;",
        "    const char* inverse;",
        "    const char* power;",
        "    const char* root;",
        "    const char* raw;",
        "};",
        "",
        "// Any 256-bit value and its residue.",
        "struct conversion_case {",
        "    const char* value;",
        "    const char* reduced;",
        "};",
        "",
        "struct long_case {",
        "    long x;",
        "    bool is_unsigned;",
        "    const char* value;",
        "};",
        "",
        "struct power_case {",
        "    const char* base;",
        "    unsigned long exponent;",
        "    const char* result;",
        "};",
        "",
        "// root is nullptr for a non-square.",
        "struct sqrt_case {",
        "    const char* input;",
        "    const char* root;",
        "};",
        "",
        "// Decimal text and its four limbs, least significant first.",
        "struct decimal_case {",
        "    const char* text;",
        "    unsigned long limbs[4];",
        "};",
        "",
        "// Each class-wide constant by its defining rule; element constants as canonical values.",
        "struct constant_case {",
        "    const char* name;",
        "    const char* value;",
        "};",
        "",
    ]
    out.append(table("decimal_case", "decimals", decimal_rows()))
    for field in fields:
        out.append(table("binary_case", field.name + "_binary", binary_rows(field, rng)))
        out.append(table("conversion_case", field.name + "_conversions", conversion_rows(field, rng)))
        out.append(table("long_case", field.name + "_longs", long_rows(field)))
        out.append(table("power_case", field.name + "_powers", power_rows(field, rng)))
        out.append(table("sqrt_case", field.name + "_sqrts", sqrt_rows(field, rng)))
        out.append(table("constant_case", field.name + "_constants", constant_rows(field)))
    out += ["}  // namespace field_cases", "", "#endif  // TESTS_FIELDS_FIELD_CASES_HPP_", ""]
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/fields/field_cases.hpp"
    with open(path, "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
