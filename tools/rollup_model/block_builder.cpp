/*
 * Builds one block on top of a RollupState. Each transaction call validates its inputs against the
 * current leaves and describes its effect as a Slot. apply then checks every balance movement
 * against planned values before it writes the leaves in a fixed order. Each write yields the
 * witness for that update, and apply also appends a JSON witness entry and a data-availability
 * record. finish raises the operator's nonce, seals the builder and assembles the witness JSON. It
 * derives the public data from a header and the records, and the public input from that data.
 * Every call after finish throws.
 */
#include "tools/rollup_model/block_builder.hpp"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "circuit/utils/field_report.hpp"
#include "circuit/utils/float_encoding.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "tools/rollup_model/amount.hpp"
#include "tools/rollup_model/data_availability.hpp"
#include "tools/rollup_model/native_poseidon.hpp"
#include "tools/rollup_model/public_data.hpp"
#include "tools/rollup_model/witness_json.hpp"

namespace rollup_model {

namespace {

using json = nlohmann::json;
// Every balance must stay strictly below this after a slot, so 96-bit amounts never wrap.
constexpr Amount kBalanceLimit = Amount{1} << 96;
// Nonces are 32-bit, so an incremented nonce must stay below this.
constexpr uint64_t kNonceLimit = uint64_t{1} << 32;

// Sender and recipient accounts: account 0 cannot be addressed by a slot.
uint32_t account_id(const FieldT& value, const char* name) {
    // The 32-bit check rejects values of 2^32 and above before the zero check runs.
    const Amount id = to_amount(value, 32, name);
    if (id == 0) {
        throw std::invalid_argument(std::string(name) + " must not be 0");
    }
    return static_cast<uint32_t>(id);
}

uint16_t token_id(const FieldT& value, const char* name) {
    // Limiting the value to 16 bits makes the narrowing cast lossless.
    return static_cast<uint16_t>(to_amount(value, 16, name));
}

uint64_t cond_type(const FieldT& value) {
    return static_cast<uint64_t>(to_amount(value, 8, "cond_type"));
}

void require_valid_until(const FieldT& valid_until, uint32_t timestamp) {
    // The comparison is strict: with valid_until 100 and timestamp 100 the transaction is refused.
    if (to_amount(valid_until, 32, "valid_until") <= timestamp) {
        throw std::invalid_argument("valid_until " + pelm::decimalText(valid_until) +
                                    " is not after the block timestamp " + std::to_string(timestamp));
    }
}

// An owner of 0 takes any address; a set owner only its own.
void require_owner(const FieldT& owner, const FieldT& address, const char* whose) {
    // The address must fit 160 bits even when the owner is 0 and would accept any address.
    require_width(address, 160, "address");
    if (!owner.is_zero() && owner != address) {
        throw std::invalid_argument(std::string(whose) + " " + pelm::decimalText(owner) +
                                    " is neither 0 nor " + pelm::decimalText(address));
    }
}

void require_nonce_grows(const FieldT& nonce, bool grows) {
    // A nonce of 2^32 - 1 that must grow gives 2^32, which is rejected. Without growth, any 32-bit
    // nonce passes.
    if (to_amount(nonce, 32, "nonce") + (grows ? 1 : 0) >= kNonceLimit) {
        throw std::invalid_argument("the nonce " + pelm::decimalText(nonce) + " cannot grow past 2^32 - 1");
    }
}

// What the float of `value` stands for: what the circuit moves.
Amount decoded(const FieldT& value, const pelm::FloatEncoding& encoding, const char* name) {
    require_width(value, 96, name);
    // The amount moved is what the float encoding represents, not the raw value. It is read back
    // at 96 bits after the round trip.
    return to_amount(pelm::fromFloat(pelm::toFloat(value, encoding), encoding), 96, name);
}

// The fee paid: the float of the exact fee, which may not exceed max_fee.
Amount paid_fee(const FieldT& fee, const FieldT& max_fee) {
    // max_fee bounds the exact fee, but the amount charged is the fee's 16-bit float decoding.
    if (to_amount(fee, 96, "fee") > to_amount(max_fee, 96, "max_fee")) {
        throw std::invalid_argument("fee " + pelm::decimalText(fee) + " is above max_fee " +
                                    pelm::decimalText(max_fee));
    }
    return decoded(fee, pelm::Float16Encoding, "fee");
}

// The circuit signs and checks only transactions of cond_type 0.
json signature_for(uint64_t cond, const FieldT& message, const EdDSASigner* signer,
                   const pelm::AccountLeaf& sender) {
    if (cond != 0) {
        // For any other cond_type the witness carries a JSON null signature.
        return nullptr;
    }
    if (signer == nullptr) {
        throw std::invalid_argument("a transaction of cond_type 0 needs the sender's signer");
    }
    // The signer is compared with the sender's leaf as it stands now. After an earlier
    // PubkeyUpdate in the same block, the new key must sign.
    if (signer->public_key().x != sender.public_key_x || signer->public_key().y != sender.public_key_y) {
        throw std::invalid_argument("the signer's key is not the sender's current key");
    }
    return signature_json(signer->sign(message));
}

const char* type_name(pelm::TransactionType type) {
    switch (type) {
        case pelm::TransactionType::Noop:
            return "Noop";
        case pelm::TransactionType::Deposit:
            return "Deposit";
        case pelm::TransactionType::Withdraw:
            return "Withdraw";
        case pelm::TransactionType::Transfer:
            return "Transfer";
        case pelm::TransactionType::PubkeyUpdate:
            return "PubkeyUpdate";
    }
    // This is reached only for a type value outside the enumerators.
    throw std::logic_error("unknown transaction type");
}

}  // namespace

// What one transaction does to the slot's leaves, in the terms of the slot's outputs: the addresses, the
// balance movements (applied to each leaf's value when the slot reaches it) and the account changes.
struct BlockBuilder::Slot {
    // A default Slot is a Noop: it touches account 1, token 0 and the operator, and moves nothing.
    pelm::TransactionType type = pelm::TransactionType::Noop;
    // The default is 1 because account 0 cannot be addressed by a slot.
    uint32_t from_account = 1;
    uint16_t from_token = 0;
    uint16_t fee_token = 0;
    uint32_t to_account = 1;
    // This is added to the sender's from_token balance; only deposits set it.
    Amount credit_from = 0;
    Amount debit_from = 0;
    // The fee is debited from the sender's fee_token balance and credited to the operator's
    // fee_token balance.
    Amount fee = 0;
    // This is credited to the recipient's from_token balance.
    Amount credit_to = 0;
    // If set, this becomes the sender's address; otherwise the current address is kept.
    std::optional<FieldT> from_owner;
    // If set, this replaces the sender's public key.
    std::optional<std::pair<FieldT, FieldT>> from_key;
    bool increment_nonce = false;
    std::optional<FieldT> to_owner;
    // Each conditional slot adds one to the running count written into its witness entry.
    bool conditional = false;
    json signature;
    json tx;
    // These are the transaction's own data-availability bits; apply wraps them with slot_record.
    std::vector<bool> record;
};

BlockBuilder::BlockBuilder(RollupState& state, uint32_t operator_account_id, uint32_t timestamp)
    : state_(state),
      params_(pelm::makeJubjubParams()),
      operator_account_id_(operator_account_id),
      timestamp_(timestamp),
      root_before_(state.root()) {
    // valid_until fits 32 bits and must exceed the timestamp, so with this timestamp no
    // transaction could pass.
    if (timestamp == UINT32_MAX) {
        throw std::invalid_argument("the block timestamp must be below 2^32 - 1");
    }
}

void BlockBuilder::require_open() const {
    if (finished_) {
        throw std::logic_error("the block is finished");
    }
}

void BlockBuilder::noop() {
    require_open();
    // A Noop still writes all leaf updates unchanged, so its witness entry has the same shape as
    // any other.
    apply(Slot{});
}

void BlockBuilder::deposit(const pelm::Deposit& deposit) {
    require_open();
    Slot slot;
    slot.type = pelm::TransactionType::Deposit;
    slot.from_account = account_id(deposit.account_id, "account_id");
    slot.from_token = token_id(deposit.token_id, "token_id");
    slot.credit_from = to_amount(deposit.amount, 96, "amount");
    // The owner is checked against the leaf before the deposit; a zero owner takes
    // deposit.to_address from here on.
    require_owner(state_.account(slot.from_account).address, deposit.to_address, "the account's owner");
    slot.from_owner = deposit.to_address;
    // Deposits and withdrawals count as conditional whatever their cond_type.
    slot.conditional = true;
    slot.tx = deposit_json(deposit);
    slot.record = deposit_record(deposit);
    apply(slot);
}

void BlockBuilder::withdraw(const pelm::Withdrawal& withdrawal, const EdDSASigner* signer) {
    require_open();
    Slot slot;
    slot.type = pelm::TransactionType::Withdraw;
    slot.from_account = account_id(withdrawal.account_id, "account_id");
    slot.from_token = token_id(withdrawal.token_id, "token_id");
    slot.fee_token = token_id(withdrawal.fee_token_id, "fee_token_id");
    const uint64_t cond = cond_type(withdrawal.cond_type);
    require_valid_until(withdrawal.valid_until, timestamp_);
    slot.fee = paid_fee(withdrawal.fee, withdrawal.max_fee);
    slot.debit_from = to_amount(withdrawal.amount, 96, "amount");
    // The full balance is read before this slot changes anything.
    if (cond == 1 &&
        slot.debit_from != to_amount(state_.balance(slot.from_account, slot.from_token), 96, "balance")) {
        throw std::invalid_argument("a withdrawal of cond_type 1 takes the whole balance");
    }
    if (cond == 2 && slot.debit_from != 0) {
        throw std::invalid_argument("a withdrawal of cond_type 2 takes nothing");
    }
    const pelm::AccountLeaf sender = state_.account(slot.from_account);
    // Only cond_types other than 1 and 2 raise the nonce.
    slot.increment_nonce = cond != 1 && cond != 2;
    require_nonce_grows(sender.nonce, slot.increment_nonce);
    slot.conditional = true;
    // The signed message includes the sender's nonce from before this slot.
    const FieldT message = poseidon<PoseidonWidth9>(
        {withdrawal.account_id, withdrawal.token_id, withdrawal.amount, withdrawal.fee_token_id,
         withdrawal.max_fee, withdrawal.onchain_data_hash, withdrawal.valid_until, sender.nonce});
    slot.signature = signature_for(cond, message, signer, sender);
    slot.tx = withdrawal_json(withdrawal);
    // The record also uses the address and nonce from before apply changes them.
    slot.record = withdrawal_record(withdrawal, sender.address, sender.nonce);
    apply(slot);
}

void BlockBuilder::transfer(const pelm::Transfer& transfer, const EdDSASigner* signer) {
    require_open();
    Slot slot;
    slot.type = pelm::TransactionType::Transfer;
    slot.from_account = account_id(transfer.account_id, "account_id");
    slot.to_account = account_id(transfer.to_account_id, "to_account_id");
    slot.from_token = token_id(transfer.token_id, "token_id");
    slot.fee_token = token_id(transfer.fee_token_id, "fee_token_id");
    const uint64_t cond = cond_type(transfer.cond_type);
    require_valid_until(transfer.valid_until, timestamp_);
    slot.fee = paid_fee(transfer.fee, transfer.max_fee);
    // The recipient receives exactly what the 24-bit float of the amount decodes to.
    slot.debit_from = decoded(transfer.amount, pelm::Float24Encoding, "amount");
    slot.credit_to = slot.debit_from;
    if (transfer.to_address.is_zero()) {
        throw std::invalid_argument("a transfer's to_address must not be 0");
    }
    const pelm::AccountLeaf sender = state_.account(slot.from_account);
    const pelm::AccountLeaf recipient = state_.account(slot.to_account);
    // A recipient leaf with owner 0 is claimed here by to_address.
    require_owner(recipient.address, transfer.to_address, "the recipient's owner");
    slot.to_owner = transfer.to_address;
    slot.increment_nonce = true;
    require_nonce_grows(sender.nonce, true);
    // Unlike deposits and withdrawals, a transfer counts as conditional only when its cond_type is
    // non-zero.
    slot.conditional = cond != 0;
    const FieldT message = poseidon<PoseidonWidth9>(
        {transfer.account_id, transfer.to_address, transfer.token_id, transfer.amount, transfer.fee_token_id,
         transfer.max_fee, transfer.valid_until, sender.nonce});
    slot.signature = signature_for(cond, message, signer, sender);
    slot.tx = transfer_json(transfer);
    slot.record = transfer_record(transfer, sender.address, sender.nonce, recipient.address);
    apply(slot);
}

void BlockBuilder::pubkey_update(const pelm::PubkeyUpdate& update, const EdDSASigner* signer) {
    require_open();
    Slot slot;
    slot.type = pelm::TransactionType::PubkeyUpdate;
    slot.from_account = account_id(update.account_id, "account_id");
    slot.fee_token = token_id(update.fee_token_id, "fee_token_id");
    // The main leaf and the fee leaf of the sender coincide, so only the fee moves.
    slot.from_token = slot.fee_token;
    const uint64_t cond = cond_type(update.cond_type);
    require_valid_until(update.valid_until, timestamp_);
    slot.fee = paid_fee(update.fee, update.max_fee);
    const FieldT& x = update.public_key_x;
    const FieldT& y = update.public_key_y;
    const bool empty = x.is_zero() && y.is_zero();
    // The key must lie on the twisted Edwards curve a·x² + y² = 1 + d·x²·y² with the Jubjub
    // parameters. (0, 0) is accepted as an empty key.
    if (!empty &&
        params_.a * x.squared() + y.squared() != FieldT::one() + params_.d * x.squared() * y.squared()) {
        throw std::invalid_argument("the new public key is neither a curve point nor (0, 0)");
    }
    const pelm::AccountLeaf sender = state_.account(slot.from_account);
    require_owner(sender.address, update.address, "the account's owner");
    slot.from_owner = update.address;
    slot.from_key = std::make_pair(x, y);
    slot.increment_nonce = true;
    require_nonce_grows(sender.nonce, true);
    slot.conditional = cond != 0;
    const FieldT message = poseidon<PoseidonWidth8>(
        {update.account_id, update.fee_token_id, update.max_fee, x, y, update.valid_until, sender.nonce});
    slot.signature = signature_for(cond, message, signer, sender);
    slot.tx = pubkey_update_json(update);
    slot.record = pubkey_update_record(update, sender.nonce);
    apply(slot);
}

void BlockBuilder::apply(const Slot& slot) {
    // The four balance leaves may coincide (token equal to fee token, a transfer to oneself, the operator
    // as sender or recipient): each leaf's value after is planned from the plan so far, so that every
    // check holds before the state changes.
    std::map<std::pair<uint32_t, uint16_t>, Amount> planned;
    const auto plan = [&](uint32_t account, uint16_t token, Amount credit, Amount debit, const char* leaf) {
        const auto key = std::make_pair(account, token);
        const auto found = planned.find(key);
        // A leaf already planned in this slot starts from its planned value. For example, in a
        // transfer to oneself of one token with fee in that token, a balance of 100, an amount of
        // 30 and a fee of 5: the sender's leaf goes to 70, the fee leaf to 65, and the recipient's
        // leaf to 95.
        const Amount before =
            found != planned.end() ? found->second : to_amount(state_.balance(account, token), 96, leaf);
        // The debit is checked before the credit, so a credit in the same step cannot cover it.
        if (before < debit) {
            throw std::invalid_argument(std::string(leaf) + " " + to_text(before) + " is below " +
                                        to_text(debit));
        }
        const Amount after = before - debit + credit;
        // Because debit ≤ before, the subtraction cannot wrap. Only the sum can reach the limit.
        if (after >= kBalanceLimit) {
            throw std::invalid_argument(std::string(leaf) + " " + to_text(after) + " would reach 2^96");
        }
        planned[key] = after;
        return to_field(after);
    };
    const FieldT from_after =
        plan(slot.from_account, slot.from_token, slot.credit_from, slot.debit_from, "the sender's balance");
    const FieldT fee_after = plan(slot.from_account, slot.fee_token, 0, slot.fee, "the sender's fee balance");
    const FieldT to_after =
        plan(slot.to_account, slot.from_token, slot.credit_to, 0, "the recipient's balance");
    const FieldT operator_after =
        plan(operator_account_id_, slot.fee_token, slot.fee, 0, "the operator's balance");

    pelm::Witness w;
    // The writes follow the same order as the plans: from, fee, to, operator. When leaves
    // coincide, the last write then carries the final planned value. Each update_* call changes
    // the state and returns that update for the witness.
    w.balance_update_from = state_.update_balance(slot.from_account, slot.from_token, from_after);
    w.balance_update_fee_from = state_.update_balance(slot.from_account, slot.fee_token, fee_after);
    // The sender is read after its balance writes, so the account update sees the current leaf.
    const pelm::AccountLeaf sender = state_.account(slot.from_account);
    const std::pair<FieldT, FieldT> key =
        slot.from_key.value_or(std::make_pair(sender.public_key_x, sender.public_key_y));
    w.account_update_from = state_.update_account(
        slot.from_account, {slot.from_owner.value_or(sender.address), key.first, key.second,
                            slot.increment_nonce ? sender.nonce + FieldT::one() : sender.nonce});
    w.balance_update_to = state_.update_balance(slot.to_account, slot.from_token, to_after);
    // The recipient's account is rewritten even when nothing changes, so every slot has all seven
    // updates.
    const pelm::AccountLeaf recipient = state_.account(slot.to_account);
    w.account_update_to = state_.update_account(
        slot.to_account, {slot.to_owner.value_or(recipient.address), recipient.public_key_x,
                          recipient.public_key_y, recipient.nonce});
    w.balance_update_operator = state_.update_balance(operator_account_id_, slot.fee_token, operator_after);
    const pelm::AccountLeaf operator_leaf = state_.account(operator_account_id_);
    // The operator's account is rewritten unchanged here; its nonce grows only once per block, in
    // finish.
    w.account_update_operator = state_.update_account(
        operator_account_id_,
        {operator_leaf.address, operator_leaf.public_key_x, operator_leaf.public_key_y, operator_leaf.nonce});

    // The count is cumulative, so each entry records the total up to and including its slot.
    num_conditional_ += slot.conditional ? 1 : 0;
    json entry = {{"witness",
                   {{"balance_update_from", balance_update_json(w.balance_update_from)},
                    {"balance_update_fee_from", balance_update_json(w.balance_update_fee_from)},
                    {"account_update_from", account_update_json(w.account_update_from)},
                    {"balance_update_to", balance_update_json(w.balance_update_to)},
                    {"account_update_to", account_update_json(w.account_update_to)},
                    {"balance_update_operator", balance_update_json(w.balance_update_operator)},
                    {"account_update_operator", account_update_json(w.account_update_operator)},
                    {"num_conditional_transaction_after", num_conditional_},
                    {"signature_from", slot.signature}}},
                  {"tx_type", type_name(slot.type)}};
    // A Noop has a null tx, so its entry has no "tx" key.
    if (!slot.tx.is_null()) {
        entry["tx"] = slot.tx;
    }
    transactions_.push_back(std::move(entry));
    // records_ gets one entry per slot, in slot order, for the public data.
    records_.push_back(slot_record(slot.type, slot.record));
}

BuiltBlock BlockBuilder::finish() {
    require_open();
    // An empty block is refused.
    if (records_.empty()) {
        throw std::logic_error("a block has at least one slot");
    }
    const pelm::AccountLeaf operator_leaf = state_.account(operator_account_id_);
    // The operator's nonce must be able to grow by one for the block.
    require_nonce_grows(operator_leaf.nonce, true);
    const pelm::AccountUpdate operator_update = state_.update_account(
        operator_account_id_, {operator_leaf.address, operator_leaf.public_key_x, operator_leaf.public_key_y,
                               operator_leaf.nonce + FieldT::one()});
    // finished_ is set before the header is built, so every later call throws through
    // require_open.
    finished_ = true;

    // The header's root after includes the operator's nonce update just made.
    const BlockHeader header{root_before_, state_.root(), FieldT(static_cast<long>(timestamp_)),
                             FieldT(static_cast<long>(num_conditional_)),
                             FieldT(static_cast<long>(operator_account_id_))};
    BuiltBlock block;
    block.witness = {{"merkle_root_before", pelm::decimalText(root_before_)},
                     {"merkle_root_after", pelm::decimalText(state_.root())},
                     {"timestamp", timestamp_},
                     {"operator_account_id", operator_account_id_},
                     {"account_update_operator", account_update_json(operator_update)},
                     {"tx_witness", std::move(transactions_)}};
    block.public_data = block_public_data(header, records_);
    // The public input is derived from the public data, so both always describe the same block.
    block.public_input = public_input(block.public_data);
    return block;
}

}  // namespace rollup_model
