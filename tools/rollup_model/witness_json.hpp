#ifndef TOOLS_ROLLUP_MODEL_WITNESS_JSON_HPP_
#define TOOLS_ROLLUP_MODEL_WITNESS_JSON_HPP_

#include <nlohmann/json.hpp>

#include "circuit/utils/block_witness.hpp"

namespace rollup_model {

// Writers of Merkle update records in the block witness JSON layout, so that what the readers of
// circuit/utils/witness_reader.hpp read back is the record written. Roots, siblings, addresses, keys and
// balances are decimal strings; ids and nonces JSON integers. A field value written as a JSON integer must
// be below 2^63, or r - x with x <= 2^63 (written as -x, which the reader maps back to r - x); any other
// throws std::invalid_argument. Pure; any thread.

/// "token_id", "proof", "root_before", "root_after", "before" {"balance"}, "after" {"balance"}.
nlohmann::json balance_update_json(const pelm::BalanceUpdate& update);

/// "account_id", "proof", "root_before", "root_after", "account_before" {"address", "public_key_x",
/// "public_key_y", "nonce", "balance_root"}.
nlohmann::json account_update_json(const pelm::AccountUpdate& update);

/// "Rx", "Ry", "s".
nlohmann::json signature_json(const pelm::Signature& signature);

// The payloads of "tx". Fee and amount values, addresses and keys are decimal strings; ids,
// "valid_until" and "cond_type" JSON integers; "put_address_in_da" a boolean, so it must be 0 or 1.

nlohmann::json transfer_json(const pelm::Transfer& transfer);
nlohmann::json withdrawal_json(const pelm::Withdrawal& withdrawal);
nlohmann::json deposit_json(const pelm::Deposit& deposit);
nlohmann::json pubkey_update_json(const pelm::PubkeyUpdate& update);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_WITNESS_JSON_HPP_
