#!/usr/bin/env python3
"""Golden values for the transfer and deposit circuit tests (tests/transaction_circuits/).

For each transfer: the signed message, the width-9 Poseidon hash (the independent permutation of
tools/gen_poseidon_hashes.py) of account_id, to_address, token_id, amount, fee_token_id, max_fee,
valid_until and the sender's nonce, in this order; the amount and fee as the Float24 and Float16 floats
of tools/gen_float_cases.py (the largest float at or below the value) and their decoded values; the
balances after the fee moves from the sender's fee leaf to the operator and the decoded amount from the
sender's main leaf to the recipient; and the data-availability record, each field most significant bit
first:
    cond_type 8 | account_id 32 | to_account_id 32 | token_id 16 | float amount 24 | fee_token_id 16 |
    float fee 16 | nonce 32 | to_address 160 | sender owner 160
where to_address is published when the recipient's owner is 0, cond_type is not 0 or put_address_in_da is
set, and the sender's owner when cond_type is not 0 or put_address_in_da is set (else zero bits). The
record is 496 bits, given as 124 hex digits.

For each deposit: the record toAddress 160 | account_id 32 | token_id 16 | amount 96 (304 bits, 76 hex
digits).

Prints the C++ table rows of tests/transaction_circuits/transaction_circuit_cases.hpp. Python 3 standard
library only.
"""
import random

from bit_fields import pack
from gen_float_cases import encode
from gen_poseidon_hashes import permutation_hash

MAX_AMOUNT = 2**96 - 1
MAX_ADDRESS = 2**160 - 1


def transfer_record(t, f_amount, f_fee):
    conditional = t["cond_type"] != 0
    publish_to = t["to_owner"] == 0 or conditional or t["put_address_in_da"]
    publish_from = conditional or t["put_address_in_da"]
    record = pack([(t["cond_type"], 8), (t["account_id"], 32), (t["to_account_id"], 32), (t["token_id"], 16),
                   (f_amount, 24), (t["fee_token_id"], 16), (f_fee, 16), (t["nonce"], 32),
                   (t["to_address"] if publish_to else 0, 160), (t["owner"] if publish_from else 0, 160)])
    assert len(record) * 8 == 496
    return record.hex()


def transfer_cases():
    rng = random.Random(3)
    owner = rng.randrange(2**159, 2**160)
    to_address = rng.randrange(2**159, 2**160)
    base = dict(tx_type=3, account_id=5, to_account_id=9, to_address=to_address, token_id=2,
                amount=123456789123, fee_token_id=0, fee=1234567, max_fee=1234567, valid_until=1001,
                put_address_in_da=0, cond_type=0, owner=owner, nonce=7, to_owner=0, balance=10**24,
                fee_balance=10**22, to_balance=12345, operator_balance=999)
    return [
        ("new recipient", dict(base)),
        ("known recipient", dict(base, to_owner=to_address, max_fee=10**6 * 2)),
        ("address in record", dict(base, to_owner=to_address, put_address_in_da=1)),
        ("conditional", dict(base, cond_type=1)),
        ("conditional 255", dict(base, cond_type=255, put_address_in_da=1, to_owner=to_address)),
        ("exact floats, one token", dict(base, token_id=3, fee_token_id=3, amount=524287 * 10**4, fee=2047,
                                         max_fee=2047)),
        ("widest fields", dict(base, account_id=2**32 - 1, to_account_id=2**32 - 1, to_address=MAX_ADDRESS,
                               token_id=2**16 - 1, amount=MAX_AMOUNT, fee_token_id=2**16 - 1, fee=MAX_AMOUNT,
                               max_fee=MAX_AMOUNT, valid_until=2**32 - 1, cond_type=255, put_address_in_da=1,
                               owner=MAX_ADDRESS, nonce=2**32 - 2, balance=MAX_AMOUNT, fee_balance=MAX_AMOUNT,
                               to_balance=0, operator_balance=0)),
        ("all zero in a no-op slot", dict(base, tx_type=0, account_id=0, to_account_id=0, to_address=0,
                                          token_id=0, amount=0, fee_token_id=0, fee=0, max_fee=0, owner=0,
                                          nonce=0, to_owner=0)),
    ]


def quoted(values):
    return ", ".join('"%d"' % x for x in values)


def print_transfers():
    print("// {name, slot type, {record fields in pelm::Transfer order}, sender owner, sender nonce,")
    print("//  recipient owner, balances before {sender, sender fee, recipient, operator}, hash,")
    print("//  float amount, decoded amount, float fee, decoded fee, balances after, record}")
    for name, t in transfer_cases():
        f_amount, amount = encode(t["amount"], 24)
        f_fee, fee = encode(t["fee"], 16)
        message = [t["account_id"], t["to_address"], t["token_id"], t["amount"], t["fee_token_id"], t["max_fee"],
                   t["valid_until"], t["nonce"]]
        before = [t["balance"], t["fee_balance"], t["to_balance"], t["operator_balance"]]
        after = [t["balance"] - amount, t["fee_balance"] - fee, t["to_balance"] + amount,
                 t["operator_balance"] + fee]
        assert all(0 <= b <= MAX_AMOUNT for b in after)
        record = [t[k] for k in ("account_id", "to_account_id", "to_address", "token_id", "amount",
                                 "fee_token_id", "fee", "max_fee", "valid_until", "put_address_in_da",
                                 "cond_type")]
        print('    {"%s", %d,' % (name, t["tx_type"]))
        print('     {%s},' % quoted(record))
        print('     "%d", "%d", "%d",' % (t["owner"], t["nonce"], t["to_owner"]))
        print('     {%s},' % quoted(before))
        print('     "%d",' % permutation_hash(9, 53, message))
        print('     %d, "%d", %d, "%d",' % (f_amount, amount, f_fee, fee))
        print('     {%s},' % quoted(after))
        print('     "%s"},' % transfer_record(t, f_amount, f_fee))


def print_deposits():
    print("// {to address, account id, token, amount, record}")
    rng = random.Random(1)
    cases = [(1, 2, 3, 4), (0, 0, 0, 0), (MAX_ADDRESS, 2**32 - 1, 2**16 - 1, MAX_AMOUNT),
             (rng.randrange(2**160), rng.randrange(2**32), rng.randrange(2**16), rng.randrange(2**96))]
    for to_address, account_id, token_id, amount in cases:
        record = pack([(to_address, 160), (account_id, 32), (token_id, 16), (amount, 96)])
        print('    {"%d", "%d", "%d", "%d", "%s"},' % (to_address, account_id, token_id, amount, record.hex()))


if __name__ == "__main__":
    print_transfers()
    print_deposits()
