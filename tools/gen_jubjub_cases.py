#!/usr/bin/env python3
"""Golden values for the Baby-Jubjub tests (tests/jubjub/), from Python integers and hashlib.

Prints C++ table rows to paste into tests/jubjub/jubjub_cases.hpp. Every value is computed here with the
affine twisted Edwards formulas on a = 168700, d = 168696 over the BN254 scalar field, independently of the
C++ code.
"""

import hashlib

R = 21888242871839275222246405745257275088548364400416034343698204186575808495617
A = 168700
D = 168696
BASE = (16540640123574156134436876038791482806971768689494387082833631921987005038935,
        20819045374670962167435360035096875258406992893633759881276124905556507972311)
ORDER = 2736030358979909402780800718157159386076813972158567259200215660948447373041
IDENTITY = (0, 1)


def inv(x):
    return pow(x % R, R - 2, R)


def on_curve(p):
    x, y = p
    return (A * x * x + y * y - 1 - D * x * x * y * y) % R == 0


def add(p, q):
    (x1, y1), (x2, y2) = p, q
    t = D * x1 * x2 * y1 * y2 % R
    x3 = (x1 * y2 + y1 * x2) * inv(1 + t) % R
    y3 = (y1 * y2 - A * x1 * x2) * inv(1 - t) % R
    return (x3, y3)


def neg(p):
    return ((-p[0]) % R, p[1])


def mul(k, p):
    result = IDENTITY
    while k:
        if k & 1:
            result = add(result, p)
        p = add(p, p)
        k >>= 1
    return result


def legendre(x):
    return pow(x % R, (R - 1) // 2, R)


def sqrt(x):
    """Tonelli-Shanks; None when x is not a square."""
    x %= R
    if x == 0:
        return 0
    if legendre(x) != 1:
        return None
    q, s = R - 1, 0
    while q % 2 == 0:
        q //= 2
        s += 1
    z = 2
    while legendre(z) != R - 1:
        z += 1
    m, c, t, root = s, pow(z, q, R), pow(x, q, R), pow(x, (q + 1) // 2, R)
    while t != 1:
        i, t2 = 0, t
        while t2 != 1:
            t2 = t2 * t2 % R
            i += 1
        b = pow(c, 1 << (m - i - 1), R)
        m, c, t, root = i, b * b % R, t * b * b % R, root * b % R
    assert root * root % R == x
    return root


def from_y_always(y):
    for i in range(100):
        yi = (y + i) % R
        s = yi * yi % R
        xx = (s - 1) * inv(D * s - A) % R
        x = sqrt(xx)
        if x is not None:
            # the root whose canonical value is above (r - 1) / 2, or 0
            if 0 < x <= (R - 1) // 2:
                x = R - x
            return (x, yi), i
    raise ValueError("no point")


def from_hash(data):
    y = int.from_bytes(hashlib.sha256(data).digest(), "big") % R
    p, _ = from_y_always(y)
    return mul(8, p)


def basepoint_text(name, sequence):
    return ("%-28s%04X" % (name, sequence)).encode()


def order_of_small(p):
    q, n = p, 1
    while q != IDENTITY:
        q = add(q, p)
        n += 1
        assert n <= 8
    return n


def low_order_points():
    """Every point P with 8P = identity, sorted by order."""
    points = {IDENTITY, (0, R - 1)}
    # order 4: y = 0, a x^2 = 1
    x = sqrt(inv(A))
    points |= {(x, 0), (R - x, 0)}
    # order 8: 2P has y = 0, so y^2 = a x^2 and a d X^2 - 2 a X + 1 = 0 for X = x^2
    root = sqrt(A * A - A * D)
    for big_x in ((A + root) * inv(A * D) % R, (A - root) * inv(A * D) % R):
        x = sqrt(big_x)
        if x is None:
            continue
        y = sqrt(A * big_x)
        for px in (x, R - x):
            for py in (y, R - y):
                if on_curve((px, py)):
                    points.add((px, py))
    result = sorted(points, key=lambda p: (order_of_small(p), p))
    assert all(on_curve(p) for p in result)
    return result


def hostile_key():
    """A point A off the curve for which the first adder of a scalar multiplication, A + 2A, has the
    denominator 1 - d*t equal to zero while its numerator is not."""
    for x in range(1, 1000):
        # with P = x*y: 2A = (2P / (1 + d P^2), (y^2 - a x^2) / (1 - d P^2)); ask d*x*y*x(2A)*y(2A) = 1
        # 2 d P^2 (y^2 - a x^2) = 1 - d^2 P^4 with P^2 = x^2 s  ->  quadratic in s = y^2
        x2 = x * x % R
        c2 = (2 * D * x2 + D * D * x2 * x2) % R
        c1 = (-2 * D * A * x2 * x2) % R
        c0 = (-1) % R
        disc = sqrt(c1 * c1 - 4 * c2 * c0)
        if disc is None:
            continue
        for s in ((-c1 + disc) * inv(2 * c2) % R, (-c1 - disc) * inv(2 * c2) % R):
            y = sqrt(s)
            if y is None:
                continue
            p = (x, y)
            q = add(p, p)
            t = D * p[0] * q[0] * p[1] * q[1] % R
            numerator = (p[1] * q[1] - A * p[0] * q[0]) % R
            if t == 1 and numerator != 0 and not on_curve(p):
                return p
    raise ValueError("no hostile key found")


def scalar_bits_hex(k):
    return "%064x" % k


def main():
    assert on_curve(BASE)
    assert mul(ORDER, BASE) == IDENTITY
    two_b = mul(2, BASE)
    seeded = [from_y_always(y)[0] for y in (5, 1234567, 2**200 + 77)]
    off = [(3, 5), (7, 11)]

    print("// Sums: x1, y1, x2, y2, x3, y3")
    pairs = [(BASE, IDENTITY), (BASE, neg(BASE)), (BASE, BASE), (BASE, two_b), (seeded[0], seeded[1]),
             (seeded[2], BASE), (IDENTITY, (0, R - 1)), (off[0], off[1])]
    for p, q in pairs:
        s = add(p, q)
        print('    {"%d", "%d", "%d", "%d", "%d", "%d"},' % (p + q + s))

    print("// Doubles: x, y, 2x, 2y")
    for p in [BASE, seeded[0], (0, R - 1), IDENTITY, off[0]]:
        print('    {"%d", "%d", "%d", "%d"},' % (p + add(p, p)))

    print("// Montgomery form of B: u, v")
    x, y = BASE
    u = (1 + y) * inv(1 - y) % R
    v = u * inv(x) % R
    print('    "%d", "%d"' % (u, v))

    print("// from_y_always: y, x, y + i, i")
    ys = [1, R - 1, 5, 1234567]
    y = 2
    while len(ys) < 6:
        if from_y_always(y)[1] >= 1 and y not in ys:
            ys.append(y)
        y += 1
    for y in ys:
        (px, py), i = from_y_always(y)
        assert on_curve((px, py))
        print('    {"%d", "%d", "%d", %d},' % (y, px, py, i))

    print("// from_hash and make_basepoint: text, x, y")
    for name, seq in [("abc", 10), ("", 0), ("a" * 28, 0xFFFF), ("pelm-test", 2)]:
        text = basepoint_text(name, seq)
        assert len(text) == 32
        p = from_hash(text)
        assert on_curve(p)
        print('    {"%s", %d, "%d", "%d"},' % (name, seq, p[0], p[1]))
    p = from_hash(b"")
    print('    // from_hash of no bytes: "%d", "%d"' % p)

    print("// Low-order points: x, y, order")
    for p in low_order_points():
        print('    {"%d", "%d", %d},' % (p + (order_of_small(p),)))

    print("// Scalar multiplications: x, y, k (hex), kx, ky")
    mixed = add(seeded[1], low_order_points()[-1])
    cases = [(BASE, 0), (BASE, 1), (BASE, 2), (BASE, 3), (BASE, ORDER), (BASE, ORDER - 1), (BASE, 2**253 + 12345),
             (BASE, R - 1), (seeded[0], 0x1d2c3b4a59687766554433221100ffeeddccbbaa99887766554433221100abcd),
             (mixed, ORDER), (mixed, 8 * ORDER), (seeded[2], 2**254 - 1)]
    for p, k in cases:
        assert k < 2**254
        q = mul(k, p)
        print('    {"%d", "%d", "%s", "%d", "%d"},' % (p[0], p[1], scalar_bits_hex(k), q[0], q[1]))

    print("// 4-bit fixed-base tables of window 1: 4B, 8B, 12B")
    for k in (4, 8, 12):
        print('    {"%d", "%d"},' % mul(k, BASE))

    print("// Hostile key: x, y")
    print('    "%d", "%d"' % hostile_key())


if __name__ == "__main__":
    main()
