#ifndef CIRCUIT_UTILS_WITNESS_READER_HPP_
#define CIRCUIT_UTILS_WITNESS_READER_HPP_

#include <nlohmann/json.hpp>

#include "circuit/utils/block_witness.hpp"

namespace pelm {

// Readers of the block witness JSON. Keys are read in a fixed order and the first failure stops the
// reading with BlockWitnessError (witness_error.hpp), whose text names the key with its path; keys not listed
// are ignored. Encodings, fixed per key (witness_values.hpp): roots, keys, addresses, amounts, fees and
// proof siblings are decimal strings; ids, nonces, "valid_until", "cond_type" and
// "num_conditional_transaction_after" are signed 64-bit JSON integers; "put_address_in_da" is a boolean;
// "timestamp" is an integer from 0 to 2^32 - 1. Field results need the curve set-up. Pure; any thread.
//
// Each from_json reads one record from its object and, on success, overwrites every field of `out`; on
// failure `out` is unchanged. They also serve `j.get<pelm::X>()`.

/// "balance".
void from_json(const nlohmann::json& j, BalanceLeaf& out);
/// "Rx", "Ry", "s".
void from_json(const nlohmann::json& j, Signature& out);
/// An array of decimal strings, in order; null and {} read as an empty list.
void from_json(const nlohmann::json& j, Proof& out);
/// "account_id", "token_id", "amount", "fee_token_id", "fee", "valid_until", "to_address",
/// "to_account_id", "max_fee", "put_address_in_da", "cond_type".
void from_json(const nlohmann::json& j, Transfer& out);
/// "account_id", "token_id", "amount", "fee_token_id", "fee", "onchain_data_hash", "valid_until",
/// "max_fee", "cond_type".
void from_json(const nlohmann::json& j, Withdrawal& out);
/// "to_address", "account_id", "token_id", "amount".
void from_json(const nlohmann::json& j, Deposit& out);
/// "address", "account_id", "public_key_x", "public_key_y", "fee_token_id", "fee", "valid_until",
/// "cond_type", "max_fee".
void from_json(const nlohmann::json& j, PubkeyUpdate& out);
/// "account_id", "proof" (exactly accountProofSiblings entries), "root_before", "root_after",
/// "account_before" {"address", "public_key_x", "public_key_y", "nonce", "balance_root"}.
void from_json(const nlohmann::json& j, AccountUpdate& out);
/// "token_id", "proof" (exactly balanceProofSiblings entries), "root_before", "root_after",
/// "before" {"balance"}, "after" {"balance"}.
void from_json(const nlohmann::json& j, BalanceUpdate& out);

/// The whole block witness: "merkle_root_before", "merkle_root_after", "timestamp",
/// "operator_account_id", "account_update_operator", then each element of "tx_witness" (an array; null
/// or {} give no transactions) in order. An element reads "witness" {"balance_update_from",
/// "balance_update_fee_from", "account_update_from", "balance_update_to", "account_update_to",
/// "balance_update_operator", "account_update_operator", "num_conditional_transaction_after",
/// "signature_from" (a signature, or null for dummySignature)}, then fills its four payloads from the
/// defaults of witness_defaults.hpp, with the deposit's "to_address" and the public-key update's
/// "address" set to the sender's current address and the transfer's "to_address" to the recipient's
/// ("account_before" "address" of "account_update_from", respectively "account_update_to"), then reads
/// "tx_type", exactly one of "Noop", "Deposit", "Withdraw", "Transfer", "PubkeyUpdate", and for all but
/// "Noop" replaces that payload with the one read from "tx". Any other "tx_type" fails the reading.
/// Does not compare the transaction count with any circuit size.
Block readBlock(const nlohmann::json& witness);

}  // namespace pelm

#endif  // CIRCUIT_UTILS_WITNESS_READER_HPP_
