"""The whole BN254 tower as one field, F_q^12 = F_q[W]/(W^12 - 18 W^6 + 82), for the golden-value generators.

W = w, W^2 = v, W^6 = xi = 9 + u and u^2 = -1 (so u = W^6 - 9). Elements are lists of twelve coefficients of
W^0 .. W^11. Products are plain polynomial products and inverses are powers, so none of the formulas of the
C++ towers (Karatsuba, Frobenius tables, line coefficients) appear here. Python 3 standard library only.
"""

Q = 21888242871839275222246405745257275088696311157297823662689037894645226208583
R = 21888242871839275222246405745257275088548364400416034343698204186575808495617
Z = 4965661367192848881


# Reduction rule W^12 = 18 W^6 - 82.
def f12_mul(a, b):
    t = [0] * 23
    for i, x in enumerate(a):
        if x:
            for j, y in enumerate(b):
                t[i + j] += x * y
    for k in range(22, 11, -1):
        c = t[k]
        if c:
            t[k - 6] += 18 * c
            t[k - 12] -= 82 * c
    return [x % Q for x in t[:12]]


def f12_one():
    return [1] + [0] * 11


def f12_pow(a, e):
    result = f12_one()
    for bit in bin(e)[2:]:
        result = f12_mul(result, result)
        if bit == "1":
            result = f12_mul(result, a)
    return result


def f12_inv(a):
    return f12_pow(a, Q**12 - 2)


def f12_add(a, b):
    return [(x + y) % Q for x, y in zip(a, b)]


def f12_sub(a, b):
    return [(x - y) % Q for x, y in zip(a, b)]
