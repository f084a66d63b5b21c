#ifndef TOOLS_ROLLUP_MODEL_BLOCK_BUILDER_HPP_
#define TOOLS_ROLLUP_MODEL_BLOCK_BUILDER_HPP_

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "circuit/utils/block_witness.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"
#include "tools/rollup_model/rollup_state.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// A block witness with what a prover of it publishes.
struct BuiltBlock {
    /// The block witness JSON ("merkle_root_before", "merkle_root_after", "timestamp",
    /// "operator_account_id", "account_update_operator", "tx_witness"), as pelm::readBlock reads it.
    nlohmann::json witness;
    /// The block's public data, 76 + 68N bytes.
    std::vector<uint8_t> public_data;
    /// SHA-256 of the public data shifted right by 3 bits: the proof's public input.
    FieldT public_input;
};

/// Builds one block slot by slot over a rollup state, computing natively what the block circuit proves:
/// each slot's seven Merkle updates in the slot's order (sender's main balance leaf, sender's fee leaf,
/// sender's account, recipient's balance leaf of the main token, recipient's account, operator's fee
/// leaf, operator's account), each taken on the state the previous one left, with the values after the
/// transaction as the type circuits compute them: transfer amounts and all fees move as their decoded
/// floats, deposit and withdrawal amounts exactly. A slot that a type leaves unset addresses account 1
/// and token 0 and changes nothing there. After the last slot `finish` increments the operator's nonce
/// and gives the witness, the public data and the public input.
///
/// Every transaction is checked before the state changes, against the rules the circuit enforces (ids
/// within their widths and accounts other than 0, valid_until after the timestamp, fee at most max_fee,
/// balances neither below 0 nor at 2^96 or more, owners 0 or the given address, nonces below 2^32, the
/// withdrawal amount rules of conditional types 1 and 2, a new public key on the curve or (0, 0), a
/// transfer's to_address not 0); a transaction that breaks one throws std::invalid_argument saying which
/// and leaves the state and the block unchanged. A transaction whose cond_type is 0 must be signed: the
/// builder signs its message with `signer`, which must hold the sender's current key; the others get no
/// signature (null).
///
/// Changes the state it is given, which must outlive the builder and which no one else changes meanwhile.
/// One thread at a time. The curve set-up must have run.
class BlockBuilder {
  public:
    /// The block starts on `state` as it is now. The timestamp must be below 2^32 − 1, the validity bound
    /// of the default transactions that fill every slot's unused type circuits; else
    /// std::invalid_argument.
    BlockBuilder(RollupState& state, uint32_t operator_account_id, uint32_t timestamp);

    /// An empty slot.
    void noop();

    /// Credits `amount` of token_id to account_id and sets its owner to to_address.
    void deposit(const pelm::Deposit& deposit);

    /// Debits the exact amount of token_id and the fee from the sender and pays the fee to the operator;
    /// the nonce grows unless cond_type is 1 or 2.
    void withdraw(const pelm::Withdrawal& withdrawal, const EdDSASigner* signer);

    /// Moves the amount from the sender's leaf of token_id to the recipient's leaf of token_id, and the fee
    /// from the sender's leaf of fee_token_id to the operator's; the recipient's owner becomes to_address
    /// and the sender's nonce grows.
    void transfer(const pelm::Transfer& transfer, const EdDSASigner* signer);

    /// Sets the sender's owner to address and its key to the new one, pays the fee of fee_token_id to the
    /// operator and increments the nonce. The signature is by the key before the update.
    void pubkey_update(const pelm::PubkeyUpdate& update, const EdDSASigner* signer);

    /// Slots added so far.
    std::size_t size() const { return records_.size(); }

    /// The operator's nonce update, then the block. Once, after at least one slot; else std::logic_error
    /// (as is any call after it). Throws std::invalid_argument, leaving the builder as it was, when the
    /// operator's nonce cannot grow.
    BuiltBlock finish();

  private:
    struct Slot;

    // Checks the balances, then applies the seven updates and records the slot.
    void apply(const Slot& slot);
    void require_open() const;

    RollupState& state_;
    const ethsnarks::jubjub::Params params_;
    const uint32_t operator_account_id_;
    const uint32_t timestamp_;
    const FieldT root_before_;
    uint32_t num_conditional_ = 0;
    nlohmann::json transactions_ = nlohmann::json::array();
    std::vector<std::vector<uint8_t>> records_;
    bool finished_ = false;
};

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_BLOCK_BUILDER_HPP_
