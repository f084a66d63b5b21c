#!/usr/bin/env python3
"""Golden constraint-system and witness JSON of the small circuit of tests/keytools/r1cs_json_test.cpp.

The circuit, over the BN254 scalar field (r below), with x1 the only public input:
  x1 = 3, x2 = r - 2, x3 = x1 * x2, x4 = x3 + 7 * x1 - 1
  constraint 0:  x1 * x2 = x3
  constraint 1:  (x3 + 7*x1 + (-1)*one) * one = x4   (terms in this order)
  constraint 2:  {} * x1 = {}                        (empty combinations)
Writes tests/keytools/golden/r1cs.json and tests/keytools/golden/witness.json (the layout is the
writer's, byte for byte). Run from the repository root.
"""

import os

R = 21888242871839275222246405745257275088548364400416034343698204186575808495617


def lc(terms):
    """terms: list of (index, coefficient) in stored order."""
    return "{" + ",".join('"%d": "%d"' % (i, c % R) for i, c in terms) + "}"


def main():
    x1 = 3
    x2 = R - 2
    x3 = x1 * x2 % R
    x4 = (x3 + 7 * x1 - 1) % R
    values = [1, x1, x2, x3, x4]

    constraints = [
        (lc([(1, 1)]), lc([(2, 1)]), lc([(3, 1)])),
        (lc([(3, 1), (1, 7), (0, -1)]), lc([(0, 1)]), lc([(4, 1)])),
        (lc([]), lc([(1, 1)]), lc([])),
    ]
    r1cs = "{\n"
    r1cs += ' "nPubInputs": 1,\n'
    r1cs += ' "nOutputs": 0,\n'
    r1cs += ' "nVars": %d,\n' % len(values)
    r1cs += ' "nConstraints": %d,\n' % len(constraints)
    r1cs += ' "constraints": [\n'
    for k, (a, b, c) in enumerate(constraints):
        r1cs += "  [" + a + "," + b + "," + c + ("]\n" if k + 1 == len(constraints) else "],\n")
    r1cs += " ]\n}"

    witness = "[\n" + ",\n".join(' "%d"' % v for v in values) + "\n]"

    out = os.path.join("tests", "keytools", "golden")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "r1cs.json"), "w", newline="") as f:
        f.write(r1cs)
    with open(os.path.join(out, "witness.json"), "w", newline="") as f:
        f.write(witness)


if __name__ == "__main__":
    main()
