#ifndef TOOLS_ROLLUP_MODEL_DATA_AVAILABILITY_HPP_
#define TOOLS_ROLLUP_MODEL_DATA_AVAILABILITY_HPP_

#include <cstdint>
#include <vector>

#include "circuit/utils/block_witness.hpp"
#include "ethsnarks/src/ethsnarks.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

// The data-availability records of the transaction types, computed natively as the type circuits publish
// them: the fields in a fixed order, each most significant bit first. Amounts of transfers and all fees
// are published as their floats (toFloat of the exact value), deposit and withdrawal amounts exactly. A
// field value wider than its field throws std::invalid_argument naming the field. Pure; any thread.

/// Deposit, 304 bits: to_address (160), account_id (32), token_id (16), amount (96).
std::vector<bool> deposit_record(const pelm::Deposit& deposit);

/// Withdrawal, 536 bits: cond_type (8), the sender's `owner` (160), account_id (32), token_id (16),
/// amount (96), fee_token_id (16), the fee's Float16 (16), the sender's `nonce` before (32),
/// onchain_data_hash (160).
std::vector<bool> withdrawal_record(const pelm::Withdrawal& withdrawal, const FieldT& owner,
                                    const FieldT& nonce);

/// Transfer, 496 bits: cond_type (8), account_id (32), to_account_id (32), token_id (16), the amount's
/// Float24 (24), fee_token_id (16), the fee's Float16 (16), the sender's `nonce` before (32), then
/// to_address (160) when `recipient_owner` (the recipient leaf's owner before) is 0, cond_type is not 0
/// or put_address_in_da is 1, else 160 zero bits, then the sender's `owner` (160) when cond_type is not 0
/// or put_address_in_da is 1, else 160 zero bits.
std::vector<bool> transfer_record(const pelm::Transfer& transfer, const FieldT& owner, const FieldT& nonce,
                                  const FieldT& recipient_owner);

/// Public-key update, 520 bits: cond_type (8), address (160), account_id (32), fee_token_id (16), the
/// fee's Float16 (16), the new key compressed (256: its sign bit, a zero bit, then y's 254 bits), the
/// sender's `nonce` before (32).
std::vector<bool> pubkey_update_record(const pelm::PubkeyUpdate& update, const FieldT& nonce);

/// The sign bit of a compressed public key: 1 when x, as an integer in [0, r), is above (r − 1) / 2, or
/// when x = 0 and y ≠ 0; so 0 for the empty key (0, 0).
bool public_key_sign(const FieldT& x, const FieldT& y);

/// One slot's record of the public data, 68 bytes: the type code, then `record` (a record above, empty
/// for a no-op) followed by zero bits up to 536. Throws std::invalid_argument for a record of more than
/// 536 bits.
std::vector<uint8_t> slot_record(pelm::TransactionType type, const std::vector<bool>& record);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_DATA_AVAILABILITY_HPP_
