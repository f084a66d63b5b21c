/*
 * Makes block witness JSON in which every value is unique, and checks the pelm witness types read
 * from it field by field. WitnessBuilder draws every string and integer from one counter, so a
 * field read from the wrong key shows up as a mismatch. value_text turns any JSON value into the
 * decimal text of its field element, and dec does the same for the parsed FieldT. A test builds
 * JSON with the builder, reads it into the pelm types, then passes each part with its JSON to the
 * matching expect_ function, which names the failing key.
 */
#ifndef TESTS_WITNESS_WITNESS_FIXTURE_HPP_
#define TESTS_WITNESS_WITNESS_FIXTURE_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "circuit/utils/block_witness.hpp"
#include "ethsnarks/src/export/bigint_to_string.hpp"

namespace pelm_test {

using json = nlohmann::json;
using FieldT = libff::mcl_bn128_Fr;

// Base-10 text of the field element, the same form as the builder's decimal strings, so values
// compare as text.
inline std::string dec(const FieldT& x) {
    return ethsnarks::bigintToString(x.as_bigint(), 10);
}

// Block witness JSON in which every value differs from every other, so a field read from the wrong key
// shows. Values are small: decimal strings and JSON integers from one counter.
class WitnessBuilder {
  public:
    // decimal and number share next_, so a fresh builder's first string is "1" and its next
    // integer is 2. No value repeats.
    json decimal() { return std::to_string(next_++); }
    json number() { return next_++; }

    // Each sibling takes its own counter value. Callers pass the pelm sibling counts, so the
    // lengths match what the parsed proof holds.
    json proof(std::size_t siblings) {
        json list = json::array();
        for (std::size_t i = 0; i < siblings; ++i) {
            list.push_back(decimal());
        }
        return list;
    }

    // Values are drawn in statement order, so account_id comes first, then the proof siblings, the
    // roots and the leaf fields.
    json accountUpdate() {
        json update;
        update["account_id"] = number();
        update["proof"] = proof(pelm::accountProofSiblings);
        update["root_before"] = decimal();
        update["root_after"] = decimal();
        update["account_before"] = {{"address", decimal()},
                                    {"public_key_x", decimal()},
                                    {"public_key_y", decimal()},
                                    {"nonce", number()},
                                    {"balance_root", decimal()}};
        return update;
    }

    // before and after are nested objects that each hold a "balance" key, read through j.at in
    // expect_balance_update.
    json balanceUpdate() {
        json update;
        update["token_id"] = number();
        update["proof"] = proof(pelm::balanceProofSiblings);
        update["root_before"] = decimal();
        update["root_after"] = decimal();
        update["before"] = {{"balance", decimal()}};
        update["after"] = {{"balance", decimal()}};
        return update;
    }

    json signature() { return {{"Rx", decimal()}, {"Ry", decimal()}, {"s", decimal()}}; }

    json transfer() {
        return {{"account_id", number()},    {"token_id", number()},      {"amount", decimal()},
                {"fee_token_id", number()},  {"fee", decimal()},          {"valid_until", number()},
                {"to_address", decimal()},   {"to_account_id", number()}, {"max_fee", decimal()},
                {"put_address_in_da", true}, {"cond_type", number()}};
    }

    json withdrawal() {
        return {{"account_id", number()},   {"token_id", number()}, {"amount", decimal()},
                {"fee_token_id", number()}, {"fee", decimal()},     {"onchain_data_hash", decimal()},
                {"valid_until", number()},  {"max_fee", decimal()}, {"cond_type", number()}};
    }

    json deposit() {
        return {{"to_address", decimal()},
                {"account_id", number()},
                {"token_id", number()},
                {"amount", decimal()}};
    }

    json pubkeyUpdate() {
        return {{"address", decimal()},      {"account_id", number()},   {"public_key_x", decimal()},
                {"public_key_y", decimal()}, {"fee_token_id", number()}, {"fee", decimal()},
                {"valid_until", number()},   {"cond_type", number()},    {"max_fee", decimal()}};
    }

    // An unsigned slot gets JSON null for signature_from in place of an object.
    json witness(bool signed_) {
        json w;
        w["balance_update_from"] = balanceUpdate();
        w["balance_update_fee_from"] = balanceUpdate();
        w["account_update_from"] = accountUpdate();
        w["balance_update_to"] = balanceUpdate();
        w["account_update_to"] = accountUpdate();
        w["balance_update_operator"] = balanceUpdate();
        w["account_update_operator"] = accountUpdate();
        w["num_conditional_transaction_after"] = number();
        w["signature_from"] = signed_ ? signature() : json(nullptr);
        return w;
    }

    // A slot of `type` with the payload of that type; a "Noop" slot has none.
    json transaction(const std::string& type, bool signed_ = true) {
        json t;
        t["witness"] = witness(signed_);
        t["tx_type"] = type;
        if (type == "Transfer") {
            t["tx"] = transfer();
        } else if (type == "Withdraw") {
            t["tx"] = withdrawal();
        } else if (type == "Deposit") {
            t["tx"] = deposit();
        } else if (type == "PubkeyUpdate") {
            t["tx"] = pubkeyUpdate();
        }
        return t;
    }

    // Block fields are drawn first, then the operator update, then one slot per entry of types in
    // the given order.
    json block(const std::vector<std::string>& types) {
        json b;
        b["merkle_root_before"] = decimal();
        b["merkle_root_after"] = decimal();
        b["timestamp"] = number();
        b["operator_account_id"] = number();
        b["account_update_operator"] = accountUpdate();
        b["tx_witness"] = json::array();
        for (const auto& type : types) {
            b["tx_witness"].push_back(transaction(type));
        }
        return b;
    }

  private:
    // Starts at 1 and only grows, so every value is positive and fits int64_t.
    int64_t next_ = 1;
};

// The field element a witness value stands for, in decimal: strings as written, integers as their
// value (the builder writes only non-negative ones), booleans as 0 or 1.
inline std::string value_text(const json& value) {
    // Strings are returned as written, since the builder writes decimal text.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "1" : "0";
    }
    // Numbers are read as int64_t, which covers every value the counter gives.
    return std::to_string(value.get<int64_t>());
}

// The key is streamed into the failure message, so a mismatch names the field.
inline void expect_field(const FieldT& field, const json& object, const char* key) {
    EXPECT_EQ(dec(field), value_text(object.at(key))) << key;
}

// If the lengths differ, the ASSERT returns from this helper only, and the sibling loop is
// skipped.
inline void expect_proof(const pelm::Proof& proof, const json& j) {
    ASSERT_EQ(proof.data.size(), j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Siblings are compared in order, and every JSON sibling is a string.
        EXPECT_EQ(dec(proof.data[i]), j[i].get<std::string>()) << "sibling " << i;
    }
}

// The leaf fields sit under the nested "account_before" object, not at the top of the update.
inline void expect_account_update(const pelm::AccountUpdate& update, const json& j) {
    expect_field(update.account_id, j, "account_id");
    expect_proof(update.proof, j.at("proof"));
    expect_field(update.root_before, j, "root_before");
    expect_field(update.root_after, j, "root_after");
    const json& leaf = j.at("account_before");
    expect_field(update.account_before.address, leaf, "address");
    expect_field(update.account_before.public_key_x, leaf, "public_key_x");
    expect_field(update.account_before.public_key_y, leaf, "public_key_y");
    expect_field(update.account_before.nonce, leaf, "nonce");
    expect_field(update.account_before.balance_root, leaf, "balance_root");
}

inline void expect_balance_update(const pelm::BalanceUpdate& update, const json& j) {
    expect_field(update.token_id, j, "token_id");
    expect_proof(update.proof, j.at("proof"));
    expect_field(update.root_before, j, "root_before");
    expect_field(update.root_after, j, "root_after");
    expect_field(update.before.balance, j.at("before"), "balance");
    expect_field(update.after.balance, j.at("after"), "balance");
}

inline void expect_signature(const pelm::Signature& signature, const json& j) {
    expect_field(signature.Rx, j, "Rx");
    expect_field(signature.Ry, j, "Ry");
    expect_field(signature.s, j, "s");
}

inline void expect_transfer(const pelm::Transfer& transfer, const json& j) {
    expect_field(transfer.account_id, j, "account_id");
    expect_field(transfer.to_account_id, j, "to_account_id");
    expect_field(transfer.to_address, j, "to_address");
    expect_field(transfer.token_id, j, "token_id");
    expect_field(transfer.amount, j, "amount");
    expect_field(transfer.fee_token_id, j, "fee_token_id");
    expect_field(transfer.fee, j, "fee");
    expect_field(transfer.max_fee, j, "max_fee");
    expect_field(transfer.valid_until, j, "valid_until");
    // The JSON true is compared as "1" through value_text.
    expect_field(transfer.put_address_in_da, j, "put_address_in_da");
    expect_field(transfer.cond_type, j, "cond_type");
}

inline void expect_withdrawal(const pelm::Withdrawal& withdrawal, const json& j) {
    expect_field(withdrawal.account_id, j, "account_id");
    expect_field(withdrawal.token_id, j, "token_id");
    expect_field(withdrawal.amount, j, "amount");
    expect_field(withdrawal.fee_token_id, j, "fee_token_id");
    expect_field(withdrawal.fee, j, "fee");
    expect_field(withdrawal.onchain_data_hash, j, "onchain_data_hash");
    expect_field(withdrawal.valid_until, j, "valid_until");
    expect_field(withdrawal.max_fee, j, "max_fee");
    expect_field(withdrawal.cond_type, j, "cond_type");
}

inline void expect_deposit(const pelm::Deposit& deposit, const json& j) {
    expect_field(deposit.to_address, j, "to_address");
    expect_field(deposit.account_id, j, "account_id");
    expect_field(deposit.token_id, j, "token_id");
    expect_field(deposit.amount, j, "amount");
}

inline void expect_pubkey_update(const pelm::PubkeyUpdate& update, const json& j) {
    expect_field(update.address, j, "address");
    expect_field(update.account_id, j, "account_id");
    expect_field(update.public_key_x, j, "public_key_x");
    expect_field(update.public_key_y, j, "public_key_y");
    expect_field(update.fee_token_id, j, "fee_token_id");
    expect_field(update.fee, j, "fee");
    expect_field(update.max_fee, j, "max_fee");
    expect_field(update.valid_until, j, "valid_until");
    expect_field(update.cond_type, j, "cond_type");
}

// signature_from is not compared here, since it may be JSON null. Its object goes to
// expect_signature on its own.
inline void expect_witness(const pelm::Witness& witness, const json& j) {
    expect_balance_update(witness.balance_update_from, j.at("balance_update_from"));
    expect_balance_update(witness.balance_update_fee_from, j.at("balance_update_fee_from"));
    expect_account_update(witness.account_update_from, j.at("account_update_from"));
    expect_balance_update(witness.balance_update_to, j.at("balance_update_to"));
    expect_account_update(witness.account_update_to, j.at("account_update_to"));
    expect_balance_update(witness.balance_update_operator, j.at("balance_update_operator"));
    expect_account_update(witness.account_update_operator, j.at("account_update_operator"));
    expect_field(witness.num_conditional_transaction_after, j, "num_conditional_transaction_after");
}

}  // namespace pelm_test

#endif  // TESTS_WITNESS_WITNESS_FIXTURE_HPP_
