/*
 * Tests BlockBuilder against a RollupState that the Accounts fixture seeds. Each builder call
 * applies one transaction to the shared state at once, and finish() returns a witness JSON and
 * public data that readBlock must accept. Alice and Bob hold signing keys and the operator has
 * none. The fixture's transfer() helper fills in a valid transfer from Alice. The tests cover the
 * balance, nonce and leaf effects of each transaction type, the exact error text for each refused
 * transaction, that a refusal leaves the state as it was, and the builder's finish-once lifecycle.
 */
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/jubjub_params.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/block_witness/field_printing.hpp"
#include "tools/rollup_model/block_builder.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"
#include "tools/rollup_model/rollup_state.hpp"

namespace {

using rollup_model::BlockBuilder;
using rollup_model::EdDSASigner;
using rollup_model::FieldT;

// Shorthand for a field element from a small integer, used for every id, amount and address below.
FieldT F(long x) {
    return FieldT(x);
}

// Account ids of the three parties. The operator collects every fee, and finish() applies a nonce
// update to its leaf.
constexpr uint32_t kAlice = 10;
constexpr uint32_t kBob = 20;
constexpr uint32_t kOperator = 30;
// Block timestamp. A transaction's valid_until must be strictly after it, so valid transactions
// use kTimestamp + 1.
constexpr uint32_t kTimestamp = 1000;

// Alice and Bob with keys, the operator without; Alice holds 10^6 of token 0 and 10^7 of token 2, Bob 5 of
// token 2.
struct Accounts : ::testing::Test {
    const ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    // Fixed secret scalars give the same public keys on every run.
    const EdDSASigner alice{params, rollup_model::ScalarT(1234567)};
    const EdDSASigner bob{params, rollup_model::ScalarT(7654321)};
    // Every BlockBuilder in these tests is built on this state, and the tests read the builder's
    // effects straight back from it.
    rollup_model::RollupState state;

    Accounts() {
        state.update_balance(kAlice, 0, F(1000000));
        state.update_balance(kAlice, 2, F(10000000));
        // An account leaf is {address, public key x, public key y, nonce}. Alice starts at nonce
        // 41, so her first signed transaction is seen to raise it to 42.
        state.update_account(kAlice, {F(111), alice.public_key().x, alice.public_key().y, F(41)});
        state.update_balance(kBob, 2, F(5));
        state.update_account(kBob, {F(222), bob.public_key().x, bob.public_key().y, F(0)});
        // The operator's key is (0, 0) and its nonce is 7, which finish() raises to 8.
        state.update_account(kOperator, {F(333), F(0), F(0), F(7)});
    }

    // Builds a transfer from Alice that copies the recipient's current address from the state, so
    // the owner check passes. Setting max_fee equal to fee passes the fee limit unless a case
    // lowers max_fee, and valid_until is the earliest value the block accepts.
    pelm::Transfer transfer(uint32_t to, long token, long amount, long fee_token, long fee) const {
        pelm::Transfer t;
        t.account_id = F(kAlice);
        t.to_account_id = F(to);
        t.to_address = state.account(to).address;
        t.token_id = F(token);
        t.amount = F(amount);
        t.fee_token_id = F(fee_token);
        t.fee = F(fee);
        t.max_fee = F(fee);
        t.valid_until = F(kTimestamp + 1);
        return t;
    }
};

TEST_F(Accounts, TransferMovesTheDecodedAmountToTheRecipientsLeafOfTheToken) {
    BlockBuilder builder(state, kOperator, kTimestamp);
    // 524288 has the Float24 value 524280, 2048 the Float16 value 2040.
    builder.transfer(transfer(kBob, 2, 524288, 0, 2048), &alice);
    // The decoded 524280, not the raw 524288, leaves Alice's token 2 leaf and is added to Bob's 5.
    EXPECT_EQ(state.balance(kAlice, 2), F(10000000 - 524280));
    EXPECT_EQ(state.balance(kBob, 2), F(5 + 524280));
    // The fee is charged in token 0, so Bob's token 0 leaf stays empty while the decoded fee 2040
    // moves from Alice's token 0 leaf to the operator's.
    EXPECT_EQ(state.balance(kBob, 0), F(0));
    EXPECT_EQ(state.balance(kAlice, 0), F(1000000 - 2040));
    EXPECT_EQ(state.balance(kOperator, 0), F(2040));
    // Each signed transaction raises the sender's nonce by one, from 41 to 42. The recipient's
    // address stays as it was.
    EXPECT_EQ(state.account(kAlice).nonce, F(42));
    EXPECT_EQ(state.account(kBob).address, F(222));

    // To herself in one token: only the fee leaves, and both of her leaves are the same one.
    builder.transfer(transfer(kAlice, 0, 1000, 0, 10), &alice);
    // The 1000 leaves her token 0 leaf and comes back to it, so only the fee is gone: 1000000 −
    // 2040 − 10. Her nonce reaches 43.
    EXPECT_EQ(state.balance(kAlice, 0), F(1000000 - 2040 - 10));
    EXPECT_EQ(state.account(kAlice).nonce, F(43));

    const rollup_model::BuiltBlock block = builder.finish();
    // finish() has applied the operator's nonce update: 7 becomes 8.
    EXPECT_EQ(state.account(kOperator).nonce, F(8));
    const nlohmann::json& first = block.witness["tx_witness"][0]["witness"];
    // Slot 0 records which token leaf each balance update touched: token 2 for the sender and
    // recipient, and fee token 0 for the fee and the operator.
    EXPECT_EQ(first["balance_update_from"]["token_id"], 2);
    EXPECT_EQ(first["balance_update_fee_from"]["token_id"], 0);
    EXPECT_EQ(first["balance_update_to"]["token_id"], 2);
    EXPECT_EQ(first["balance_update_operator"]["token_id"], 0);
    EXPECT_EQ(first["num_conditional_transaction_after"], 0);
    EXPECT_TRUE(first["signature_from"].is_object());
    // The witness must read back through readBlock with both slots and must end at the state's
    // current root.
    const pelm::Block read = pelm::readBlock(block.witness);
    ASSERT_EQ(read.transactions.size(), 2u);
    EXPECT_EQ(read.transactions[1].type, pelm::TransactionType::Transfer);
    EXPECT_EQ(read.merkle_root_after, state.root());
    // Public data is a 76-byte header plus 68 bytes per slot: 76 + 2 × 68 = 212.
    EXPECT_EQ(block.public_data.size(), 76u + 2 * 68u);
}

TEST_F(Accounts, EveryOtherTypeChangesWhatItsCircuitChanges) {
    BlockBuilder builder(state, kOperator, kTimestamp);
    // A cond_type 1 withdrawal must take the whole balance, here all 10000000 of token 2. It goes
    // in without a signer.
    pelm::Withdrawal all;
    all.account_id = F(kAlice);
    all.token_id = F(2);
    all.amount = F(10000000);
    all.fee_token_id = F(0);
    all.fee = F(5);
    all.max_fee = F(5);
    all.valid_until = F(kTimestamp + 1);
    all.cond_type = F(1);
    builder.withdraw(all, nullptr);
    EXPECT_EQ(state.balance(kAlice, 2), F(0));
    EXPECT_EQ(state.balance(kOperator, 0), F(5));
    EXPECT_EQ(state.account(kAlice).nonce, F(41)) << "conditional type 1 keeps the nonce";

    // A fresh signer whose key replaces Alice's through the public key update below.
    const EdDSASigner next(params, rollup_model::ScalarT(99));
    pelm::PubkeyUpdate update;
    update.address = F(111);
    update.account_id = F(kAlice);
    update.public_key_x = next.public_key().x;
    update.public_key_y = next.public_key().y;
    update.fee_token_id = F(0);
    update.fee = F(1);
    update.max_fee = F(1);
    update.valid_until = F(kTimestamp + 1);
    // Signed with Alice's current key. It charges fee 1 in token 0 and raises her nonce to 42.
    builder.pubkey_update(update, &alice);
    EXPECT_EQ(state.account(kAlice).public_key_x, next.public_key().x);
    EXPECT_EQ(state.account(kAlice).nonce, F(42));
    // Token 0 has paid the withdrawal's fee of 5 and this update's fee of 1.
    EXPECT_EQ(state.balance(kAlice, 0), F(1000000 - 5 - 1));
    // Only the new key signs from now on.
    EXPECT_THROW(builder.transfer(transfer(kBob, 0, 1, 0, 0), &alice), std::invalid_argument);
    // A transfer of amount 0 with fee 0 is accepted once the new key signs it.
    builder.transfer(transfer(kBob, 0, 1, 0, 0), &next);

    // Account 40 never existed in the fixture. The deposit gives it address 444 and 77 of token 3.
    pelm::Deposit deposit;
    deposit.to_address = F(444);
    deposit.account_id = F(40);
    deposit.token_id = F(3);
    deposit.amount = F(77);
    builder.deposit(deposit);
    EXPECT_EQ(state.account(40).address, F(444));
    EXPECT_EQ(state.balance(40, 3), F(77));

    const FieldT root = state.root();
    builder.noop();
    EXPECT_EQ(state.root(), root) << "a no-op changes nothing";

    const rollup_model::BuiltBlock block = builder.finish();
    const nlohmann::json& slots = block.witness["tx_witness"];
    // The unsigned conditional withdrawal in slot 0 carries no signature object.
    EXPECT_EQ(slots[0]["witness"]["signature_from"], nullptr);
    EXPECT_EQ(slots[1]["witness"]["balance_update_from"]["token_id"], 0) << "the fee token's leaf";
    EXPECT_EQ(slots[3]["witness"]["balance_update_to"]["token_id"], 3) << "account 1's leaf of the token";
    EXPECT_EQ(slots[3]["witness"]["account_update_to"]["account_id"], 1);
    EXPECT_EQ(slots[4]["witness"]["num_conditional_transaction_after"], 2);
    // A no-op slot is written with its tx_type but without a tx object.
    EXPECT_FALSE(slots[4].contains("tx"));
    EXPECT_EQ(slots[4]["tx_type"], "Noop");
    EXPECT_EQ(pelm::readBlock(block.witness).transactions.size(), 5u);
}

TEST_F(Accounts, TransactionsTheCircuitRejectsLeaveEverythingUnchanged) {
    // A signer whose key no account holds.
    const EdDSASigner stranger(params, rollup_model::ScalarT(5));
    struct Bad {
        const char* message;
        std::function<void(BlockBuilder&)> add;
    };
    // Each case built by with() edits a transfer of 1000 of token 2 with fee 10, which is
    // otherwise accepted, before adding it, so the case differs from a valid transfer in that one
    // respect only.
    const auto with = [&](std::function<void(pelm::Transfer&)> change) {
        return [this, change](BlockBuilder& builder) {
            pelm::Transfer t = transfer(kBob, 2, 1000, 0, 10);
            change(t);
            builder.transfer(t, &alice);
        };
    };
    // Each case pairs the exact invalid_argument text expected with a call that should be refused.
    const std::vector<Bad> cases{
        {"the sender's balance 10000000 is below 10000100",
         with([](pelm::Transfer& t) { t.amount = F(10000100); })},
        {"the sender's fee balance 10 is below 20", with([](pelm::Transfer& t) {
             // Amount and fee share Alice's token 0 leaf of 1000000. After the 999990 leaves, 10
             // remains for a fee of 20.
             t.token_id = F(0);
             t.amount = F(999995);  // 999990 as a float, and 20 more in fees
             t.fee = F(20);
             t.max_fee = F(20);
         })},
        {"fee 10 is above max_fee 9", with([](pelm::Transfer& t) { t.max_fee = F(9); })},
        {"valid_until 1000 is not after the block timestamp 1000",
         with([](pelm::Transfer& t) { t.valid_until = F(kTimestamp); })},
        {"a transfer's to_address must not be 0", with([](pelm::Transfer& t) { t.to_address = F(0); })},
        {"the recipient's owner 222 is neither 0 nor 999",
         with([](pelm::Transfer& t) { t.to_address = F(999); })},
        {"account_id must not be 0", with([](pelm::Transfer& t) { t.account_id = F(0); })},
        {"token_id 65536 does not fit 16 bits", with([](pelm::Transfer& t) { t.token_id = F(1L << 16); })},
        {"a transaction of cond_type 0 needs the sender's signer",
         [this](BlockBuilder& b) { b.transfer(transfer(kBob, 2, 1, 0, 0), nullptr); }},
        {"the signer's key is not the sender's current key",
         [&](BlockBuilder& b) { b.transfer(transfer(kBob, 2, 1, 0, 0), &stranger); }},
        {"a withdrawal of cond_type 1 takes the whole balance",
         [this](BlockBuilder& b) {
             pelm::Withdrawal w;
             w.account_id = F(kAlice);
             // 999999 is not the whole balance of the withdrawal's token, so the cond_type 1 rule
             // refuses it.
             w.amount = F(999999);
             w.valid_until = F(kTimestamp + 1);
             w.cond_type = F(1);
             b.withdraw(w, nullptr);
         }},
        {"a withdrawal of cond_type 2 takes nothing",
         [this](BlockBuilder& b) {
             pelm::Withdrawal w;
             w.account_id = F(kAlice);
             // A cond_type 2 withdrawal must move nothing, so amount 1 is refused.
             w.amount = F(1);
             w.valid_until = F(kTimestamp + 1);
             w.cond_type = F(2);
             b.withdraw(w, nullptr);
         }},
        {"the account's owner 222 is neither 0 nor 111",
         [](BlockBuilder& b) {
             // Bob's leaf holds address 222, so a deposit naming 111 is refused.
             pelm::Deposit d;
             d.account_id = F(kBob);
             d.to_address = F(111);
             b.deposit(d);
         }},
        {"the sender's balance 79228162514264337593543950336 would reach 2^96",
         [](BlockBuilder& b) {
             // 2^96 − 5 added to Bob's 5 gives exactly 2^96, one past what a balance may hold.
             pelm::Deposit d;
             d.account_id = F(kBob);
             d.to_address = F(222);
             d.token_id = F(2);                                                     // Bob holds 5
             d.amount = FieldT(libff::bigint<4>("79228162514264337593543950331"));  // 2^96 - 5
             b.deposit(d);
         }},
        {"the new public key is neither a curve point nor (0, 0)",
         [this](BlockBuilder& b) {
             // (1, 1) is neither on the curve nor the empty key. cond_type 1 lets the update go in
             // unsigned, so the key check is the one that refuses it.
             pelm::PubkeyUpdate u;
             u.address = F(111);
             u.account_id = F(kAlice);
             u.public_key_x = F(1);
             u.public_key_y = F(1);
             u.valid_until = F(kTimestamp + 1);
             u.cond_type = F(1);
             b.pubkey_update(u, nullptr);
         }},
    };
    // One builder takes every case in turn. A refused case that left state changed or a slot
    // half-added would show up in the checks after it.
    const FieldT root = state.root();
    BlockBuilder builder(state, kOperator, kTimestamp);
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.message);
        try {
            bad.add(builder);
            // Reached only when add() returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), bad.message);
        }
        // After each refusal the root, Alice's token 2 balance and the slot count are all as they
        // were before the loop.
        EXPECT_EQ(state.root(), root);
        EXPECT_EQ(state.balance(kAlice, 2), F(10000000));
        EXPECT_EQ(builder.size(), 0u);
    }
    // After every refusal the builder still takes a valid transfer into its first slot.
    builder.transfer(transfer(kBob, 2, 1000, 0, 10), &alice);
    EXPECT_EQ(builder.size(), 1u);
}

TEST_F(Accounts, ABlockHasSlotsAndIsFinishedOnce) {
    // A timestamp of UINT32_MAX is refused when the builder is constructed.
    EXPECT_THROW(BlockBuilder(state, kOperator, UINT32_MAX), std::invalid_argument);
    BlockBuilder builder(state, kOperator, kTimestamp);
    // finish() on a builder with no slots is a logic_error.
    EXPECT_THROW(builder.finish(), std::logic_error);
    builder.noop();
    builder.finish();
    // Once finished, the builder refuses both another finish() and any new slot.
    EXPECT_THROW(builder.finish(), std::logic_error);
    EXPECT_THROW(builder.noop(), std::logic_error);
}

}  // namespace
