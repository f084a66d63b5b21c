/*
 * Checks random_block by reading its witness back with readBlock and verifying it on its own
 * terms. Merkle proofs must chain every root from the block's root before to its root after.
 * Balances may change only by deposits and withdrawals, every transaction kind must appear, and
 * the seed alone must fix the block. Its public data and public input must also match golden
 * values from a separate model.
 */
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "circuit/utils/field_report.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "kestro/utils/string.hpp"
#include "tests/block_witness/field_printing.hpp"
#include "tests/block_witness/golden_block.hpp"
#include "tools/rollup_model/public_data.hpp"
#include "tools/rollup_model/quaternary_tree.hpp"
#include "tools/rollup_model/random_block.hpp"
#include "tools/rollup_model/rollup_state.hpp"

namespace {

using rollup_model::FieldT;

// Turns a token or account id field into the leaf index that root_from_proof takes.
uint64_t index_of(const FieldT& id) {
    return id.as_bigint().as_ulong();
}

// Each record proves its leaf before under its root before and, for balances, its leaf after under its
// root after; every balance tree is the one its account leaf holds; the accounts root runs from the root
// before the block through every slot's account updates and the operator's nonce update to the root after.
void expectChained(const pelm::Block& block) {
    // Checks one balance update against the balance root it must start from. The same proof path
    // has to give both the old leaf's root and the new leaf's root, and the new root is returned
    // so the next update can chain from it.
    const auto balance = [](const pelm::BalanceUpdate& u, const FieldT& root) {
        EXPECT_EQ(u.root_before, root);
        const uint64_t token = index_of(u.token_id);
        EXPECT_EQ(
            rollup_model::root_from_proof(rollup_model::balance_leaf(u.before.balance), token, u.proof.data),
            u.root_before);
        EXPECT_EQ(
            rollup_model::root_from_proof(rollup_model::balance_leaf(u.after.balance), token, u.proof.data),
            u.root_after);
        return u.root_after;
    };
    // Only account_before is proved against the root. root_after is taken as given and becomes the
    // root that the next account update must start from.
    const auto account = [](const pelm::AccountUpdate& u, const FieldT& root) {
        EXPECT_EQ(u.root_before, root);
        EXPECT_EQ(rollup_model::root_from_proof(rollup_model::account_leaf(u.account_before),
                                                index_of(u.account_id), u.proof.data),
                  u.root_before);
        return u.root_after;
    };
    FieldT accounts = block.merkle_root_before;
    for (const pelm::UniversalTransaction& tx : block.transactions) {
        const pelm::Witness& w = tx.witness;
        // The fee update starts from the root the sender's update left. When token and fee token
        // match, both updates touch the same tree one after the other.
        const FieldT sender =
            balance(w.balance_update_from, w.account_update_from.account_before.balance_root);
        EXPECT_EQ(w.balance_update_fee_from.root_before, sender);
        balance(w.balance_update_fee_from, sender);
        // Within each slot the accounts root chains through the sender, then the recipient, then
        // the operator.
        accounts = account(w.account_update_from, accounts);
        balance(w.balance_update_to, w.account_update_to.account_before.balance_root);
        accounts = account(w.account_update_to, accounts);
        balance(w.balance_update_operator, w.account_update_operator.account_before.balance_root);
        EXPECT_EQ(w.account_update_operator.account_id, block.operator_account_id);
        accounts = account(w.account_update_operator, accounts);
    }
    const pelm::AccountUpdate& last = block.account_update_operator;
    EXPECT_EQ(last.account_id, block.operator_account_id);
    account(last, accounts);
    // The block's final operator update raises the nonce by one. Rebuilding that leaf on the same
    // proof path must give the block's root after.
    pelm::AccountLeaf after = last.account_before;
    after.nonce += FieldT::one();
    EXPECT_EQ(rollup_model::root_from_proof(rollup_model::account_leaf(after), index_of(last.account_id),
                                            last.proof.data),
              block.merkle_root_after);
    EXPECT_EQ(last.root_after, block.merkle_root_after);
}

TEST(RandomBlock, ReadsBackWithChainedRootsAndThePublicDataOfItsSize) {
    for (const unsigned slots : {1u, 2u, 8u}) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        const rollup_model::BuiltBlock built = rollup_model::random_block(slots, 7 + slots);
        const pelm::Block block = pelm::readBlock(built.witness);
        ASSERT_EQ(block.transactions.size(), slots);
        expectChained(block);
        // 76 header bytes plus 68 per slot. The hex text has two characters per byte.
        EXPECT_EQ(built.public_data.size(), 76u + 68u * slots);
        EXPECT_EQ(kestro::string::to_hex(built.public_data).size(), 2 * (76u + 68u * slots));
        EXPECT_EQ(built.public_input, rollup_model::public_input(built.public_data));
        const FieldT count = block.transactions.back().witness.num_conditional_transaction_after;
        // Byte 71 of the header must equal the conditional count of the last slot.
        EXPECT_EQ(built.public_data[71], index_of(count)) << "the header's conditional count";
    }
}

TEST(RandomBlock, BalancesChangeOnlyByDepositsAndWithdrawals) {
    for (const uint64_t seed : {1u, 2u, 3u}) {
        const pelm::Block block = pelm::readBlock(rollup_model::random_block(8, seed).witness);
        std::map<uint64_t, FieldT> moved;  // by token: the sum of every balance change
        std::map<uint64_t, FieldT> expected;
        for (const pelm::UniversalTransaction& tx : block.transactions) {
            const pelm::Witness& w = tx.witness;
            for (const pelm::BalanceUpdate* u : {&w.balance_update_from, &w.balance_update_fee_from,
                                                 &w.balance_update_to, &w.balance_update_operator}) {
                // Sums after − before over all four balance leaves of every slot. Amounts and fees
                // that move between leaves cancel out per token.
                moved[index_of(u->token_id)] += u->after.balance - u->before.balance;
            }
            if (tx.type == pelm::TransactionType::Deposit) {
                expected[index_of(tx.deposit.token_id)] += tx.deposit.amount;
            }
            if (tx.type == pelm::TransactionType::Withdraw) {
                // Field subtraction wraps modulo the field order, but both sides wrap the same
                // way, so the equality stays exact.
                expected[index_of(tx.withdrawal.token_id)] -= tx.withdrawal.amount;
            }
        }
        for (const auto& [token, sum] : moved) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", token " + std::to_string(token));
            EXPECT_EQ(sum, expected[token]);
        }
    }
}

TEST(RandomBlock, HoldsEveryKindOfTransaction) {
    const pelm::Block block = pelm::readBlock(rollup_model::random_block(8, 11).witness);
    std::set<pelm::TransactionType> types;
    bool sameFeeToken = false;
    bool otherFeeToken = false;
    for (const pelm::UniversalTransaction& tx : block.transactions) {
        types.insert(tx.type);
        if (tx.type == pelm::TransactionType::Transfer) {
            (tx.transfer.token_id == tx.transfer.fee_token_id ? sameFeeToken : otherFeeToken) = true;
        }
    }
    // Five distinct types, the no-op included.
    EXPECT_EQ(types.size(), 5u);
    EXPECT_TRUE(sameFeeToken);
    EXPECT_TRUE(otherFeeToken);
    EXPECT_EQ(block.transactions.back().type, pelm::TransactionType::Noop) << "no-ops pad the block";
}

TEST(RandomBlock, TheSeedFixesTheBlock) {
    const rollup_model::BuiltBlock first = rollup_model::random_block(3, 42);
    const rollup_model::BuiltBlock again = rollup_model::random_block(3, 42);
    EXPECT_EQ(first.witness.dump(), again.witness.dump());
    EXPECT_EQ(first.public_data, again.public_data);
    const rollup_model::BuiltBlock other = rollup_model::random_block(3, 43);
    // A different seed gives a different starting root and different public data.
    EXPECT_NE(first.witness["merkle_root_before"], other.witness["merkle_root_before"]);
    EXPECT_NE(first.public_data, other.public_data);
    // A block of zero slots is refused.
    EXPECT_THROW(rollup_model::random_block(0, 42), std::invalid_argument);
}

// A block of every type of transaction and a no-op, checked and laid out independently.
TEST(RandomBlock, PublicDataAndInputAgainstTheIndependentModel) {
    using namespace block_witness_test;
    // Golden slot count, seed and expected outputs come from block_witness_test.
    const rollup_model::BuiltBlock block = rollup_model::random_block(kGoldenSlots, kGoldenSeed);
    EXPECT_EQ(kestro::string::to_hex(block.public_data), kGoldenPublicData);
    EXPECT_EQ(pelm::decimalText(block.public_input), kGoldenPublicInput);
}

}  // namespace
