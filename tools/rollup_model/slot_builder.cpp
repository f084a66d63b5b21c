/*
 * Implements SlotBuilder: each transaction method reads ids and decoded floats into a Changes
 * record, computes its signed message from the sender's current nonce, and passes both to apply.
 * apply runs the seven state updates in slot order against the shared RollupState, advances the
 * count of conditional transactions and fills every payload with its default. The calling method
 * then overwrites its own type's payload with the transaction it was given.
 */
#include "tools/rollup_model/slot_builder.hpp"

#include <optional>
#include <stdexcept>
#include <string>

#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tools/rollup_model/native_poseidon.hpp"

namespace rollup_model {

namespace {

// The value of an id field, which must fit `bits` bits.
uint64_t id_of(const FieldT& value, unsigned bits, const char* name) {
    // An id whose value needs more bits than allowed throws; otherwise the low limb is returned.
    const libff::bigint<FieldT::num_limbs> integer = value.as_bigint();
    if (integer.num_bits() > bits) {
        throw std::invalid_argument(std::string("slot builder: ") + name + " does not fit " +
                                    std::to_string(bits) + " bits");
    }
    return integer.as_ulong();
}

uint32_t account_of(const FieldT& value, const char* name) {
    return static_cast<uint32_t>(id_of(value, 32, name));
}

uint16_t token_of(const FieldT& value, const char* name) {
    return static_cast<uint16_t>(id_of(value, 16, name));
}

FieldT bit(bool value) {
    return value ? FieldT::one() : FieldT::zero();
}

}  // namespace

// The packed float has the exponent above the low numBitsMantissa mantissa bits, and the value is
// rebuilt by multiplying in the field. For a mantissa width of 11 and base 10, f = (2 << 11) | 5
// decodes to 5 × 10² = 500.
FieldT decoded_float(const FieldT& value, const pelm::FloatEncoding& encoding) {
    const uint32_t f = pelm::toFloat(value, encoding);
    const uint32_t exponent = f >> encoding.numBitsMantissa;
    FieldT decoded(static_cast<unsigned long>(f & ((1u << encoding.numBitsMantissa) - 1)));
    for (uint32_t i = 0; i < exponent; ++i) {
        decoded *= FieldT(static_cast<unsigned long>(encoding.exponentBase));
    }
    return decoded;
}

// What a slot's selected outputs change, as additions to balances in the field and values set.
struct SlotBuilder::Changes {
    // The defaults, account 1 and token 0 with no changes, are exactly what noop() uses.
    uint32_t from_account = 1;
    uint16_t token = 0;
    uint16_t fee_token = 0;
    uint32_t to_account = 1;
    FieldT from_balance_change = FieldT::zero();
    FieldT from_fee_change = FieldT::zero();
    FieldT to_balance_change = FieldT::zero();
    FieldT operator_balance_change = FieldT::zero();
    // An empty optional keeps the value the account leaf holds when apply reaches it.
    std::optional<FieldT> from_owner;
    std::optional<FieldT> from_public_key_x;
    std::optional<FieldT> from_public_key_y;
    FieldT from_nonce_change = FieldT::zero();
    std::optional<FieldT> to_owner;
    FieldT conditional = FieldT::zero();
};

SlotBuilder::SlotBuilder(RollupState& state, uint32_t operator_account)
    : state_(state), operator_account_(operator_account) {}

pelm::UniversalTransaction SlotBuilder::apply(const Changes& c, pelm::TransactionType type,
                                              const FieldT& message, const EdDSASigner* signer) {
    pelm::UniversalTransaction slot;
    slot.type = type;
    pelm::Witness& w = slot.witness;

    // Every step reads the state as the previous steps left it, as the slot's chained roots demand.
    const auto add_to_balance = [this](uint32_t account, uint16_t token, const FieldT& change) {
        // The change is added in the field, so a negative change larger than the balance wraps
        // instead of failing.
        return state_.update_balance(account, token, state_.balance(account, token) + change);
    };
    // Order: sender's main balance, sender's fee balance, sender's account, recipient's balance,
    // recipient's account, operator's fee balance, operator's account. When two of these accounts
    // or tokens coincide, each later step sees the earlier writes.
    w.balance_update_from = add_to_balance(c.from_account, c.token, c.from_balance_change);
    w.balance_update_fee_from = add_to_balance(c.from_account, c.fee_token, c.from_fee_change);
    // Read after the sender's balance updates; only its owner, key and nonce are used, because
    // update_account takes the balances root from the live tree.
    const pelm::AccountLeaf from = state_.account(c.from_account);
    w.account_update_from = state_.update_account(
        c.from_account, {c.from_owner.value_or(from.address), c.from_public_key_x.value_or(from.public_key_x),
                         c.from_public_key_y.value_or(from.public_key_y), from.nonce + c.from_nonce_change});
    w.balance_update_to = add_to_balance(c.to_account, c.token, c.to_balance_change);
    const pelm::AccountLeaf to = state_.account(c.to_account);
    w.account_update_to = state_.update_account(
        c.to_account, {c.to_owner.value_or(to.address), to.public_key_x, to.public_key_y, to.nonce});
    w.balance_update_operator = add_to_balance(operator_account_, c.fee_token, c.operator_balance_change);
    const pelm::AccountLeaf op = state_.account(operator_account_);
    w.account_update_operator =
        state_.update_account(operator_account_, {op.address, op.public_key_x, op.public_key_y, op.nonce});

    // Counted in the field, one per slot whose conditional is 1.
    num_conditional_ += c.conditional;
    w.num_conditional_transaction_after = num_conditional_;
    w.signature_from =
        signer != nullptr ? signer->sign(message) : pelm::dummySignature.get<pelm::Signature>();

    slot.transfer = pelm::dummyTransfer.get<pelm::Transfer>();
    // These addresses are the owners before this slot's updates; the calling method replaces its
    // own payload afterwards.
    slot.transfer.to_address = w.account_update_to.account_before.address;
    slot.withdrawal = pelm::dummyWithdraw.get<pelm::Withdrawal>();
    slot.deposit = pelm::dummyDeposit.get<pelm::Deposit>();
    slot.deposit.to_address = w.account_update_from.account_before.address;
    slot.pubkeyUpdate = pelm::dummyPubkeyUpdate.get<pelm::PubkeyUpdate>();
    slot.pubkeyUpdate.address = w.account_update_from.account_before.address;
    return slot;
}

pelm::UniversalTransaction SlotBuilder::noop() {
    // Every change is zero, so each update rewrites account 1 and the operator's token 0 leaf
    // unchanged.
    return apply(Changes{}, pelm::TransactionType::Noop, FieldT::zero(), nullptr);
}

// Unsigned and always counted as conditional; the fee fields keep their defaults of token 0 and no
// change, so the operator's leaf is rewritten unchanged.
pelm::UniversalTransaction SlotBuilder::deposit(const pelm::Deposit& deposit) {
    Changes c;
    c.from_account = account_of(deposit.account_id, "deposit account_id");
    c.token = token_of(deposit.token_id, "deposit token_id");
    c.from_balance_change = deposit.amount;
    c.from_owner = deposit.to_address;
    c.conditional = FieldT::one();
    pelm::UniversalTransaction slot = apply(c, pelm::TransactionType::Deposit, FieldT::zero(), nullptr);
    slot.deposit = deposit;
    return slot;
}

pelm::UniversalTransaction SlotBuilder::withdrawal(const pelm::Withdrawal& withdrawal,
                                                   const EdDSASigner* signer) {
    Changes c;
    c.from_account = account_of(withdrawal.account_id, "withdrawal account_id");
    c.token = token_of(withdrawal.token_id, "withdrawal token_id");
    c.fee_token = token_of(withdrawal.fee_token_id, "withdrawal fee_token_id");
    const FieldT fee = decoded_float(withdrawal.fee, pelm::Float16Encoding);
    // The amount leaves as given, undecoded; only the fee is decoded as a Float16.
    c.from_balance_change = -withdrawal.amount;
    c.from_fee_change = -fee;
    c.operator_balance_change = fee;
    // Conditional types 1 and 2 leave the nonce as it is; any other type adds one.
    const bool keepsNonce = withdrawal.cond_type == FieldT::one() || withdrawal.cond_type == FieldT(2);
    c.from_nonce_change = bit(!keepsNonce);
    c.conditional = FieldT::one();
    // The message uses the nonce before apply, which may increase it.
    const FieldT message =
        poseidon<PoseidonWidth9>({withdrawal.account_id, withdrawal.token_id, withdrawal.amount,
                                  withdrawal.fee_token_id, withdrawal.max_fee, withdrawal.onchain_data_hash,
                                  withdrawal.valid_until, state_.account(c.from_account).nonce});
    pelm::UniversalTransaction slot = apply(c, pelm::TransactionType::Withdraw, message, signer);
    slot.withdrawal = withdrawal;
    return slot;
}

pelm::UniversalTransaction SlotBuilder::transfer(const pelm::Transfer& transfer, const EdDSASigner* signer) {
    Changes c;
    c.from_account = account_of(transfer.account_id, "transfer account_id");
    c.token = token_of(transfer.token_id, "transfer token_id");
    c.fee_token = token_of(transfer.fee_token_id, "transfer fee_token_id");
    c.to_account = account_of(transfer.to_account_id, "transfer to_account_id");
    // The recipient gains the decoded amount, the same value the sender loses, even when the raw
    // amount does not round exactly.
    const FieldT amount = decoded_float(transfer.amount, pelm::Float24Encoding);
    const FieldT fee = decoded_float(transfer.fee, pelm::Float16Encoding);
    c.from_balance_change = -amount;
    c.from_fee_change = -fee;
    c.to_balance_change = amount;
    c.operator_balance_change = fee;
    c.from_nonce_change = FieldT::one();
    c.to_owner = transfer.to_address;
    // Counted as conditional whenever cond_type is nonzero.
    c.conditional = bit(!transfer.cond_type.is_zero());
    const FieldT message = poseidon<PoseidonWidth9>(
        {transfer.account_id, transfer.to_address, transfer.token_id, transfer.amount, transfer.fee_token_id,
         transfer.max_fee, transfer.valid_until, state_.account(c.from_account).nonce});
    pelm::UniversalTransaction slot = apply(c, pelm::TransactionType::Transfer, message, signer);
    slot.transfer = transfer;
    return slot;
}

pelm::UniversalTransaction SlotBuilder::pubkey_update(const pelm::PubkeyUpdate& update,
                                                      const EdDSASigner* signer) {
    Changes c;
    c.from_account = account_of(update.account_id, "public-key update account_id");
    c.fee_token = token_of(update.fee_token_id, "public-key update fee_token_id");
    // Setting the main token to the fee token makes the sender's main update a zero change on the
    // same leaf the fee update then chains from.
    c.token = c.fee_token;
    const FieldT fee = decoded_float(update.fee, pelm::Float16Encoding);
    c.from_fee_change = -fee;
    c.operator_balance_change = fee;
    c.from_owner = update.address;
    c.from_public_key_x = update.public_key_x;
    c.from_public_key_y = update.public_key_y;
    c.from_nonce_change = FieldT::one();
    c.conditional = bit(!update.cond_type.is_zero());
    // The message is taken before apply increases the nonce and replaces the key.
    const FieldT message = poseidon<PoseidonWidth8>(
        {update.account_id, update.fee_token_id, update.max_fee, update.public_key_x, update.public_key_y,
         update.valid_until, state_.account(c.from_account).nonce});
    pelm::UniversalTransaction slot = apply(c, pelm::TransactionType::PubkeyUpdate, message, signer);
    slot.pubkeyUpdate = update;
    return slot;
}

}  // namespace rollup_model
