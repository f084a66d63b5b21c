/*
 * Checks the account-tree update gadget against the rollup model. The tree has 16 levels and a
 * 32-bit address, two bits per level, so a proof holds 48 siblings, three per level. Each test
 * builds the gadget on a Board, which hands out variables from board.next() in a fixed order: two
 * width-6 leaf hashes, the siblings, then two paths of 16 levels. Constraints are generated at
 * construction; the witness comes later, from the record that RollupState::update_account returns.
 * Chained updates pass each gadget's result() to the next one as its root before. Failure tests
 * check which check or constraint breaks and what gets printed.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "circuit/gadgets/account_gadget.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/merkle/merkle_test_support.hpp"
#include "tools/rollup_model/rollup_state.hpp"

namespace {

using namespace merkle_test;
using rollup_model::AccountValues;

// Neither copying nor moving compiles, which is why the helper holds the gadget through a
// unique_ptr and tests keep updates in vectors of pointers.
static_assert(!std::is_copy_constructible_v<pelm::UpdateAccountGadget> &&
              !std::is_move_constructible_v<pelm::UpdateAccountGadget>);

// Index of the constraint that ties the first path's computed root to the root before: 2 × 265 +
// 16 × 255 = 4610.
constexpr size_t accountRootEquality = rootEquality(width6Variables, 16);

// One account update as a slot builds it: the leaf before from the record, the values after as
// variables of their own but for the balances root, which is given (a balance update's root after).
struct AccountUpdateUnderTest {
    // Allocated before the gadget, so its variables come ahead of the gadget's, and its witness
    // must be written before the gadget's.
    pelm::AccountGadget before;
    // Owner, keys and nonce are fresh inputs; balancesRoot is the variable the caller passes in.
    pelm::AccountState after;
    VariableArrayT bits;
    std::unique_ptr<pelm::UpdateAccountGadget> gadget;

    // Allocation order follows member order: the leaf before and the 32 address bits, then the
    // four after values, then the gadget. Its constraints are generated here, so only the witness
    // step remains.
    AccountUpdateUnderTest(Board& board, const VariableT& rootBefore, uint32_t account,
                           const VariableT& balancesRootAfter)
        : before(board.pb, ""), bits(addressBits(board, account, 32)) {
        // The zeros are placeholders; witness() overwrites them before the gadget reads them.
        const VariableArrayT values = board.inputs({0, 0, 0, 0});
        after = pelm::AccountState{values[0], values[1], values[2], values[3], balancesRootAfter};
        gadget =
            std::make_unique<pelm::UpdateAccountGadget>(board.pb, rootBefore, bits, before.state, after, "");
        gadget->generate_r1cs_constraints();
    }

    // The leaf before and the four after values must hold their values before the gadget's
    // witness, which hashes both leaves from them. The balances root after is whatever the caller
    // already put in its variable.
    void witness(Board& board, const pelm::AccountUpdate& record, const AccountValues& values) {
        before.generate_r1cs_witness(record.account_before);
        board.pb.val(after.owner) = values.owner;
        board.pb.val(after.publicKeyX) = values.public_key_x;
        board.pb.val(after.publicKeyY) = values.public_key_y;
        board.pb.val(after.nonce) = values.nonce;
        gadget->generate_r1cs_witness(record);
    }
};

// Account 5 holds 77 at token 3 and nonce 1; account UINT32_MAX, with every address bit one, sits
// in the last leaf.
rollup_model::RollupState stateWithAccounts() {
    rollup_model::RollupState state;
    state.update_balance(5, 3, F(77));
    state.update_account(5, {F(123), F(11), F(12), F(1)});
    state.update_account(UINT32_MAX, {F(9), F(1), F(2), F(0)});
    return state;
}

// A slot's sender: a balance update of the account's balance tree, then the account update that carries
// its root after and a new nonce.
TEST(UpdateAccountGadget, ABalanceAndAccountUpdateReachTheModelRootWithTheExactLayout) {
    rollup_model::RollupState state = stateWithAccounts();
    const pelm::BalanceUpdate balanceRecord = state.update_balance(5, 3, F(70));
    const AccountValues values{F(123), F(11), F(12), F(2)};
    const pelm::AccountUpdate record = state.update_account(5, values);
    // The model's account leaf still carries the balances root from before update_balance. It is
    // the account update that moves it to the balance update's root after.
    EXPECT_EQ(record.account_before.balance_root, balanceRecord.root_before);

    Board board;
    pelm::AccountGadget before(board.pb, "");
    pelm::BalanceGadget balanceBefore(board.pb, "");
    pelm::BalanceGadget balanceAfter(board.pb, "");
    const VariableArrayT tokenBits = addressBits(board, 3, 16);
    // The balance tree's root before is the account leaf before's own balancesRoot variable, which
    // ties the two updates together.
    pelm::UpdateBalanceGadget balanceUpdate(board.pb, before.state.balancesRoot, tokenBits,
                                            balanceBefore.state, balanceAfter.state, "");
    const VariableT rootBefore = board.input(record.root_before);
    const VariableArrayT accountBits = addressBits(board, 5, 32);
    const VariableArrayT afterValues = board.inputs({0, 0, 0, 0});
    const pelm::AccountState after{afterValues[0], afterValues[1], afterValues[2], afterValues[3],
                                   balanceUpdate.result()};
    // Every variable the gadget allocates lies from this index on.
    const uint32_t first = board.next();
    pelm::UpdateAccountGadget gadget(board.pb, rootBefore, accountBits, before.state, after, "");
    // 2 × 265 for the leaf hashes, plus 48 siblings, plus 2 × 16 × 255 for the two paths, gives
    // 8738.
    EXPECT_EQ(board.next() - first, 8738u);
    EXPECT_EQ(gadget.leafBefore.first_var, first);
    EXPECT_EQ(gadget.leafAfter.first_var, first + width6Variables);
    EXPECT_EQ(gadget.proof.size(), 48u);
    // The siblings follow straight after both leaf hashes.
    EXPECT_EQ(gadget.proof[0].index, first + 2 * width6Variables);
    // The first path starts after the siblings; the second starts 16 levels of 255 variables
    // later.
    const uint32_t paths = first + 2 * width6Variables + 48;
    EXPECT_EQ(gadget.proofVerifierBefore.m_selectors[0].bitOr.result().index, paths);
    EXPECT_EQ(gadget.rootCalculatorAfter.m_selectors[0].bitOr.result().index, paths + 16 * levelVariables);
    // The leaf after hashes the balance update's result variable itself, with no copy in between.
    EXPECT_EQ(gadget.leafAfter.inputs.back().index, balanceUpdate.result().index);

    // The balance update's constraints are generated before `start`, so only the account gadget's
    // are counted.
    balanceUpdate.generate_r1cs_constraints();
    const size_t start = board.constraints();
    gadget.generate_r1cs_constraints();
    EXPECT_EQ(board.constraints() - start, 8691u);
    // 530 + 16 × 255 = 4610 up to the root equality, one for the equality itself, then 16 × 255
    // for the second path.
    EXPECT_EQ(8691u, rootEquality(width6Variables, 16) + 1 + 16 * levelConstraints);

    // The witness follows the data: account leaf before, both balance leaves, the balance update
    // (whose result is the new balances root), the four after values, and only then the account
    // gadget.
    before.generate_r1cs_witness(record.account_before);
    balanceBefore.generate_r1cs_witness(balanceRecord.before);
    balanceAfter.generate_r1cs_witness(balanceRecord.after);
    balanceUpdate.generate_r1cs_witness(balanceRecord);
    board.pb.val(after.owner) = values.owner;
    board.pb.val(after.publicKeyX) = values.public_key_x;
    board.pb.val(after.publicKeyY) = values.public_key_y;
    board.pb.val(after.nonce) = values.nonce;
    gadget.generate_r1cs_witness(record);
    EXPECT_EQ(board.value(gadget.result()), state.root());
    EXPECT_TRUE(board.satisfied());
}

// Accounts 5 and 6 share every level of their paths, the last account none but the root.
TEST(UpdateAccountGadget, ChainedUpdatesOfLeavesThatSharePathsReachTheModelRoot) {
    rollup_model::RollupState state = stateWithAccounts();
    Board board;
    // The first update starts from the model's root; each later one starts from the previous
    // gadget's result.
    VariableT root = board.input(state.root());
    std::vector<std::unique_ptr<AccountUpdateUnderTest>> updates;
    const std::vector<std::pair<uint32_t, AccountValues>> changes{
        {6, {F(42), F(0), F(0), F(7)}},
        {5, {F(123), F(11), F(12), F(2)}},
        {UINT32_MAX, {F(9), F(3), F(4), F(1)}},
        {6, {F(42), F(0), F(0), F(8)}},
    };
    for (const auto& [account, values] : changes) {
        // No balance update happens here, so each account keeps its current balances root, read
        // from the model.
        const VariableT balancesRoot = board.input(state.balances_root(account));
        updates.push_back(std::make_unique<AccountUpdateUnderTest>(board, root, account, balancesRoot));
        // update_account changes the model before the next iteration, so each record's root before
        // is the previous record's root after. Account 6 starts empty, and its second update takes
        // its nonce from 7 to 8.
        updates.back()->witness(board, state.update_account(account, values), values);
        root = updates.back()->gadget->result();
    }
    EXPECT_EQ(board.value(root), state.root());
    EXPECT_TRUE(board.satisfied());
}

// Members initialise in declaration order: the model update (nonce 1 to 5) yields the record, then
// the board variables, then the update with constraints but no witness. Each test changes the
// record or board before writing the witness.
struct Fixture {
    rollup_model::RollupState state = stateWithAccounts();
    AccountValues values{F(123), F(11), F(12), F(5)};
    pelm::AccountUpdate record = state.update_account(5, values);
    Board board;
    VariableT rootBefore = board.input(record.root_before);
    VariableT balancesRoot = board.input(state.balances_root(5));
    AccountUpdateUnderTest update{board, rootBefore, 5, balancesRoot};
};

TEST(UpdateAccountGadget, ARootBeforeOtherThanTheRecordsFailsFirst) {
    Fixture f;
    // Both the root before variable and the record's root after are off by one. The message names
    // the root before check and nothing goes to stdout, so that check fails before any leaf is
    // printed.
    f.board.pb.val(f.rootBefore) += F(1);
    f.record.root_after += F(1);
    testing::internal::CaptureStdout();
    const std::string report =
        reportOf<std::runtime_error>([&] { f.update.witness(f.board, f.record, f.values); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(report.find("FATAL Validate Failed: [pb.val(proofVerifierBefore.m_expected_root) == "
                          "update.rootBefore]\n\t" +
                          dec(f.record.root_before + F(1)) + " vs. " + dec(f.record.root_before) + ",\n"),
              std::string::npos)
        << report;
}

TEST(UpdateAccountGadget, ARootAfterOtherThanTheComputedOnePrintsBothLeavesAndFails) {
    Fixture f;
    // A changed sibling alters the computed root after but not the root before check, which
    // compares the root variable with the record. The printout shows both leaves, with nonce 1
    // before and 5 after.
    f.record.proof.data[40] += F(1);
    testing::internal::CaptureStdout();
    const std::string report =
        reportOf<std::runtime_error>([&] { f.update.witness(f.board, f.record, f.values); });
    const std::string balances = dec(f.state.balances_root(5));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "rootBefore: \n- owner: 123\n- publicKeyX: 11\n- publicKeyY: 12\n- nonce: 1\n- balancesRoot: " +
                  balances + "\nrootAfter: \n- owner: 123\n- publicKeyX: 11\n- publicKeyY: 12\n- nonce: 5\n" +
                  "- balancesRoot: " + balances + "\n");
    EXPECT_NE(report.find(
                  "FATAL Validate Failed: [pb.val(rootCalculatorAfter.result()) == update.rootAfter]\n\t" +
                  dec(f.board.value(f.update.gadget->result())) + " vs. " + dec(f.record.root_after) + ",\n"),
              std::string::npos)
        << report;
}

TEST(UpdateAccountGadget, AWrongLeafBeforeBreaksOnlyTheRootEquality) {
    Fixture f;
    // A nonce one too high in the leaf before changes only the first path's computed root. The
    // root after is hashed from the after values and the same siblings, so the witness succeeds
    // and constraint 4610 alone fails.
    pelm::AccountLeaf wrong = f.record.account_before;
    wrong.nonce += F(1);
    pelm::AccountUpdate record = f.record;
    record.account_before = wrong;
    f.update.witness(f.board, record, f.values);
    EXPECT_EQ(f.board.unsatisfied(), std::vector<size_t>{accountRootEquality});
}

TEST(UpdateAccountGadget, AProofOfAnotherLengthFailsBeforeAnythingIsWritten) {
    Fixture f;
    // 47 siblings instead of 48.
    f.record.proof.data.pop_back();
    try {
        f.update.witness(f.board, f.record, f.values);
        ADD_FAILURE() << "47 siblings accepted";
    } catch (const libsnark::WitnessError& error) {
        EXPECT_EQ(std::string(error.what()), "UpdateAccountGadget: expected 48 proof siblings, got 47");
    }
    // Both still read zero: the length check throws before the leaf after or any sibling is given
    // a value.
    EXPECT_EQ(f.board.value(f.update.gadget->leafAfter.result()), F(0));
    EXPECT_EQ(f.board.value(f.update.gadget->proof[0]), F(0));
}

}  // namespace
