#!/usr/bin/env python3
"""Golden values for the float encoding tests (tests/circuit_gadgets/), from Python integers.

A float of E exponent bits and M mantissa bits is F = (exponent << M) + mantissa and stands for
mantissa * base^exponent. An exact value is encoded with the smallest exponent whose largest mantissa
reaches it, and the mantissa rounded down. Prints C++ table rows to paste into
tests/circuit_gadgets/float_cases.hpp.
"""

import random

ENCODINGS = {16: (5, 11, 10), 24: (5, 19, 10)}
ACCURACY = {16: (995, 1000), 24: (99998, 100000)}
MAX_AMOUNT = 2**96 - 1


def max_value(bits):
    e, m, base = ENCODINGS[bits]
    return (2**m - 1) * base ** (2**e - 1)


def encode(value, bits):
    """(F, decoded) or None when the value has no float."""
    e_bits, m_bits, base = ENCODINGS[bits]
    if value > max_value(bits):
        return None
    max_mantissa = 2**m_bits - 1
    exponent = 0
    while max_mantissa * base**exponent < value:
        exponent += 1
    assert exponent < 2**e_bits
    mantissa = value // base**exponent
    return (exponent << m_bits) + mantissa, mantissa * base**exponent


def amounts(bits):
    _, m_bits, base = ENCODINGS[bits]
    max_mantissa = 2**m_bits - 1
    values = [0, 1, 9, max_mantissa, max_mantissa + 1, max_mantissa * base, max_mantissa * base + 1,
              123456789, 10**18, 10**18 + 1, MAX_AMOUNT, max_value(bits), max_value(bits) + 1,
              max_value(bits) * 7]
    rng = random.Random(bits)
    values += [rng.randrange(1, 2**rng.choice([20, 40, 64, 96])) for _ in range(8)]
    return values


def float_cases():
    for bits in (16, 24):
        num, den = ACCURACY[bits]
        for value in amounts(bits):
            encoded = encode(value, bits)
            if encoded is None:
                print('    {%d, "%d", -1, ""},' % (bits, value))
                continue
            f, decoded = encoded
            assert decoded <= value and value * num <= decoded * den
            print('    {%d, "%d", %d, "%d"},' % (bits, value, f, decoded))


def accuracy_cases():
    """(bits, exact, smallest accepted rounded value): one below it and one above exact are refused."""
    for bits in (16, 24):
        num, den = ACCURACY[bits]
        for exact in (1000, 2048, 100000, 524288, 123456789, MAX_AMOUNT):
            smallest = -(-exact * num // den)
            assert exact * num <= smallest * den and exact * num > (smallest - 1) * den
            print('    {%d, "%d", "%d"},' % (bits, exact, smallest))


if __name__ == "__main__":
    print("// float cases: {bits, value, F or -1 when too large, decoded value}")
    float_cases()
    print("// accuracy cases: {bits, exact, smallest accepted value}")
    accuracy_cases()
