#!/usr/bin/env python3
"""Golden values for the Poseidon gadget tests (tests/poseidon/).

Two independent models of the five Poseidon instance types, built from Python integers:

1. The permutation: state = inputs followed by zeros (width t); each round adds its constant to every
   element, raises every element (full rounds) or element 0 (partial rounds) to the fifth power, then
   multiplies by the t x t matrix (row i, column j = M[i*t + j]). Three full rounds, the partial rounds,
   three full rounds; the hash is element 0 of the final state.
2. The template circuit: the variables, linear combinations and constraints that the master gadget lays
   out, term by term (sorted merges that add equal indices and keep zero coefficients). Its witness is
   checked against the permutation, and a SHA-256 digest of its constraints (text: per constraint three
   lines A, B, C of "index:coefficient" joined by ",") pins the exact layout.

The round constants and the matrix are derived as the parameter code does: a chain of 32-byte unkeyed
BLAKE2b digests, the first over the seed text, each later one over the previous digest, every digest read
little-endian and reduced modulo r; the matrix is the Cauchy matrix 1 / (c[i] - c[t + j]).

Prints C++ table rows for the tests. Python 3 standard library only.
"""
import hashlib
import random

R = 21888242871839275222246405745257275088548364400416034343698204186575808495617
DIGEST_LENGTH = 254 // 8 + 1
FULL_ROUNDS = 6

# (t, P, nInputs)
TYPES = [(5, 52, 1), (5, 52, 4), (6, 52, 5), (8, 53, 7), (9, 53, 8)]


def chain(seed, n):
    out = []
    digest = hashlib.blake2b(seed.encode(), digest_size=DIGEST_LENGTH).digest()
    for _ in range(n):
        out.append(int.from_bytes(digest, "little") % R)
        digest = hashlib.blake2b(digest, digest_size=DIGEST_LENGTH).digest()
    return out


def constants(t, p):
    c = chain("poseidon_constants", FULL_ROUNDS + p)
    m_chain = chain("poseidon_matrix_0000", 2 * t)
    m = [pow((m_chain[i] - m_chain[t + j]) % R, R - 2, R) for i in range(t) for j in range(t)]
    return c, m


def permutation_hash(t, p, inputs):
    c, m = constants(t, p)
    state = list(inputs) + [0] * (t - len(inputs))
    half = FULL_ROUNDS // 2
    for r in range(FULL_ROUNDS + p):
        state = [(x + c[r]) % R for x in state]
        if r < half or r >= half + p:
            state = [pow(x, 5, R) for x in state]
        else:
            state[0] = pow(state[0], 5, R)
        state = [sum(m[i * t + j] * state[j] for j in range(t)) % R for i in range(t)]
    return state[0]


def merge(a, b):
    """Sorted merge of two index-sorted term lists; equal indices add, zero sums stay."""
    out = dict(a)
    for index, coeff in b:
        out[index] = (out.get(index, 0) + coeff) % R
    return sorted(out.items())


def scale(lc, k):
    return [(i, c * k % R) for i, c in lc]


class TemplateCircuit:
    """The master protoboard of one instance type: variables and constraints in their order."""

    def __init__(self, t, p, n_inputs):
        self.t = t
        self.next_var = 1 + n_inputs
        self.constraints = []
        self.sboxes = []  # (input combination, x2, x4, x5) in running order
        c, m = constants(t, p)
        state = [[(i + 1, 1)] for i in range(n_inputs)]
        half = FULL_ROUNDS // 2
        for r in range(FULL_ROUNDS + p):
            full = r < half or r >= half + p
            last = r == FULL_ROUNDS + p - 1
            state = self.round(c[r], m, state, t if full else 1, 1 if last else t)
        self.output = self.allocate()
        self.constraints.append((state[0], [(0, 1)], [(self.output, 1)]))
        self.last_row = state[0]

    def allocate(self):
        self.next_var += 1
        return self.next_var - 1

    def round(self, c_i, m, state, n_sbox, n_outputs):
        t = self.t
        boxes = []
        for _ in range(n_sbox):
            boxes.append((self.allocate(), self.allocate(), self.allocate()))
        rows = []
        for i in range(n_outputs):
            if n_sbox == t:
                rows.append([(boxes[j][2], m[i * t + j]) for j in range(t)])
            else:
                k_i = sum(c_i * m[i * t + k] for k in range(1, t)) % R
                row = [(0, k_i), (boxes[0][2], m[i * t])]
                for k in range(1, t):
                    row = merge(row, scale(state[k], m[i * t + k]))
                rows.append(row)
        for h, (x2, x4, x5) in enumerate(boxes):
            x = merge(state[h], [(0, c_i)]) if h < len(state) else [(0, c_i)]
            self.constraints.append((x, x, [(x2, 1)]))
            self.constraints.append(([(x2, 1)], [(x2, 1)], [(x4, 1)]))
            self.constraints.append((x, [(x4, 1)], [(x5, 1)]))
            self.sboxes.append((x, x2, x4, x5))
        return rows

    def num_variables(self):
        return self.next_var - 1

    def digest(self):
        lines = []
        for sides in self.constraints:
            for side in sides:
                lines.append(",".join("%d:%d" % term for term in side))
        return hashlib.sha256(("\n".join(lines) + "\n").encode()).hexdigest()

    def num_terms(self):
        return sum(len(side) for sides in self.constraints for side in sides)

    def witness_hash(self, inputs):
        values = {0: 1}
        for i, x in enumerate(inputs):
            values[i + 1] = x

        def ev(lc):
            return sum(c * values[i] for i, c in lc) % R

        for x, x2, x4, x5 in self.sboxes:
            v = ev(x)
            values[x2] = v * v % R
            values[x4] = values[x2] * values[x2] % R
            values[x5] = values[x4] * v % R
        values[self.output] = ev(self.last_row)
        for a, b, c in self.constraints:
            assert ev(a) * ev(b) % R == ev(c)
        return values[self.output]


def input_cases(n, rng):
    return [
        [0] * n,
        list(range(1, n + 1)),
        [R - 1] * n,
        [rng.randrange(R) for _ in range(n)],
    ]


def main():
    rng = random.Random(20261214)
    print("// Template layouts {t, nInputs, template variables, constraints, terms, SHA-256 of constraints}")
    circuits = {}
    for t, p, n in TYPES:
        circuit = TemplateCircuit(t, p, n)
        circuits[(t, n)] = circuit
        print('    {%d, %d, %d, %d, %d, "%s"},' % (t, n, circuit.num_variables(), len(circuit.constraints),
                                                 circuit.num_terms(), circuit.digest()))
    print("// Hashes {t, nInputs, {inputs}, hash}")
    for t, p, n in TYPES:
        for inputs in input_cases(n, rng):
            expected = permutation_hash(t, p, inputs)
            assert circuits[(t, n)].witness_hash(inputs) == expected
            print('    {%d, %d, {%s}, "%d"},' % (t, n, ", ".join('"%d"' % x for x in inputs), expected))


if __name__ == "__main__":
    main()
