/*
 * Converts the rollup model's Merkle update records, signatures and transaction payloads into
 * nlohmann JSON objects for block witnesses. Each public writer builds one object literal field by
 * field, sending each field element through one of three private encoders: number for small signed
 * integers, decimal for any field value as a string, and boolean for 0/1 flags. Proof siblings
 * pass through proof, which keeps their order. The writers share no state, and one out-of-range
 * value aborts the whole object with std::invalid_argument.
 */
#include "tools/rollup_model/witness_json.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "circuit/utils/field_report.hpp"

namespace rollup_model {

namespace {

using json = nlohmann::json;
using FieldT = libff::mcl_bn128_Fr;

// The magnitude of `x` when it fits 64 bits.
bool fits_u64(const FieldT& x, uint64_t& magnitude) {
    const auto n = x.as_bigint();
    // magnitude is assigned before the width check, so callers may read it only when this returns
    // true.
    magnitude = n.as_ulong();
    return n.num_bits() <= 64;
}

json number(const FieldT& x) {
    constexpr uint64_t limit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    // Values below 2^63 map straight to non-negative int64_t, e.g. the field element 7 becomes 7.
    if (fits_u64(x, magnitude) && magnitude < limit) {
        return static_cast<int64_t>(magnitude);
    }
    // Otherwise the negation is tried: for x = r - 5, -x is 5, so the output is -5.
    if (fits_u64(-x, magnitude) && magnitude <= limit) {
        // Negating 2^63 as int64_t would overflow, so that one magnitude maps to INT64_MIN
        // directly.
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    }
    // Reached for a field element whose value and whose negation both exceed the signed range.
    throw std::invalid_argument("witness JSON: " + pelm::decimalText(x) + " is no signed 64-bit number");
}

json decimal(const FieldT& x) {
    return pelm::decimalText(x);
}

json boolean(const FieldT& flag) {
    // Any value other than 0 or 1, such as 2, is rejected instead of being collapsed to true.
    if (flag != FieldT::zero() && flag != FieldT::one()) {
        throw std::invalid_argument("witness JSON: " + pelm::decimalText(flag) + " is no boolean");
    }
    return flag == FieldT::one();
}

json proof(const pelm::Proof& proof) {
    json siblings = json::array();
    // Siblings stay in proof.data order, each written as a decimal string; an empty proof gives
    // [].
    for (const FieldT& sibling : proof.data) {
        siblings.push_back(decimal(sibling));
    }
    return siblings;
}

}  // namespace

json balance_update_json(const pelm::BalanceUpdate& update) {
    return {{"token_id", number(update.token_id)},
            {"proof", proof(update.proof)},
            {"root_before", decimal(update.root_before)},
            {"root_after", decimal(update.root_after)},
            {"before", {{"balance", decimal(update.before.balance)}}},
            {"after", {{"balance", decimal(update.after.balance)}}}};
}

json account_update_json(const pelm::AccountUpdate& update) {
    const pelm::AccountLeaf& leaf = update.account_before;
    // Only the leaf before the update is written; account_id and nonce go through number and can
    // throw.
    return {{"account_id", number(update.account_id)},
            {"proof", proof(update.proof)},
            {"root_before", decimal(update.root_before)},
            {"root_after", decimal(update.root_after)},
            {"account_before",
             {{"address", decimal(leaf.address)},
              {"public_key_x", decimal(leaf.public_key_x)},
              {"public_key_y", decimal(leaf.public_key_y)},
              {"nonce", number(leaf.nonce)},
              {"balance_root", decimal(leaf.balance_root)}}}};
}

json signature_json(const pelm::Signature& signature) {
    return {{"Rx", decimal(signature.Rx)}, {"Ry", decimal(signature.Ry)}, {"s", decimal(signature.s)}};
}

json transfer_json(const pelm::Transfer& transfer) {
    // account_id is encoded first, so a bad id throws before any other field is checked.
    return {{"account_id", number(transfer.account_id)},
            {"token_id", number(transfer.token_id)},
            {"amount", decimal(transfer.amount)},
            {"fee_token_id", number(transfer.fee_token_id)},
            {"fee", decimal(transfer.fee)},
            {"valid_until", number(transfer.valid_until)},
            {"to_address", decimal(transfer.to_address)},
            {"to_account_id", number(transfer.to_account_id)},
            {"max_fee", decimal(transfer.max_fee)},
            {"put_address_in_da", boolean(transfer.put_address_in_da)},
            {"cond_type", number(transfer.cond_type)}};
}

json withdrawal_json(const pelm::Withdrawal& withdrawal) {
    return {{"account_id", number(withdrawal.account_id)},
            {"token_id", number(withdrawal.token_id)},
            {"amount", decimal(withdrawal.amount)},
            {"fee_token_id", number(withdrawal.fee_token_id)},
            {"fee", decimal(withdrawal.fee)},
            {"onchain_data_hash", decimal(withdrawal.onchain_data_hash)},
            {"valid_until", number(withdrawal.valid_until)},
            {"max_fee", decimal(withdrawal.max_fee)},
            {"cond_type", number(withdrawal.cond_type)}};
}

json deposit_json(const pelm::Deposit& deposit) {
    return {{"to_address", decimal(deposit.to_address)},
            {"account_id", number(deposit.account_id)},
            {"token_id", number(deposit.token_id)},
            {"amount", decimal(deposit.amount)}};
}

json pubkey_update_json(const pelm::PubkeyUpdate& update) {
    return {{"address", decimal(update.address)},
            {"account_id", number(update.account_id)},
            {"public_key_x", decimal(update.public_key_x)},
            {"public_key_y", decimal(update.public_key_y)},
            {"fee_token_id", number(update.fee_token_id)},
            {"fee", decimal(update.fee)},
            {"valid_until", number(update.valid_until)},
            {"cond_type", number(update.cond_type)},
            {"max_fee", decimal(update.max_fee)}};
}

}  // namespace rollup_model
