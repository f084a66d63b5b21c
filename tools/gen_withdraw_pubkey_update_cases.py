#!/usr/bin/env python3
"""Golden values for the withdrawal and public-key update circuit tests (tests/transaction_circuits/).

An independent model of both transactions from Python integers:

- Withdrawal: the message is Poseidon width 9 of (account_id, token_id, amount, fee_token_id, max_fee,
  onchain_data_hash, valid_until, nonce). The amount leaves the main balance exactly; the fee is rounded
  down to its Float16 (5 exponent bits, 11 mantissa bits, base 10) and moves from the sender's fee balance
  to the operator. The nonce grows by one when the slot is a withdrawal (type 2) and cond_type is neither
  1 nor 2; a signature is required when cond_type is 0; the conditional count grows by one.
- Public-key update: the message is Poseidon width 8 of (account_id, fee_token_id, max_fee, key x, key y,
  valid_until, nonce); the Float16 fee moves as above; the nonce grows by one; the conditional count grows
  by one when cond_type is not 0, and a signature is required when it is 0. The compressed key is
  y + 2^255 * sign, the sign being 1 when x, as an integer in [0, r), is above (r - 1) / 2, or when x = 0
  and y != 0.
- Data-availability records: the fields' bits concatenated, each field most significant bit first, given
  as lower-case hexadecimal (withdrawal: cond_type 8, owner 160, account_id 32, token_id 16, amount 96,
  fee_token_id 16, Float16 fee 16, nonce 32, onchain_data_hash 160 = 536 bits; public-key update:
  cond_type 8, address 160, account_id 32, fee_token_id 16, Float16 fee 16, compressed key 256, nonce 32
  = 520 bits).

Keys are k * B for small k on Baby-Jubjub (tools/gen_jubjub_cases.py), Poseidon is the permutation of
tools/gen_poseidon_hashes.py, the float encoding that of tools/gen_float_cases.py, the key's sign bit that
of tools/gen_signature_cases.py. Prints the whole test header:

    cd tools && python3 gen_withdraw_pubkey_update_cases.py \
        > ../tests/transaction_circuits/withdraw_pubkey_update_cases.hpp && \
        clang-format -i ../tests/transaction_circuits/withdraw_pubkey_update_cases.hpp
"""

from bit_fields import pack
from gen_float_cases import encode
from gen_jubjub_cases import BASE, mul, on_curve
from gen_poseidon_hashes import permutation_hash
from gen_signature_cases import sign_bit

WITHDRAW = 2

WITHDRAWAL_FIELDS = ["account_id", "token_id", "amount", "fee_token_id", "fee", "valid_until",
                     "onchain_data_hash", "max_fee", "cond_type"]
PUBKEY_FIELDS = ["address", "account_id", "public_key_x", "public_key_y", "fee_token_id", "fee",
                 "valid_until", "cond_type", "max_fee"]
# The slot's values: the sender's leaves, the operator's balance, the block timestamp, the incoming
# conditional count and the slot's type.
SLOT_FIELDS = ["owner", "nonce", "balance", "fee_balance", "operator_balance", "timestamp", "count_in",
               "tx_type"]
OUTPUT_FIELDS = ["hash", "balance_after", "fee_balance_after", "operator_balance_after", "nonce_after",
                 "signature_required", "count_after", "public_data"]


def withdrawal(tx, slot):
    f, decoded = encode(tx["fee"], 16)
    increments = slot["tx_type"] == WITHDRAW and tx["cond_type"] not in (1, 2)
    return {
        "hash": permutation_hash(9, 53, [tx["account_id"], tx["token_id"], tx["amount"], tx["fee_token_id"],
                                         tx["max_fee"], tx["onchain_data_hash"], tx["valid_until"],
                                         slot["nonce"]]),
        "balance_after": slot["balance"] - tx["amount"],
        "fee_balance_after": slot["fee_balance"] - decoded,
        "operator_balance_after": slot["operator_balance"] + decoded,
        "nonce_after": slot["nonce"] + (1 if increments else 0),
        "signature_required": 1 if tx["cond_type"] == 0 else 0,
        "count_after": slot["count_in"] + 1,
        "public_data": pack([(tx["cond_type"], 8), (slot["owner"], 160), (tx["account_id"], 32),
                             (tx["token_id"], 16), (tx["amount"], 96), (tx["fee_token_id"], 16), (f, 16),
                             (slot["nonce"], 32), (tx["onchain_data_hash"], 160)]).hex(),
    }


def pubkey_update(tx, slot):
    f, decoded = encode(tx["fee"], 16)
    x, y = tx["public_key_x"], tx["public_key_y"]
    return {
        "hash": permutation_hash(8, 53, [tx["account_id"], tx["fee_token_id"], tx["max_fee"], x, y,
                                         tx["valid_until"], slot["nonce"]]),
        "balance_after": slot["balance"],
        "fee_balance_after": slot["fee_balance"] - decoded,
        "operator_balance_after": slot["operator_balance"] + decoded,
        "nonce_after": slot["nonce"] + 1,
        "signature_required": 1 if tx["cond_type"] == 0 else 0,
        "count_after": slot["count_in"] + (1 if tx["cond_type"] != 0 else 0),
        "public_data": pack([(tx["cond_type"], 8), (tx["address"], 160), (tx["account_id"], 32),
                             (tx["fee_token_id"], 16), (f, 16), (y + 2**255 * sign_bit((x, y)), 256),
                             (slot["nonce"], 32)]).hex(),
    }


OWNER = 0x8ba1f109551bd432803012645ac136ddd64dba72
ONCHAIN = 0xd3c21bcecceda1000000f00dbeefcafe12345678

WITHDRAWALS = [
    ("a withdrawal with its fee in another token",
     dict(account_id=5, token_id=3, amount=1000, fee_token_id=1, fee=12345, valid_until=1000,
          onchain_data_hash=ONCHAIN, max_fee=20000, cond_type=0),
     dict(owner=OWNER, nonce=7, balance=5000, fee_balance=100000, operator_balance=3, timestamp=999,
          count_in=4, tx_type=WITHDRAW)),
    # The slot chains the main leaf's update into the fee leaf's, so the fee balance is the main balance
    # after the withdrawal.
    ("a withdrawal with its fee in the same token",
     dict(account_id=9, token_id=2, amount=10**18 - 5 * 10**17, fee_token_id=2, fee=10**15 + 1,
          valid_until=2000000000, onchain_data_hash=0, max_fee=10**15 + 1, cond_type=0),
     dict(owner=OWNER, nonce=0, balance=10**18, fee_balance=5 * 10**17, operator_balance=0,
          timestamp=1700000000, count_in=0, tx_type=WITHDRAW)),
    ("cond_type 1 withdraws the whole balance and keeps the nonce",
     dict(account_id=5, token_id=3, amount=4321, fee_token_id=1, fee=7, valid_until=50,
          onchain_data_hash=ONCHAIN, max_fee=7, cond_type=1),
     dict(owner=OWNER, nonce=11, balance=4321, fee_balance=7, operator_balance=100, timestamp=49,
          count_in=1, tx_type=WITHDRAW)),
    ("cond_type 2 withdraws nothing and keeps the nonce",
     dict(account_id=5, token_id=3, amount=0, fee_token_id=1, fee=2048, valid_until=50,
          onchain_data_hash=1, max_fee=3000, cond_type=2),
     dict(owner=OWNER, nonce=11, balance=4321, fee_balance=10000, operator_balance=100, timestamp=0,
          count_in=2, tx_type=WITHDRAW)),
    ("cond_type 7 needs no signature and increments the nonce",
     dict(account_id=6, token_id=0, amount=1, fee_token_id=0, fee=0, valid_until=50,
          onchain_data_hash=ONCHAIN, max_fee=0, cond_type=7),
     dict(owner=OWNER, nonce=3, balance=1, fee_balance=0, operator_balance=0, timestamp=0, count_in=0,
          tx_type=WITHDRAW)),
    ("every field at its widest, cond_type 255",
     dict(account_id=2**32 - 1, token_id=2**16 - 1, amount=2**96 - 1, fee_token_id=2**16 - 2,
          fee=2**96 - 1, valid_until=2**32 - 1, onchain_data_hash=2**160 - 1, max_fee=2**96 - 1,
          cond_type=255),
     dict(owner=2**160 - 1, nonce=2**32 - 2, balance=2**96 - 1, fee_balance=2**96 - 1,
          operator_balance=0, timestamp=2**32 - 2, count_in=9, tx_type=WITHDRAW)),
    ("in a slot of another type the nonce is kept, even the last one",
     dict(account_id=5, token_id=3, amount=1000, fee_token_id=1, fee=12345, valid_until=1000,
          onchain_data_hash=ONCHAIN, max_fee=20000, cond_type=0),
     dict(owner=OWNER, nonce=2**32 - 1, balance=5000, fee_balance=100000, operator_balance=3,
          timestamp=999, count_in=4, tx_type=3)),
]


def key(k):
    point = mul(k, BASE)
    assert on_curve(point)
    return point


def key_of_other_sign(point):
    """k * B for the smallest k > 1 whose sign bit differs from that of point."""
    k = 2
    while sign_bit(key(k)) == sign_bit(point):
        k += 1
    return key(k)


KEY_ONE = key(1)
KEY_TWO = key_of_other_sign(KEY_ONE)

PUBKEY_UPDATES = [
    ("an update by the owner, fee in token 3",
     dict(address=OWNER, account_id=5, public_key_x=KEY_ONE[0], public_key_y=KEY_ONE[1], fee_token_id=3,
          fee=777, valid_until=1000, cond_type=0, max_fee=800),
     dict(owner=OWNER, nonce=9, balance=0, fee_balance=1000, operator_balance=5, timestamp=999, count_in=3,
          tx_type=4)),
    ("an account nobody owns takes the address, cond_type 3",
     dict(address=OWNER, account_id=12, public_key_x=KEY_TWO[0], public_key_y=KEY_TWO[1], fee_token_id=0,
          fee=123456, valid_until=70, cond_type=3, max_fee=123456),
     dict(owner=0, nonce=0, balance=0, fee_balance=123456, operator_balance=0, timestamp=69, count_in=0,
          tx_type=4)),
    ("the empty key with a zero fee",
     dict(address=OWNER, account_id=5, public_key_x=0, public_key_y=0, fee_token_id=7, fee=0,
          valid_until=1, cond_type=0, max_fee=0),
     dict(owner=OWNER, nonce=1, balance=0, fee_balance=0, operator_balance=2**96 - 1, timestamp=0,
          count_in=5, tx_type=4)),
    ("every field at its widest, cond_type 255",
     dict(address=2**160 - 1, account_id=2**32 - 1, public_key_x=KEY_ONE[0], public_key_y=KEY_ONE[1],
          fee_token_id=2**16 - 1, fee=2**96 - 1, valid_until=2**32 - 1, cond_type=255, max_fee=2**96 - 1),
     dict(owner=2**160 - 1, nonce=2**32 - 2, balance=0, fee_balance=2**96 - 1, operator_balance=0,
          timestamp=2**32 - 2, count_in=1, tx_type=4)),
]


def strings(values, names):
    return "{" + ", ".join('"%d"' % values[n] for n in names) + "}"


def case_rows(cases, fields, model):
    for name, tx, slot in cases:
        assert sorted(tx) == sorted(fields)
        out = model(tx, slot)
        print("    {%s," % ('"' + name + '"'))
        print("     %s," % strings(tx, fields))
        print("     %s," % strings(slot, SLOT_FIELDS))
        print("     {%s}}," % ", ".join(
            ('"%s"' % out[n]) if n == "public_data" else ('"%d"' % out[n]) for n in OUTPUT_FIELDS))


def main():
    print("// Generated by tools/gen_withdraw_pubkey_update_cases.py; do not edit.")
    print("#ifndef TESTS_TRANSACTION_CIRCUITS_WITHDRAW_PUBKEY_UPDATE_CASES_HPP_")
    print("#define TESTS_TRANSACTION_CIRCUITS_WITHDRAW_PUBKEY_UPDATE_CASES_HPP_")
    print()
    print("namespace withdraw_pubkey_update_cases {")
    print()
    print("// Decimal texts; the slot's values are: %s." % ", ".join(SLOT_FIELDS))
    print("struct Slot {\n    const char* %s;\n};" % ", *".join(SLOT_FIELDS))
    print("// Expected outputs; public_data is the record as hexadecimal, most significant bit first.")
    print("struct Outputs {\n    const char* %s;\n};" % ", *".join(OUTPUT_FIELDS))
    print("struct Withdrawal {\n    const char* %s;\n};" % ", *".join(WITHDRAWAL_FIELDS))
    print("struct PubkeyUpdate {\n    const char* %s;\n};" % ", *".join(PUBKEY_FIELDS))
    print("template <class Record>\nstruct Case {\n    const char* name;\n    Record record;\n"
          "    Slot slot;\n    Outputs expected;\n};")
    print()
    print("constexpr Case<Withdrawal> kWithdrawals[] = {")
    case_rows(WITHDRAWALS, WITHDRAWAL_FIELDS, withdrawal)
    print("};")
    print()
    print("constexpr Case<PubkeyUpdate> kPubkeyUpdates[] = {")
    case_rows(PUBKEY_UPDATES, PUBKEY_FIELDS, pubkey_update)
    print("};")
    print()
    print("}  // namespace withdraw_pubkey_update_cases")
    print()
    print("#endif  // TESTS_TRANSACTION_CIRCUITS_WITHDRAW_PUBKEY_UPDATE_CASES_HPP_")


if __name__ == "__main__":
    main()
