#!/usr/bin/env python3
"""Golden Poseidon round constants and matrix entries for tests/hash/poseidon_constants_test.cpp.

Re-derives the rule independently: a chain of 32-byte BLAKE2b digests (unkeyed), the first over the
seed text, each later one over the previous digest; every digest read as a little-endian integer and
reduced modulo r. The round constants are the chain of "poseidon_constants"; the t x t matrix is the
Cauchy matrix 1 / (c[i] - c[t + j]) over the first 2t elements of the chain of "poseidon_matrix_0000".
Prints C++ table rows (decimal values). Python 3 standard library only.
"""
import hashlib

R = 21888242871839275222246405745257275088548364400416034343698204186575808495617
DIGEST_LENGTH = 254 // 8 + 1

# (t, F, P)
SETS = [(5, 6, 52), (6, 6, 52), (8, 6, 53), (9, 6, 53)]


def chain(seed, n):
    """Returns (element, digest value at or above r) pairs of the element chain."""
    out = []
    digest = hashlib.blake2b(seed.encode(), digest_size=DIGEST_LENGTH).digest()
    for _ in range(n):
        value = int.from_bytes(digest, "little")
        out.append((value % R, value >= R))
        digest = hashlib.blake2b(digest, digest_size=DIGEST_LENGTH).digest()
    return out


def matrix(t):
    c = [v for v, _ in chain("poseidon_matrix_0000", 2 * t)]
    return [pow((c[i] - c[t + j]) % R, R - 2, R) for i in range(t) for j in range(t)]


def main():
    constants = chain("poseidon_constants", 59)
    print("// Round constants {index, value, digest was at or above r}")
    for k in [0, 1, 57, 58]:
        value, reduced = constants[k]
        print('    {%d, "%d"},  // %s' % (k, value, "reduced" if reduced else "below r"))
    print("// Matrix entries {t, index i*t+j, value}")
    for t, _, _ in SETS:
        m = matrix(t)
        for index in [0, 1, t, t * t - 1]:
            print('    {%d, %d, "%d"},' % (t, index, m[index]))


if __name__ == "__main__":
    main()
