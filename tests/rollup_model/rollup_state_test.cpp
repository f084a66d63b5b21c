/*
 * Checks the native rollup state model: an account tree whose leaves each carry a balance-tree
 * root. The model is compared with golden values and with the update records that the circuit's
 * witness reader consumes. Each step applies balance updates and then an account update. The test
 * checks every record's ids, proof lengths, before and after roots, and old leaf values against
 * the state just before that change. The JSON tests write these records and read them back through
 * the block witness reader, including the signed 64-bit range for integers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "circuit/utils/witness_reader.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tools/rollup_model/rollup_state.hpp"
#include "tools/rollup_model/witness_json.hpp"

namespace {

using rollup_model::FieldT;
using rollup_model::RollupState;

// Parses decimal text into a 256-bit integer and converts it to a field element.
FieldT dec(const char* text) {
    return FieldT(libff::bigint<4>(text));
}

// Golden values: tools/gen_rollup_model_cases.py.
TEST(RollupState, UnusedLeavesFollowTheConvention) {
    EXPECT_EQ(rollup_model::unused_balance_leaf(),
              dec("18298609842015643040044099129089617646726077709878673957695062439183530196057"));
    EXPECT_EQ(rollup_model::unused_balances_root(),
              dec("13496785274171722928360638019535868563211704488062706656978266347098011881961"));
    EXPECT_EQ(rollup_model::unused_account_leaf(),
              dec("10805062444977816761202552551539618020660092939757884560588774072676499198305"));
    // A fresh state has no accounts set, so any index reads as the unused leaf: address 0, nonce
    // 0, the unused balances root, and zero balances.
    const RollupState state;
    EXPECT_EQ(state.root(),
              dec("8970047154217416032347157511230366546440369755698556542035284701282601496720"));
    const pelm::AccountLeaf unused = state.account(12345);
    EXPECT_EQ(unused.address, FieldT::zero());
    EXPECT_EQ(unused.nonce, FieldT::zero());
    EXPECT_EQ(unused.balance_root, rollup_model::unused_balances_root());
    EXPECT_EQ(state.balance(12345, 6), FieldT::zero());
}

TEST(RollupState, BalanceAndAccountUpdatesAgainstTheIndependentModel) {
    // One step on one account: the balances to set, then the account values. Judging by the JSON
    // test's before fields, these are address, public key x and y, and nonce. The three golden
    // values follow.
    struct Step {
        uint32_t account;
        std::vector<std::pair<uint16_t, long>> balances;
        rollup_model::AccountValues values;
        const char* balances_root;
        const char* account_leaf;
        const char* root;
    };
    // Step 2 uses the highest account and token indices. Step 3 sets no balances, so its balances
    // root is the unused one. Step 4 returns to account 5, zeroes token 3 and raises the nonce to
    // 2, so state from step 1 must carry over.
    const Step steps[] = {
        {5,
         {{0, 1000}, {3, 77}},
         {FieldT(123), FieldT(11), FieldT(12), FieldT(1)},
         "899258899494127487019627605847934786580235086675025003604735682281317529918",
         "2905474051912283775622065773787531843890947525201167027892723660864268591146",
         "1639939730538030122710459345557719252822138351895962930755847404881021259278"},
        {UINT32_MAX,
         {{65535, 5}},
         {FieldT(9), FieldT(1), FieldT(2), FieldT(0)},
         "14013916338257626935672461636855542774109556455795320631731102426907331410249",
         "21786688073368425131287349573555346911544540489655912935576337445263194615638",
         "7916323400645647433676697368986189498650818752373585063078127231114020285345"},
        {6,
         {},
         {FieldT(42), FieldT(0), FieldT(0), FieldT(7)},
         "13496785274171722928360638019535868563211704488062706656978266347098011881961",
         "13042463991195404016206196792371126299087454590179696766420601574636038817905",
         "2424824908227174518909683419209558651284279126804812271656892236865042438069"},
        {5,
         {{3, 0}},
         {FieldT(123), FieldT(11), FieldT(12), FieldT(2)},
         "18162382742998575901076827666346939745665731782342933799127091260601844714120",
         "7549018201988044677758076554845768229912635514308135379809201618286527222693",
         "17679366741612731452821700238925949979986423239666092538349158425578100454073"},
    };
    RollupState state;
    for (const Step& step : steps) {
        // Taken before any change in this step, so the account record's before fields and root can
        // be compared against them.
        const pelm::AccountLeaf leafBefore = state.account(step.account);
        const FieldT rootBefore = state.root();
        for (const auto& [token, balance] : step.balances) {
            const FieldT previous = state.balance(step.account, token);
            const FieldT balancesBefore = state.balances_root(step.account);
            const pelm::BalanceUpdate update = state.update_balance(step.account, token, FieldT(balance));
            EXPECT_EQ(update.token_id, FieldT(token));
            // 24 = 3 siblings × 8 levels: token ids run up to 65535 = 4^8 − 1.
            EXPECT_EQ(update.proof.data.size(), 24u);
            // Each balance update chains: its root_before is the balances root just before the
            // call, and its root_after is the root just after it.
            EXPECT_EQ(update.root_before, balancesBefore);
            EXPECT_EQ(update.root_after, state.balances_root(step.account));
            EXPECT_EQ(update.before.balance, previous);
            EXPECT_EQ(update.after.balance, FieldT(balance));
            EXPECT_EQ(state.balance(step.account, token), FieldT(balance));
        }
        // Balance updates alone leave the account tree as it was.
        EXPECT_EQ(state.root(), rootBefore);
        EXPECT_EQ(state.balances_root(step.account), dec(step.balances_root));

        // Only after this call must the account tree reach the step's golden root.
        const pelm::AccountUpdate update = state.update_account(step.account, step.values);
        EXPECT_EQ(update.account_id, FieldT(static_cast<long>(step.account)));
        // 48 = 3 siblings × 16 levels, covering account ids up to UINT32_MAX.
        EXPECT_EQ(update.proof.data.size(), 48u);
        EXPECT_EQ(update.root_before, rootBefore);
        EXPECT_EQ(update.root_after, dec(step.root));
        EXPECT_EQ(update.account_before.address, leafBefore.address);
        EXPECT_EQ(update.account_before.nonce, leafBefore.nonce);
        // The old leaf carries the balances root from before this step's balance updates, not the
        // updated one.
        EXPECT_EQ(update.account_before.balance_root, leafBefore.balance_root);
        // account_leaf hashes the stored leaf, which must match the independent model's leaf for
        // this step.
        EXPECT_EQ(rollup_model::account_leaf(state.account(step.account)), dec(step.account_leaf));
        EXPECT_EQ(state.root(), dec(step.root));
    }
}

void expectSameProof(const pelm::Proof& a, const pelm::Proof& b) {
    EXPECT_EQ(a.data, b.data);
}

// What the generator writes is what the block witness reader reads.
TEST(WitnessJson, UpdatesReadBackAsWritten) {
    RollupState state;
    // Setting −1 first makes the next update's before balance r − 1, which the JSON must carry as
    // a negative number.
    state.update_balance(UINT32_MAX, 65535, FieldT(-1));
    const pelm::BalanceUpdate balance = state.update_balance(UINT32_MAX, 65535, FieldT(31));
    const pelm::BalanceUpdate read_balance =
        rollup_model::balance_update_json(balance).get<pelm::BalanceUpdate>();
    EXPECT_EQ(read_balance.token_id, balance.token_id);
    expectSameProof(read_balance.proof, balance.proof);
    EXPECT_EQ(read_balance.root_before, balance.root_before);
    EXPECT_EQ(read_balance.root_after, balance.root_after);
    EXPECT_EQ(read_balance.before.balance, -FieldT(1));
    EXPECT_EQ(read_balance.after.balance, FieldT(31));

    // Negative values in these before fields exercise negative JSON integers for the account
    // record as well.
    state.update_account(UINT32_MAX, {FieldT(7), FieldT(8), -FieldT(9), -FieldT(1)});
    const pelm::AccountUpdate account =
        state.update_account(UINT32_MAX, {FieldT(1), FieldT(2), FieldT(3), FieldT(4)});
    const nlohmann::json written = rollup_model::account_update_json(account);
    // The largest account id is written as a plain JSON integer.
    EXPECT_EQ(written["account_id"], 4294967295);
    EXPECT_EQ(written["account_before"]["nonce"], -1);
    const pelm::AccountUpdate read_account = written.get<pelm::AccountUpdate>();
    EXPECT_EQ(read_account.account_id, account.account_id);
    expectSameProof(read_account.proof, account.proof);
    EXPECT_EQ(read_account.root_before, account.root_before);
    EXPECT_EQ(read_account.root_after, account.root_after);
    EXPECT_EQ(read_account.account_before.address, FieldT(7));
    EXPECT_EQ(read_account.account_before.public_key_x, FieldT(8));
    EXPECT_EQ(read_account.account_before.public_key_y, -FieldT(9));
    EXPECT_EQ(read_account.account_before.nonce, -FieldT(1));
    EXPECT_EQ(read_account.account_before.balance_root, account.account_before.balance_root);
}

// JSON integers hold what the reader reads as a signed 64-bit number: x below 2^63, or r - x with
// x up to 2^63.
TEST(WitnessJson, NumbersAreSigned64BitOrRefused) {
    const FieldT twoTo63 = dec("9223372036854775808");
    struct Case {
        FieldT nonce;
        nlohmann::json written;
    };
    // Boundary cases: 2^63 − 1 is written as the int64 maximum, r − 2^63 as the int64 minimum, and
    // r − 1 as −1.
    const Case cases[] = {
        {FieldT::zero(), 0},
        {twoTo63 - FieldT::one(), std::numeric_limits<int64_t>::max()},
        {-twoTo63, std::numeric_limits<int64_t>::min()},
        {-FieldT::one(), -1},
    };
    pelm::AccountUpdate update;
    // Only the nonce varies; the proof is filled with accountProofSiblings zeros, so the record
    // has a proof of full length.
    update.proof.data.assign(pelm::accountProofSiblings, FieldT::zero());
    for (const Case& c : cases) {
        update.account_before.nonce = c.nonce;
        const nlohmann::json written = rollup_model::account_update_json(update);
        EXPECT_EQ(written["account_before"]["nonce"], c.written);
        EXPECT_EQ(written.get<pelm::AccountUpdate>().account_before.nonce, c.nonce);
    }
    // 2^63 lies one above the largest value that can be written and r − 2^63 − 1 one below the
    // smallest, so the writer throws for both.
    for (const FieldT& wide : {twoTo63, -twoTo63 - FieldT::one()}) {
        update.account_before.nonce = wide;
        EXPECT_THROW(rollup_model::account_update_json(update), std::invalid_argument);
    }
}

}  // namespace
