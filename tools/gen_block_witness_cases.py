#!/usr/bin/env python3
"""Independent check of a generated block witness, and its golden values for tests/block_witness/.

Reads a block witness JSON as pelm_block_witness writes it and checks it with Python integers:

1. Every Merkle update record: the roots before and after from its leaves and siblings (Poseidon of
   tools/gen_poseidon_hashes.py, trees of tools/gen_rollup_model_cases.py); each balance tree hangs from
   the account leaf it is proven against; the accounts root runs from "merkle_root_before" through the
   three account updates of every slot and the operator's final nonce update to "merkle_root_after".
2. Every slot against its transaction, as the slot circuit applies it: the addresses of the seven leaves
   (sender's main leaf at the transaction's token, its fee leaf at the fee token, the recipient's leaf at
   the main token, the operator's leaf at the fee token; account 1 and token 0 where the type sets none;
   a public-key update's main leaf at its fee token), the balances after (transfer amounts and every fee
   moved as their decoded floats, tools/gen_float_cases.py; deposit and withdrawal amounts exactly),
   owners, keys and nonces after, the rules of each type, and the running count of conditional
   transactions.
3. Every signature a slot requires: EdDSA over the transaction's Poseidon hash with the sender's key
   before the slot (tools/gen_signature_cases.py).

Then it computes the public data (76-byte header, then bytes 0-28 of every slot's 68-byte record, then
bytes 29-67 of every record) and the public input (SHA-256 of it, shifted right by 3 bits), both as
tools/gen_public_data_cases.py lays them out, compares them with the generator's own file of expected
values and prints the test header:

    build/tools/pelm_block_witness 7 2106 /tmp/block.json /tmp/expected.json
    python3 tools/gen_block_witness_cases.py /tmp/block.json /tmp/expected.json \
        > tests/block_witness/golden_block.hpp && clang-format -i tests/block_witness/golden_block.hpp
"""

import json
import sys

from bit_fields import pack
from gen_float_cases import encode
from gen_poseidon_hashes import permutation_hash
from gen_public_data_cases import grouped, public_input
from gen_rollup_model_cases import account_hash, leaf_hash, node_hash
from gen_signature_cases import sign_bit, verifies

TYPE_CODES = {"Noop": 0, "Deposit": 1, "Withdraw": 2, "Transfer": 3, "PubkeyUpdate": 4}


def root(leaf, index, proof):
    node = leaf
    for level in range(len(proof) // 3):
        children = proof[3 * level:3 * level + 3]
        children.insert(index & 3, node)
        node = node_hash(children)
        index >>= 2
    return node


def leaf_of(account):
    return [int(account["address"]), int(account["public_key_x"]), int(account["public_key_y"]),
            account["nonce"], int(account["balance_root"])]


def check_balance(update, account_id_expected, token_expected, before_root, delta):
    """The balance update at the expected leaf, proven under `before_root`, changed by `delta`."""
    assert update["token_id"] == token_expected, (update["token_id"], token_expected)
    proof = [int(x) for x in update["proof"]]
    before, after = int(update["before"]["balance"]), int(update["after"]["balance"])
    assert int(update["root_before"]) == before_root
    assert root(leaf_hash(before), token_expected, proof) == before_root
    assert after == before + delta and 0 <= after < 2**96, (before, delta, after)
    assert root(leaf_hash(after), token_expected, proof) == int(update["root_after"])
    return int(update["root_after"])


def check_account(update, account_expected, accounts_root, changes, balances_root):
    """The account update at the expected leaf under `accounts_root`, written with `changes` and the new
    balances root; returns the accounts root after."""
    assert update["account_id"] == account_expected, (update["account_id"], account_expected)
    proof = [int(x) for x in update["proof"]]
    leaf = leaf_of(update["account_before"])
    assert int(update["root_before"]) == accounts_root
    assert root(account_hash(*leaf), account_expected, proof) == accounts_root
    after = [changes.get(i, leaf[i]) for i in range(4)] + [balances_root]
    assert after[3] < 2**32
    assert root(account_hash(*after), account_expected, proof) == int(update["root_after"])
    return int(update["root_after"])


def verify_signature(signature, sender, message):
    assert signature is not None, "a required signature is missing"
    public = (int(sender["public_key_x"]), int(sender["public_key_y"]))
    point_r = (int(signature["Rx"]), int(signature["Ry"]))
    assert verifies(public, point_r, int(signature["s"]), message), "signature does not verify"


def owner_may_become(owner, address):
    assert owner == 0 or owner == address, (owner, address)


def check_slot(entry, accounts_root, operator, timestamp, count):
    """Checks one slot; returns (accounts root after, count after, record bytes)."""
    w = entry["witness"]
    kind = entry["tx_type"]
    tx = entry.get("tx")
    sender = w["account_update_from"]["account_before"]
    nonce, owner = sender["nonce"], int(sender["address"])
    recipient_owner = int(w["account_update_to"]["account_before"]["address"])
    frm, to, token, fee_token = 1, 1, 0, 0
    credit_from = debit_from = fee = credit_to = 0
    changes, to_changes = {}, {}
    conditional = 0
    record = []
    if kind in ("Withdraw", "Transfer", "PubkeyUpdate"):
        assert tx["valid_until"] > timestamp
        assert int(tx["fee"]) <= int(tx["max_fee"])
        fee_float, fee = encode(int(tx["fee"]), 16)
        fee_token = tx["fee_token_id"]
        frm = tx["account_id"]
    if kind == "Deposit":
        frm, token = tx["account_id"], tx["token_id"]
        credit_from = int(tx["amount"])
        owner_may_become(owner, int(tx["to_address"]))
        changes = {0: int(tx["to_address"])}
        conditional = 1
        record = [(int(tx["to_address"]), 160), (frm, 32), (token, 16), (credit_from, 96)]
    elif kind == "Withdraw":
        token, cond = tx["token_id"], tx["cond_type"]
        debit_from = int(tx["amount"])
        if cond == 1:
            assert debit_from == int(w["balance_update_from"]["before"]["balance"])
        if cond == 2:
            assert debit_from == 0
        changes = {3: nonce + (0 if cond in (1, 2) else 1)}
        conditional = 1
        message = permutation_hash(9, 53, [frm, token, debit_from, fee_token, int(tx["max_fee"]),
                                           int(tx["onchain_data_hash"]), tx["valid_until"], nonce])
        record = [(cond, 8), (owner, 160), (frm, 32), (token, 16), (debit_from, 96), (fee_token, 16),
                  (fee_float, 16), (nonce, 32), (int(tx["onchain_data_hash"]), 160)]
    elif kind == "Transfer":
        to, token, cond = tx["to_account_id"], tx["token_id"], tx["cond_type"]
        to_address = int(tx["to_address"])
        assert to != 0 and to_address != 0
        amount_float, debit_from = encode(int(tx["amount"]), 24)
        credit_to = debit_from
        owner_may_become(recipient_owner, to_address)
        changes = {3: nonce + 1}
        to_changes = {0: to_address}
        conditional = 1 if cond else 0
        message = permutation_hash(9, 53, [frm, to_address, token, int(tx["amount"]), fee_token,
                                           int(tx["max_fee"]), tx["valid_until"], nonce])
        published = cond != 0 or tx["put_address_in_da"]
        record = [(cond, 8), (frm, 32), (to, 32), (token, 16), (amount_float, 24), (fee_token, 16),
                  (fee_float, 16), (nonce, 32), (to_address if published or recipient_owner == 0 else 0, 160),
                  (owner if published else 0, 160)]
    elif kind == "PubkeyUpdate":
        token, cond = fee_token, tx["cond_type"]
        key = (int(tx["public_key_x"]), int(tx["public_key_y"]))
        owner_may_become(owner, int(tx["address"]))
        changes = {0: int(tx["address"]), 1: key[0], 2: key[1], 3: nonce + 1}
        conditional = 1 if cond else 0
        message = permutation_hash(8, 53, [frm, fee_token, int(tx["max_fee"]), key[0], key[1],
                                           tx["valid_until"], nonce])
        record = [(cond, 8), (int(tx["address"]), 160), (frm, 32), (fee_token, 16), (fee_float, 16),
                  (sign_bit(key), 1), (0, 1), (key[1], 254), (nonce, 32)]
    else:
        assert kind == "Noop" and tx is None
    if kind in ("Withdraw", "Transfer", "PubkeyUpdate") and cond == 0:
        verify_signature(w["signature_from"], sender, message)
    else:
        assert w["signature_from"] is None
    assert frm != 0 and to != 0

    # The seven updates in the slot's order, each on the roots the previous ones left.
    sender_root = check_balance(w["balance_update_from"], frm, token, int(sender["balance_root"]),
                                credit_from - debit_from)
    sender_root = check_balance(w["balance_update_fee_from"], frm, fee_token, sender_root, -fee)
    accounts_root = check_account(w["account_update_from"], frm, accounts_root, changes, sender_root)
    recipient = w["account_update_to"]["account_before"]
    recipient_root = check_balance(w["balance_update_to"], to, token, int(recipient["balance_root"]),
                                   credit_to)
    accounts_root = check_account(w["account_update_to"], to, accounts_root, to_changes, recipient_root)
    operator_leaf = w["account_update_operator"]["account_before"]
    operator_root = check_balance(w["balance_update_operator"], operator, fee_token,
                                  int(operator_leaf["balance_root"]), fee)
    accounts_root = check_account(w["account_update_operator"], operator, accounts_root, {}, operator_root)

    count += conditional
    assert w["num_conditional_transaction_after"] == count
    padding = 536 - sum(width for _, width in record)
    return accounts_root, count, pack([(TYPE_CODES[kind], 8)] + record + [(0, padding)])


def check_block(block):
    """Checks the whole block; returns its public data."""
    accounts_root = int(block["merkle_root_before"])
    operator, timestamp = block["operator_account_id"], block["timestamp"]
    count = 0
    records = []
    for entry in block["tx_witness"]:
        accounts_root, count, record = check_slot(entry, accounts_root, operator, timestamp, count)
        records.append(record)
    final = block["account_update_operator"]
    nonce = final["account_before"]["nonce"]
    after = check_account(final, operator, accounts_root, {3: nonce + 1},
                          int(final["account_before"]["balance_root"]))
    assert after == int(block["merkle_root_after"])

    header = pack([(int(block["merkle_root_before"]), 256), (after, 256), (timestamp, 32), (count, 32),
                   (operator, 32)])
    return grouped(header, records)


def main():
    with open(sys.argv[1]) as f:
        block = json.load(f)
    with open(sys.argv[2]) as f:
        expected = json.load(f)
    data = check_block(block)
    slots = len(block["tx_witness"])
    assert len(data) == 76 + 68 * slots and expected["block_size"] == slots
    assert expected["public_data"] == data.hex(), "the generator's public data differs"
    assert expected["public_input"] == str(public_input(data)), "the generator's public input differs"
    text = data.hex()
    print("#ifndef TESTS_BLOCK_WITNESS_GOLDEN_BLOCK_HPP_")
    print("#define TESTS_BLOCK_WITNESS_GOLDEN_BLOCK_HPP_")
    print()
    print("// Generated by tools/gen_block_witness_cases.py, which checks the block witness of")
    command = f"pelm_block_witness {expected['block_size']} {expected['seed']}"
    print(f"// `{command}` with Python integers and lays out its public data")
    print("// independently; regenerate there, do not edit by hand.")
    print()
    print("namespace block_witness_test {")
    print()
    print(f"constexpr unsigned kGoldenSlots = {expected['block_size']};")
    print(f"constexpr unsigned long kGoldenSeed = {expected['seed']};")
    print("constexpr const char* kGoldenPublicData =")
    for i in range(0, len(text), 96):
        print(f'    "{text[i:i + 96]}"')
    print(";")
    print(f'constexpr const char* kGoldenPublicInput = "{public_input(data)}";')
    print()
    print("}  // namespace block_witness_test")
    print()
    print("#endif  // TESTS_BLOCK_WITNESS_GOLDEN_BLOCK_HPP_")


if __name__ == "__main__":
    main()
