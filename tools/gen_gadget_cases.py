#!/usr/bin/env python3
"""Golden values for the conversion and basic-gadget tests (tests/gadgets/), from Python integers.

Prints C++ table rows to paste into tests/gadgets/conversions_test.cpp and tests/gadgets/basic_gadgets_test.cpp.
"""

R = 21888242871839275222246405745257275088548364400416034343698204186575808495617


def message_byte(i):
    # The message pattern the padding test builds its bits from.
    return (i * 37 + 11) & 0xFF


def padded_hex(n_bytes, block_size):
    n = 8 * n_bytes
    total = -(-(n + 65) // block_size) * block_size
    bits = []
    for i in range(n_bytes):
        bits += [(message_byte(i) >> (7 - j)) & 1 for j in range(8)]
    bits.append(1)
    bits += [0] * (total - 64 - len(bits))
    bits += [(n >> (63 - j)) & 1 for j in range(64)]
    assert len(bits) == total
    value = int("".join(map(str, bits)), 2)
    return total // block_size, format(value, "0%dx" % (total // 4))


def bytes_cases():
    cases = [
        bytes([0x01, 0x00]),
        bytes([0xFF] * 32),
        bytes(range(1, 33)),
        bytes([0x30, 0x64, 0x4E, 0x72, 0xE1, 0x31, 0xA0, 0x29, 0xB8, 0x50, 0x45, 0xB6, 0x81, 0x81, 0x58, 0x5D,
               0x28, 0x33, 0xE8, 0x48, 0x79, 0xB9, 0x70, 0x91, 0x43, 0xE1, 0xF5, 0x93, 0xF0, 0x00, 0x00, 0x01]),
        bytes([0xAB, 0xCD, 0xEF]),
        b"",
    ]
    for data in cases:
        big = int.from_bytes(data, "big") % R
        little = int.from_bytes(data, "little") % R
        print('    {"%s", "%d", "%d"},' % (data.hex(), big, little))


def comparison_cases():
    for n, a, b in [(4, 3, 5), (4, 7, 7), (4, 9, 2), (4, 0, 0), (4, 0, 15), (4, 15, 0), (4, 14, 15), (4, 15, 14),
                    (1, 0, 1), (1, 1, 0), (8, 200, 201), (8, 255, 255), (32, 2**32 - 1, 2**32 - 2),
                    (64, 2**63, 2**63 + 1)]:
        d = 2**n + b - a
        print("    {%d, %du, %du, \"%d\", %d, %d, %d}," % (n, a, b, d, int(a <= b), int(a != b), int(a < b))
              if n < 64 else
              "    {%d, %dull, %dull, \"%d\", %d, %d, %d}," % (n, a, b, d, int(a <= b), int(a != b), int(a < b)))


def main():
    print("// bytes (hex), big-endian value mod r, little-endian value mod r")
    bytes_cases()
    print("// message bytes, block size, blocks, padded message (hex)")
    for n_bytes, block_size in [(1, 512), (55, 512), (56, 512), (64, 512), (3, 64), (8, 64), (2, 32)]:
        blocks, text = padded_hex(n_bytes, block_size)
        print('    {%d, %d, %d, "%s"},' % (n_bytes, block_size, blocks, text))
    print("// n, A, B, 2^n + B - A, less_or_eq, low_bits_nonzero, less")
    comparison_cases()
    print("// (r + 1) / 2 = inverse of 2: %d" % ((R + 1) // 2))
    print("// ones in r - 1: %d" % bin(R - 1).count("1"))
    strict_comparison_layout()


def strict_comparison_layout():
    """The comparison of a strict decomposition with r - 1, walked from bit 253 down: one product per 1 bit
    below the top, one zero check per run of 0 bits."""
    bits = bin(R - 1)[2:]
    assert len(bits) == 254
    runs = [run for run in bits[1:].split("1") if run]
    print("// r - 1, most significant bit first: %s ... %s" % (bits[:10], bits[-32:]))
    print("// products: %d, zero runs: %d, first run: %d bits, last run: %d bits"
          % (bits[1:].count("1"), len(runs), len(runs[0]), len(runs[-1])))
    print("// 2^254 - r (values below it also pack from y + r): %d" % (2**254 - R))


if __name__ == "__main__":
    main()
