/*
 * Checks that readBlock turns a JSON block witness into a Block: the header fields, the operator's
 * account update, and one UniversalTransaction per "tx_witness" slot with its type, witness,
 * signature and payload. A slot's own payload is read from its "tx". The three payloads its type
 * does not use are filled from the fixed default objects, with addresses taken from the slot's
 * account updates. The record readers are also exercised alone through get and from_json.
 * Malformed input must throw a BlockWitnessError whose text names the offending key by its path,
 * as in "tx_witness[0].tx.max_fee".
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/block_witness_error.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/witness/witness_fixture.hpp"

namespace pelm_test {
namespace {

using pelm::BlockWitnessError;
using pelm::TransactionType;

// Decimal text of the default signature's R coordinates. A slot with a null signature must read as
// this point, and the point must satisfy the curve equation.
const char* const dummy_rx = "5299619240641551281634865583518297030282874472190772894086521144482721001553";
const char* const dummy_ry = "16950150798460657717958625567821834550301663161624707787222815936182638968203";

// Gives the text of the BlockWitnessError that readBlock throws, or "no error" if the witness
// reads. Any other exception passes through and fails the calling test, so callers can compare
// exact messages with EXPECT_EQ.
std::string read_error(const json& witness) {
    try {
        pelm::readBlock(witness);
    } catch (const BlockWitnessError& e) {
        return e.what();
    }
    return "no error";
}

// The default payloads as the fixed texts give them, with the address each slot replaces.
json default_transfer(const std::string& to_address) {
    // valid_until is 4294967295, the largest 32-bit value. to_account_id stays 2 whatever address
    // is passed in, and the default object itself carries "2" as its address (see
    // DefaultObjectsHoldTheirFixedValues).
    return {{"account_id", 0},
            {"to_account_id", 2},
            {"to_address", to_address},
            {"token_id", 0},
            {"amount", "0"},
            {"fee_token_id", 0},
            {"fee", "0"},
            {"max_fee", "0"},
            {"valid_until", 4294967295},
            {"put_address_in_da", false},
            {"cond_type", 0}};
}

// Has no address field, so the same default serves every slot.
json default_withdrawal() {
    return {{"account_id", 0},           {"token_id", 0},  {"amount", "0"},
            {"fee_token_id", 0},         {"fee", "0"},     {"onchain_data_hash", "0"},
            {"valid_until", 4294967295}, {"max_fee", "0"}, {"cond_type", 0}};
}

// Only to_address varies: a slot that is not a deposit gets its sender's address here.
json default_deposit(const std::string& to_address) {
    return {{"to_address", to_address}, {"account_id", 0}, {"token_id", 0}, {"amount", "0"}};
}

// Every key but address is zero or the 32-bit maximum valid_until.
json default_pubkey_update(const std::string& address) {
    return {{"address", address},  {"account_id", 0},           {"public_key_x", "0"},
            {"public_key_y", "0"}, {"fee_token_id", 0},         {"fee", "0"},
            {"max_fee", "0"},      {"valid_until", 4294967295}, {"cond_type", 0}};
}

// The payloads a slot's type does not use: the defaults, with the sender's current address as the
// deposit's and the public-key update's address and the recipient's as the transfer's destination.
void expect_default_payloads(const pelm::UniversalTransaction& t) {
    // Addresses are rendered as decimal text with dec, so they compare with the string fields of
    // the default payloads.
    const std::string sender = dec(t.witness.account_update_from.account_before.address);
    const std::string recipient = dec(t.witness.account_update_to.account_before.address);
    // The payload matching the slot's own type is skipped here; the caller checks it against the
    // slot's "tx" instead.
    if (t.type != TransactionType::Transfer) {
        expect_transfer(t.transfer, default_transfer(recipient));
    }
    if (t.type != TransactionType::Withdraw) {
        expect_withdrawal(t.withdrawal, default_withdrawal());
    }
    if (t.type != TransactionType::Deposit) {
        expect_deposit(t.deposit, default_deposit(sender));
    }
    if (t.type != TransactionType::PubkeyUpdate) {
        expect_pubkey_update(t.pubkeyUpdate, default_pubkey_update(sender));
    }
}

// Before any slot fills in an address, the dummy objects carry to_address "2" for the transfer and
// "0" for the deposit and public-key update.
TEST(WitnessReader, DefaultObjectsHoldTheirFixedValues) {
    expect_transfer(pelm::dummyTransfer.get<pelm::Transfer>(), default_transfer("2"));
    expect_withdrawal(pelm::dummyWithdraw.get<pelm::Withdrawal>(), default_withdrawal());
    expect_deposit(pelm::dummyDeposit.get<pelm::Deposit>(), default_deposit("0"));
    expect_pubkey_update(pelm::dummyPubkeyUpdate.get<pelm::PubkeyUpdate>(), default_pubkey_update("0"));
}

// Builds one slot of each of the five types in this order, so slot i must read back as types[i]
// below.
TEST(WitnessReader, ReadsEveryRecordOfEveryTransactionType) {
    WitnessBuilder builder;
    json witness = builder.block({"Transfer", "Withdraw", "Deposit", "PubkeyUpdate", "Noop"});
    // Keys outside the schema are ignored, and so is the "tx" of a no-op.
    witness["extra"] = "ignored";
    // Slot 4 is a no-op carrying a well-formed transfer. expect_default_payloads at i = 4 then
    // shows that this transfer did not end up in its payload.
    witness["tx_witness"][4]["tx"] = builder.transfer();

    const pelm::Block block = pelm::readBlock(witness);

    // Each header value must equal its JSON counterpart through the fixture's comparison helpers.
    expect_field(block.merkle_root_before, witness, "merkle_root_before");
    expect_field(block.merkle_root_after, witness, "merkle_root_after");
    expect_field(block.timestamp, witness, "timestamp");
    expect_field(block.operator_account_id, witness, "operator_account_id");
    expect_account_update(block.account_update_operator, witness["account_update_operator"]);
    // ASSERT rather than EXPECT: the loop below indexes five slots and must not run past a shorter
    // list.
    ASSERT_EQ(block.transactions.size(), 5u);
    const TransactionType types[] = {TransactionType::Transfer, TransactionType::Withdraw,
                                     TransactionType::Deposit, TransactionType::PubkeyUpdate,
                                     TransactionType::Noop};
    for (std::size_t i = 0; i < 5; ++i) {
        // Labels any failure inside the loop with its slot index.
        SCOPED_TRACE("slot " + std::to_string(i));
        const pelm::UniversalTransaction& t = block.transactions[i];
        const json& slot = witness["tx_witness"][i];
        EXPECT_EQ(t.type, types[i]);
        expect_witness(t.witness, slot["witness"]);
        expect_signature(t.witness.signature_from, slot["witness"]["signature_from"]);
        // Also covers the Noop slot, for which all four payloads must be defaults.
        expect_default_payloads(t);
    }
    // Each typed slot's own payload must equal its "tx" exactly.
    expect_transfer(block.transactions[0].transfer, witness["tx_witness"][0]["tx"]);
    expect_withdrawal(block.transactions[1].withdrawal, witness["tx_witness"][1]["tx"]);
    expect_deposit(block.transactions[2].deposit, witness["tx_witness"][2]["tx"]);
    expect_pubkey_update(block.transactions[3].pubkeyUpdate, witness["tx_witness"][3]["tx"]);
}

// The numeric codes of TransactionType are fixed; reordering the enum makes this test fail.
TEST(WitnessReader, TypeCodes) {
    EXPECT_EQ(static_cast<unsigned>(TransactionType::Noop), 0u);
    EXPECT_EQ(static_cast<unsigned>(TransactionType::Deposit), 1u);
    EXPECT_EQ(static_cast<unsigned>(TransactionType::Withdraw), 2u);
    EXPECT_EQ(static_cast<unsigned>(TransactionType::Transfer), 3u);
    EXPECT_EQ(static_cast<unsigned>(TransactionType::PubkeyUpdate), 4u);
}

TEST(WitnessReader, NullSignatureGivesTheDefaultSignature) {
    WitnessBuilder builder;
    // An empty type list gives a block with no slots, so the one slot pushed next is slot 0.
    json witness = builder.block({});
    // The slot built with false must read with the default signature (R as dummy_rx and dummy_ry,
    // s zero) and with default payloads, rather than fail.
    witness["tx_witness"].push_back(builder.transaction("Noop", false));
    const pelm::Block block = pelm::readBlock(witness);
    ASSERT_EQ(block.transactions.size(), 1u);
    expect_signature(block.transactions[0].witness.signature_from,
                     {{"Rx", dummy_rx}, {"Ry", dummy_ry}, {"s", "0"}});
    expect_default_payloads(block.transactions[0]);
}

// The default signature's R must be a point of Baby-Jubjub, a x^2 + y^2 = 1 + d x^2 y^2.
TEST(WitnessReader, DefaultSignaturePointIsOnTheCurve) {
    // The default is read from its JSON through the same Signature reader that reads any slot.
    const auto signature = pelm::dummySignature.get<pelm::Signature>();
    const FieldT x2 = signature.Rx * signature.Rx;
    const FieldT y2 = signature.Ry * signature.Ry;
    // Baby-Jubjub has a = 168700 and d = 168696. Both sides are computed in FieldT, so they are
    // equal only for a point on the curve over that field.
    EXPECT_EQ(FieldT(168700L) * x2 + y2, FieldT(1L) + FieldT(168696L) * x2 * y2);
    // Ties the checked point to the text a null signature is expected to give.
    EXPECT_EQ(dec(signature.Rx), dummy_rx);
    EXPECT_TRUE(signature.s.is_zero());
}

// null, [] and {} are each taken as an empty transaction list. A non-empty object such as {"a": 1}
// is rejected instead, in block_rejections.
TEST(WitnessReader, EmptyTransactionListsGiveNoTransactions) {
    WitnessBuilder builder;
    for (const json& empty : {json(nullptr), json::array(), json::object()}) {
        json witness = builder.block({});
        witness["tx_witness"] = empty;
        // Streaming empty shows which of the three inputs failed.
        EXPECT_TRUE(pelm::readBlock(witness).transactions.empty()) << empty;
    }
}

// Each record type reads on its own through get<T>, which calls its from_json. The result must
// match the builder's JSON field by field.
TEST(WitnessReader, RecordReadersStandAlone) {
    WitnessBuilder builder;
    const json transfer = builder.transfer();
    expect_transfer(transfer.get<pelm::Transfer>(), transfer);
    const json withdrawal = builder.withdrawal();
    expect_withdrawal(withdrawal.get<pelm::Withdrawal>(), withdrawal);
    const json deposit = builder.deposit();
    expect_deposit(deposit.get<pelm::Deposit>(), deposit);
    const json pubkeyUpdate = builder.pubkeyUpdate();
    expect_pubkey_update(pubkeyUpdate.get<pelm::PubkeyUpdate>(), pubkeyUpdate);
    const json signature = builder.signature();
    expect_signature(signature.get<pelm::Signature>(), signature);
    const json account = builder.accountUpdate();
    expect_account_update(account.get<pelm::AccountUpdate>(), account);
    const json balance = builder.balanceUpdate();
    expect_balance_update(balance.get<pelm::BalanceUpdate>(), balance);
    // A BalanceLeaf is checked through the "before" leaf of the balance update; only its balance
    // is compared.
    const json& leaf = balance["before"];
    expect_field(leaf.get<pelm::BalanceLeaf>().balance, leaf, "balance");
}

// A proof read on its own accepts any length. The 48 and 24 sibling counts in block_rejections
// apply where a proof sits inside an account or balance update.
TEST(WitnessReader, ProofReaderTakesAnyLengthAndReadsNullAsEmpty) {
    for (const json& empty : {json(nullptr), json::array(), json::object()}) {
        EXPECT_TRUE(empty.get<pelm::Proof>().data.empty()) << empty;
    }
    // Two siblings, far from either required count, still read.
    const json two = {"9", "10"};
    expect_proof(two.get<pelm::Proof>(), two);
}

// The stand-alone readers name keys from their own object, and leave the record alone on failure.
TEST(WitnessReader, FailedRecordReadLeavesTheRecordUnchanged) {
    WitnessBuilder builder;
    const json good = builder.transfer();
    pelm::Transfer transfer = good.get<pelm::Transfer>();
    json bad = good;
    bad.erase("cond_type");
    try {
        pelm::from_json(bad, transfer);
        ADD_FAILURE() << "a transfer without \"cond_type\" was read";
    } catch (const BlockWitnessError& e) {
        // The path is just "cond_type": a record read alone has its own object as root, with no
        // "tx_witness[0].tx" prefix.
        EXPECT_STREQ(e.what(), "witness key \"cond_type\": key is missing");
    }
    expect_transfer(transfer, good);

    json shortProof = builder.accountUpdate();
    // Erasing element 0 leaves 47 of the 48 siblings an account proof must have.
    shortProof["proof"].erase(0);
    // Default-constructed, so after the failed read its proof must still be empty and its
    // account_id zero.
    pelm::AccountUpdate update;
    try {
        pelm::from_json(shortProof, update);
        ADD_FAILURE() << "an account proof of 47 siblings was read";
    } catch (const BlockWitnessError& e) {
        EXPECT_STREQ(e.what(), "witness key \"proof\": expected 48 siblings, got 47");
    }
    EXPECT_TRUE(update.proof.data.empty());
    EXPECT_TRUE(update.account_id.is_zero());
}

// One single-change variant of a valid block, and the message readBlock must then throw.
struct BlockRejection {
    const char* pointer;  // where the one change is made, as a JSON pointer
    json value;           // the new value; a discarded value removes the key
    // The full what() text, compared exactly.
    const char* message;
};

// One change to a valid one-transfer block each, and the exact error it must give.
const std::vector<BlockRejection>& block_rejections() {
    // Built once, on the first call. The cases pin these bounds: timestamps accept 0 to 2^32 - 1,
    // so 4294967296 and -1 fail. 1.0 is not accepted as an integer even though it is integral.
    // null and [] both count as 0 proof siblings. Appending with "/-" gives 25 of 24 balance
    // siblings or 49 of 48 account siblings. tx_type is matched case by case, so "transfer" and
    // "NOOP" are unknown. valid_until at 2^63 falls outside the signed 64-bit range.
    static const std::vector<BlockRejection> cases = {
        {"", json::array(), "witness: expected an object, got array"},
        {"/merkle_root_before", json(json::value_t::discarded),
         "witness key \"merkle_root_before\": key is missing"},
        {"/merkle_root_after", 5,
         "witness key \"merkle_root_after\": expected a decimal string, got number 5"},
        {"/timestamp", 4294967296,
         "witness key \"timestamp\": expected an integer from 0 to 4294967295, got number 4294967296"},
        {"/timestamp", -1,
         "witness key \"timestamp\": expected an integer from 0 to 4294967295, got number -1"},
        {"/operator_account_id", 1.0,
         "witness key \"operator_account_id\": expected an integer, got floating-point number 1.0"},
        {"/operator_account_id", true,
         "witness key \"operator_account_id\": expected an integer, got boolean true"},
        {"/operator_account_id", "3",
         "witness key \"operator_account_id\": expected an integer, got string \"3\""},
        {"/account_update_operator", json(json::value_t::discarded),
         "witness key \"account_update_operator\": key is missing"},
        {"/account_update_operator/proof", json(nullptr),
         "witness key \"account_update_operator.proof\": expected 48 siblings, got 0"},
        {"/account_update_operator/proof", json::array(),
         "witness key \"account_update_operator.proof\": expected 48 siblings, got 0"},
        {"/account_update_operator/proof", "1",
         "witness key \"account_update_operator.proof\": expected an array, got string \"1\""},
        {"/account_update_operator/proof",
         {{"0", "1"}},
         "witness key \"account_update_operator.proof\": expected an array, got object"},
        {"/account_update_operator/account_before", json::array(),
         "witness key \"account_update_operator.account_before\": expected an object, got array"},
        {"/account_update_operator/account_before/nonce", "1",
         "witness key \"account_update_operator.account_before.nonce\": expected an integer, got string "
         "\"1\""},
        {"/tx_witness", 1, "witness key \"tx_witness\": expected an array, got number 1"},
        {"/tx_witness", {{"a", 1}}, "witness key \"tx_witness\": expected an array, got object"},
        {"/tx_witness/0", "Transfer",
         "witness key \"tx_witness[0]\": expected an object, got string \"Transfer\""},
        {"/tx_witness/0/witness", json(json::value_t::discarded),
         "witness key \"tx_witness[0].witness\": key is missing"},
        {"/tx_witness/0/witness/balance_update_to/proof/3", 5,
         "witness key \"tx_witness[0].witness.balance_update_to.proof[3]\": expected a decimal string, got "
         "number 5"},
        {"/tx_witness/0/witness/balance_update_fee_from/proof/23", "x",
         "witness key \"tx_witness[0].witness.balance_update_fee_from.proof[23]\": expected a decimal number "
         "below "
         "2^256, got \"x\""},
        {"/tx_witness/0/witness/balance_update_from/proof", json(nullptr),
         "witness key \"tx_witness[0].witness.balance_update_from.proof\": expected 24 siblings, got 0"},
        {"/tx_witness/0/witness/balance_update_from/proof/-", "1",
         "witness key \"tx_witness[0].witness.balance_update_from.proof\": expected 24 siblings, got 25"},
        {"/tx_witness/0/witness/account_update_to/proof/-", "1",
         "witness key \"tx_witness[0].witness.account_update_to.proof\": expected 48 siblings, got 49"},
        {"/tx_witness/0/witness/signature_from", json(json::value_t::discarded),
         "witness key \"tx_witness[0].witness.signature_from\": key is missing"},
        {"/tx_witness/0/witness/signature_from", 0,
         "witness key \"tx_witness[0].witness.signature_from\": expected an object, got number 0"},
        {"/tx_witness/0/witness/signature_from/s", 0,
         "witness key \"tx_witness[0].witness.signature_from.s\": expected a decimal string, got number 0"},
        {"/tx_witness/0/witness/num_conditional_transaction_after", 2.5,
         "witness key \"tx_witness[0].witness.num_conditional_transaction_after\": expected an integer, got "
         "floating-point number 2.5"},
        {"/tx_witness/0/tx_type", "transfer",
         "witness key \"tx_witness[0].tx_type\": unknown transaction type \"transfer\""},
        {"/tx_witness/0/tx_type", "NOOP",
         "witness key \"tx_witness[0].tx_type\": unknown transaction type \"NOOP\""},
        {"/tx_witness/0/tx_type", "", "witness key \"tx_witness[0].tx_type\": unknown transaction type \"\""},
        {"/tx_witness/0/tx_type", 3,
         "witness key \"tx_witness[0].tx_type\": expected a string, got number 3"},
        {"/tx_witness/0/tx_type", json(json::value_t::discarded),
         "witness key \"tx_witness[0].tx_type\": key is missing"},
        {"/tx_witness/0/tx", json(json::value_t::discarded),
         "witness key \"tx_witness[0].tx\": key is missing"},
        {"/tx_witness/0/tx", json(nullptr), "witness key \"tx_witness[0].tx\": expected an object, got null"},
        {"/tx_witness/0/tx/max_fee", json(json::value_t::discarded),
         "witness key \"tx_witness[0].tx.max_fee\": key is missing"},
        {"/tx_witness/0/tx/put_address_in_da", 1,
         "witness key \"tx_witness[0].tx.put_address_in_da\": expected a boolean, got number 1"},
        {"/tx_witness/0/tx/valid_until", 9223372036854775808ull,
         "witness key \"tx_witness[0].tx.valid_until\": integer out of the signed 64-bit range: "
         "9223372036854775808"},
    };
    return cases;
}

TEST(WitnessReader, RejectsMalformedBlocksNamingTheKey) {
    WitnessBuilder builder;
    const json valid = builder.block({"Transfer"});
    // The unchanged block must read, so each failure below comes from its one change.
    ASSERT_NO_THROW(pelm::readBlock(valid));
    for (const auto& c : block_rejections()) {
        // A fresh copy for each case, so changes never pile up.
        json witness = valid;
        const json::json_pointer pointer(c.pointer);
        // A discarded value means removal: erase the pointer's last token from its parent.
        // Otherwise assigning through the pointer replaces the value. A "/-" token appends an
        // element, and the empty pointer replaces the whole witness.
        if (c.value.is_discarded()) {
            witness.at(pointer.parent_pointer()).erase(pointer.back());
        } else {
            witness[pointer] = c.value;
        }
        // On a mismatch, the pointer and value show which case failed.
        EXPECT_EQ(read_error(witness), c.message) << c.pointer << " = " << c.value;
    }
}

// Each payload type is read from "tx" in its own key order: the first missing key is the one named.
TEST(WitnessReader, PayloadsAreReadInTheirKeyOrder) {
    // The first key each payload type reads, which an empty "tx" must then name.
    const std::pair<const char*, const char*> firsts[] = {{"Transfer", "account_id"},
                                                          {"Withdraw", "account_id"},
                                                          {"Deposit", "to_address"},
                                                          {"PubkeyUpdate", "address"}};
    for (const auto& [type, first] : firsts) {
        WitnessBuilder builder;
        json witness = builder.block({type});
        // With every key gone, the message shows which key the reader asks for first.
        witness["tx_witness"][0]["tx"] = json::object();
        EXPECT_EQ(read_error(witness),
                  "witness key \"tx_witness[0].tx." + std::string(first) + "\": key is missing")
            << type;
    }
}

}  // namespace
}  // namespace pelm_test
