#!/usr/bin/env python3
"""Golden values for the native rollup-state model tests (tests/rollup_model/).

Sparse quaternary Merkle trees computed with Python integers: an inner node is the width-5 Poseidon hash
(4 inputs) of its four children in position order, the position of a node at level i being bits 2i and
2i + 1 of the leaf index; unset leaves hold a given empty value. The Poseidon permutation is the
independent model of tools/gen_poseidon_hashes.py.

The rollup state: a balance leaf is the width-5 Poseidon hash of the balance alone, an account leaf the
width-6 hash of owner, public key x, public key y, nonce and balances root; balance trees have depth 8,
the account tree depth 16. Unused leaves: a balance of 0, an account of owner 0, key (0, 0), nonce 0 and an
all-unused balance tree.

Prints C++ table rows for the tests. Python 3 standard library only.
"""
import functools

import gen_poseidon_hashes
from gen_poseidon_hashes import permutation_hash

# The round constants depend only on (t, P); derive them once per set.
gen_poseidon_hashes.constants = functools.lru_cache(maxsize=None)(gen_poseidon_hashes.constants)


def node_hash(children):
    return permutation_hash(5, 52, children)


def leaf_hash(value):
    return permutation_hash(5, 52, [value])


def account_hash(owner, key_x, key_y, nonce, balances_root):
    return permutation_hash(6, 52, [owner, key_x, key_y, nonce, balances_root])


class Tree:
    def __init__(self, depth, empty_leaf):
        self.depth = depth
        self.empty = [empty_leaf]
        for _ in range(depth):
            self.empty.append(node_hash([self.empty[-1]] * 4))
        self.nodes = [dict() for _ in range(depth + 1)]

    def node(self, level, index):
        return self.nodes[level].get(index, self.empty[level])

    def set(self, index, value):
        self.nodes[0][index] = value
        for level in range(self.depth):
            first = index & ~3
            index >>= 2
            self.nodes[level + 1][index] = node_hash([self.node(level, first + k) for k in range(4)])

    def root(self):
        return self.node(self.depth, 0)

    def proof(self, index):
        out = []
        for level in range(self.depth):
            first = index & ~3
            out += [self.node(level, first + k) for k in range(4) if first + k != index]
            index >>= 2
        return out


def main():
    # A depth-2 tree whose every node a hand computation can follow.
    small = Tree(2, 0)
    print("// depth 2, empty leaf 0: root of the empty tree, then after each (index, leaf) set")
    print(f'"{small.root()}",')
    for index, value in [(0, 11), (5, 22), (15, 33), (5, 44)]:
        small.set(index, value)
        print(f'{{{index}, "{value}", "{small.root()}"}},')
    print("// depth 2 proof of index 6")
    print(", ".join(f'"{x}"' for x in small.proof(6)))

    # A balance tree: depth 8, unused leaf = hash of balance 0.
    balances = Tree(8, leaf_hash(0))
    for index, balance in [(0, 1000), (1, 7), (65535, 123456789), (258, 5)]:
        balances.set(index, leaf_hash(balance))
    print("// depth 8 with leaf hashes of balances at 0, 1, 65535, 258: root, proof of 258 (first 6)")
    print(f'"{balances.root()}"')
    print(", ".join(f'"{x}"' for x in balances.proof(258)[:6]))

    # An account-sized tree: depth 16 over 32-bit indices.
    accounts = Tree(16, 3)
    for index, value in [(0, 1), (2**32 - 1, 2), (123456, 3)]:
        accounts.set(index, value)
    print("// depth 16, empty leaf 3, leaves 1 at 0, 2 at 2^32-1, 3 at 123456: root")
    print(f'"{accounts.root()}"')

    # The rollup state: balance trees under an account tree, unused leaves by the convention above.
    unused_balances_root = Tree(8, leaf_hash(0)).root()
    unused_account = account_hash(0, 0, 0, 0, unused_balances_root)
    print("// unused balance leaf, unused balances root, unused account leaf, root of the unused state")
    print(f'"{leaf_hash(0)}",')
    print(f'"{unused_balances_root}",')
    print(f'"{unused_account}",')
    print(f'"{Tree(16, unused_account).root()}",')
    state = Tree(16, unused_account)
    balances = {}
    print("// (account, balances set, owner, key x, key y, nonce) -> balances root, account leaf, state root")
    for account, sets, owner, key_x, key_y, nonce in [
        (5, [(0, 1000), (3, 77)], 123, 11, 12, 1),
        (2**32 - 1, [(65535, 5)], 9, 1, 2, 0),
        (6, [], 42, 0, 0, 7),
        (5, [(3, 0)], 123, 11, 12, 2),
    ]:
        tree = balances.setdefault(account, Tree(8, leaf_hash(0)))
        for token, balance in sets:
            tree.set(token, leaf_hash(balance))
        leaf = account_hash(owner, key_x, key_y, nonce, tree.root())
        state.set(account, leaf)
        print(f'{{"{tree.root()}", "{leaf}", "{state.root()}"}},')


if __name__ == "__main__":
    main()
