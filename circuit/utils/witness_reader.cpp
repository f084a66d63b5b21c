/*
 * Reads a block witness JSON document into the Block records, throwing BlockWitnessError with the
 * path of the first key or element that fails. Each record reader checks for an object and reads
 * its keys in a fixed order through field, which extends the JsonPath before the lookup so deeper
 * failures name their full key. readTransaction fills all four payloads from the default objects,
 * then overwrites the one for its tx_type. readBlock reads a whole job, and the from_json
 * overloads let nlohmann's get read single records.
 */
#include "circuit/utils/witness_reader.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "circuit/utils/block_witness_error.hpp"
#include "circuit/utils/json_path.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_values.hpp"

namespace pelm {

namespace {

using json = nlohmann::json;
using FieldT = libff::mcl_bn128_Fr;

// Reads member `key` of `object` (already checked to be an object) with `read(value, path)`.
template <class Read>
auto field(const json& object, const JsonPath& at, const char* key, Read read) {
    // The child path exists before the lookup, so a missing key and any failure inside its value
    // are both reported under it.
    const JsonPath path = at.key(key);
    return read(member(object, path), path);
}

// An array, or null or {} for an empty list: the forms the witness writers use for "tx_witness" and
// "proof". Returns nullptr for the empty forms.
const json* listOrEmpty(const json& value, const JsonPath& at) {
    // Returning a pointer keeps the list in place, and nullptr lets callers treat null and {} as
    // zero entries.
    if (value.is_array()) {
        return &value;
    }
    if (value.is_null() || (value.is_object() && value.empty())) {
        return nullptr;
    }
    // Any other form, such as a number or a non-empty object, goes to failExpected with the path
    // and the value.
    failExpected(at, "an array", value);
}

// With `siblings` the list must hold exactly that many entries; the count is checked before any entry is
// converted, so an oversized list costs nothing.
Proof readProof(const json& value, const JsonPath& at, std::optional<std::size_t> siblings) {
    const json* list = listOrEmpty(value, at);
    // The empty forms count as zero entries, so where 48 are required a null proof fails as
    // "expected 48 siblings, got 0".
    const std::size_t count = list == nullptr ? 0 : list->size();
    if (siblings && count != *siblings) {
        throw BlockWitnessError(
            at, "expected " + std::to_string(*siblings) + " siblings, got " + std::to_string(count));
    }
    Proof proof;
    proof.data.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each entry's path is its element, such as proof[5], so a bad sibling is named by its
        // position.
        proof.data.push_back(readDecimal((*list)[i], at.element(i)));
    }
    return proof;
}

Proof readAccountProof(const json& value, const JsonPath& at) {
    // 48 entries: three siblings for each of 16 levels.
    return readProof(value, at, accountProofSiblings);
}

Proof readBalanceProof(const json& value, const JsonPath& at) {
    // 24 entries: three siblings for each of 8 levels.
    return readProof(value, at, balanceProofSiblings);
}

BalanceLeaf readBalanceLeaf(const json& j, const JsonPath& at) {
    requireObject(j, at);
    BalanceLeaf out;
    out.balance = field(j, at, "balance", readDecimal);
    return out;
}

AccountLeaf readAccountLeaf(const json& j, const JsonPath& at) {
    requireObject(j, at);
    AccountLeaf out;
    // Keys are read in the order of these lines, so when several are missing or bad the error
    // names the first one here.
    out.address = field(j, at, "address", readDecimal);
    out.public_key_x = field(j, at, "public_key_x", readDecimal);
    out.public_key_y = field(j, at, "public_key_y", readDecimal);
    out.nonce = field(j, at, "nonce", readNumber);
    out.balance_root = field(j, at, "balance_root", readDecimal);
    return out;
}

Signature readSignature(const json& j, const JsonPath& at) {
    requireObject(j, at);
    Signature out;
    out.Rx = field(j, at, "Rx", readDecimal);
    out.Ry = field(j, at, "Ry", readDecimal);
    out.s = field(j, at, "s", readDecimal);
    return out;
}

AccountUpdate readAccountUpdate(const json& j, const JsonPath& at) {
    requireObject(j, at);
    AccountUpdate out;
    out.account_id = field(j, at, "account_id", readNumber);
    // The proof must hold exactly 48 siblings, and readProof checks the count before converting
    // any entry.
    out.proof = field(j, at, "proof", readAccountProof);
    out.root_before = field(j, at, "root_before", readDecimal);
    out.root_after = field(j, at, "root_after", readDecimal);
    out.account_before = field(j, at, "account_before", readAccountLeaf);
    return out;
}

BalanceUpdate readBalanceUpdate(const json& j, const JsonPath& at) {
    requireObject(j, at);
    BalanceUpdate out;
    out.token_id = field(j, at, "token_id", readNumber);
    out.proof = field(j, at, "proof", readBalanceProof);
    out.root_before = field(j, at, "root_before", readDecimal);
    out.root_after = field(j, at, "root_after", readDecimal);
    out.before = field(j, at, "before", readBalanceLeaf);
    out.after = field(j, at, "after", readBalanceLeaf);
    return out;
}

Transfer readTransfer(const json& j, const JsonPath& at) {
    requireObject(j, at);
    Transfer out;
    // The read order differs from the struct layout. It decides which key an error names first,
    // not where the values land.
    out.account_id = field(j, at, "account_id", readNumber);
    out.token_id = field(j, at, "token_id", readNumber);
    out.amount = field(j, at, "amount", readDecimal);
    out.fee_token_id = field(j, at, "fee_token_id", readNumber);
    out.fee = field(j, at, "fee", readDecimal);
    out.valid_until = field(j, at, "valid_until", readNumber);
    out.to_address = field(j, at, "to_address", readDecimal);
    out.to_account_id = field(j, at, "to_account_id", readNumber);
    out.max_fee = field(j, at, "max_fee", readDecimal);
    out.put_address_in_da = field(j, at, "put_address_in_da", readBoolean);
    out.cond_type = field(j, at, "cond_type", readNumber);
    return out;
}

Withdrawal readWithdrawal(const json& j, const JsonPath& at) {
    requireObject(j, at);
    Withdrawal out;
    out.account_id = field(j, at, "account_id", readNumber);
    out.token_id = field(j, at, "token_id", readNumber);
    out.amount = field(j, at, "amount", readDecimal);
    out.fee_token_id = field(j, at, "fee_token_id", readNumber);
    out.fee = field(j, at, "fee", readDecimal);
    out.onchain_data_hash = field(j, at, "onchain_data_hash", readDecimal);
    out.valid_until = field(j, at, "valid_until", readNumber);
    out.max_fee = field(j, at, "max_fee", readDecimal);
    out.cond_type = field(j, at, "cond_type", readNumber);
    return out;
}

Deposit readDeposit(const json& j, const JsonPath& at) {
    requireObject(j, at);
    Deposit out;
    out.to_address = field(j, at, "to_address", readDecimal);
    out.account_id = field(j, at, "account_id", readNumber);
    out.token_id = field(j, at, "token_id", readNumber);
    out.amount = field(j, at, "amount", readDecimal);
    return out;
}

PubkeyUpdate readPubkeyUpdate(const json& j, const JsonPath& at) {
    requireObject(j, at);
    PubkeyUpdate out;
    // Only a PubkeyUpdate slot reads this from "tx". In every other slot, readTransaction sets the
    // address to the sender's.
    out.address = field(j, at, "address", readDecimal);
    out.account_id = field(j, at, "account_id", readNumber);
    out.public_key_x = field(j, at, "public_key_x", readDecimal);
    out.public_key_y = field(j, at, "public_key_y", readDecimal);
    out.fee_token_id = field(j, at, "fee_token_id", readNumber);
    out.fee = field(j, at, "fee", readDecimal);
    out.valid_until = field(j, at, "valid_until", readNumber);
    out.cond_type = field(j, at, "cond_type", readNumber);
    out.max_fee = field(j, at, "max_fee", readDecimal);
    return out;
}

// The default signature is in place before "signature_from" is looked at, so null keeps it.
Witness readWitness(const json& j, const JsonPath& at) {
    requireObject(j, at);
    Witness out;
    // All seven updates are read for every slot type, Noop included.
    out.balance_update_from = field(j, at, "balance_update_from", readBalanceUpdate);
    out.balance_update_fee_from = field(j, at, "balance_update_fee_from", readBalanceUpdate);
    out.account_update_from = field(j, at, "account_update_from", readAccountUpdate);
    out.balance_update_to = field(j, at, "balance_update_to", readBalanceUpdate);
    out.account_update_to = field(j, at, "account_update_to", readAccountUpdate);
    out.balance_update_operator = field(j, at, "balance_update_operator", readBalanceUpdate);
    out.account_update_operator = field(j, at, "account_update_operator", readAccountUpdate);
    // Starts from the default signature, read with a root path because it is not part of the job's
    // document.
    out.signature_from = readSignature(dummySignature, JsonPath());
    out.num_conditional_transaction_after = field(j, at, "num_conditional_transaction_after", readNumber);
    const JsonPath signaturePath = at.key("signature_from");
    // signature_from is looked up like any other key. Only a null value keeps the default; any
    // other value must be a full signature object.
    const json& signature = member(j, signaturePath);
    if (!signature.is_null()) {
        out.signature_from = readSignature(signature, signaturePath);
    }
    return out;
}

// An unknown type is an error rather than a no-op: proving a block other than the one sent would be
// worse than failing it.
UniversalTransaction readTransaction(const json& j, const JsonPath& at) {
    requireObject(j, at);
    UniversalTransaction out;
    // The witness comes first because the default payloads below take their owner addresses from
    // its account updates.
    out.witness = field(j, at, "witness", readWitness);

    // The defaults get a root path because they are not part of the job's document.
    const JsonPath defaults;
    out.transfer = readTransfer(dummyTransfer, defaults);
    out.withdrawal = readWithdrawal(dummyWithdraw, defaults);
    out.deposit = readDeposit(dummyDeposit, defaults);
    out.pubkeyUpdate = readPubkeyUpdate(dummyPubkeyUpdate, defaults);
    // The type circuits of the other types check these owners too, so they must be the slot's own.
    const FieldT& senderAddress = out.witness.account_update_from.account_before.address;
    out.pubkeyUpdate.address = senderAddress;
    out.deposit.to_address = senderAddress;
    out.transfer.to_address = out.witness.account_update_to.account_before.address;

    const JsonPath typePath = at.key("tx_type");
    // The comparison below is exact, so "transfer" in lower case falls through to the unknown-type
    // error.
    const std::string& type = readString(member(j, typePath), typePath);
    // A Noop slot reads no "tx" key at all and keeps every default payload.
    if (type == "Noop") {
        out.type = TransactionType::Noop;
    } else if (type == "Transfer") {
        out.type = TransactionType::Transfer;
        // Only the slot's own type reads "tx", which replaces the default payload along with the
        // address set above.
        out.transfer = field(j, at, "tx", readTransfer);
    } else if (type == "Withdraw") {
        out.type = TransactionType::Withdraw;
        out.withdrawal = field(j, at, "tx", readWithdrawal);
    } else if (type == "Deposit") {
        out.type = TransactionType::Deposit;
        out.deposit = field(j, at, "tx", readDeposit);
    } else if (type == "PubkeyUpdate") {
        out.type = TransactionType::PubkeyUpdate;
        out.pubkeyUpdate = field(j, at, "tx", readPubkeyUpdate);
    } else {
        // quotePrefix keeps only a short prefix of the type text in the message.
        throw BlockWitnessError(typePath, "unknown transaction type " + quotePrefix(type));
    }
    return out;
}

std::vector<UniversalTransaction> readTransactions(const json& value, const JsonPath& at) {
    std::vector<UniversalTransaction> transactions;
    // null and {} give a block with no slots.
    const json* list = listOrEmpty(value, at);
    if (list == nullptr) {
        return transactions;
    }
    // No reserve from the element count: a long list of junk would claim memory for full slots before
    // its first element fails.
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Slots keep their list order, and each path is tx_witness[i], so an error names its slot.
        transactions.push_back(readTransaction((*list)[i], at.element(i)));
    }
    return transactions;
}

}  // namespace

// Each record is read into a temporary first, so a failure leaves `out` as it was.

void from_json(const json& j, BalanceLeaf& out) {
    // Called through nlohmann's get<BalanceLeaf>() and the like. Paths start at the given value,
    // so messages name keys relative to it.
    out = readBalanceLeaf(j, JsonPath());
}

void from_json(const json& j, Signature& out) {
    out = readSignature(j, JsonPath());
}

void from_json(const json& j, Proof& out) {
    // There is no required count here, so a standalone proof of any length, or null or {}, is
    // accepted.
    out = readProof(j, JsonPath(), std::nullopt);
}

void from_json(const json& j, Transfer& out) {
    out = readTransfer(j, JsonPath());
}

void from_json(const json& j, Withdrawal& out) {
    out = readWithdrawal(j, JsonPath());
}

void from_json(const json& j, Deposit& out) {
    out = readDeposit(j, JsonPath());
}

void from_json(const json& j, PubkeyUpdate& out) {
    out = readPubkeyUpdate(j, JsonPath());
}

void from_json(const json& j, AccountUpdate& out) {
    out = readAccountUpdate(j, JsonPath());
}

void from_json(const json& j, BalanceUpdate& out) {
    out = readBalanceUpdate(j, JsonPath());
}

Block readBlock(const json& witness) {
    const JsonPath root;
    // A document that is not an object fails at once under the root form "witness: ...".
    requireObject(witness, root);
    Block block;
    block.merkle_root_before = field(witness, root, "merkle_root_before", readDecimal);
    block.merkle_root_after = field(witness, root, "merkle_root_after", readDecimal);
    block.timestamp = field(witness, root, "timestamp", readTimestamp);
    block.operator_account_id = field(witness, root, "operator_account_id", readNumber);
    block.account_update_operator = field(witness, root, "account_update_operator", readAccountUpdate);
    // The slots are read last, so an error in any header key is reported before an error in a
    // slot.
    block.transactions = field(witness, root, "tx_witness", readTransactions);
    return block;
}

}  // namespace pelm
