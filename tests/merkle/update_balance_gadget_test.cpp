/*
 * Checks the balance-tree update gadget against the rollup model. The tree has 8 levels and a
 * 16-bit token address, two bits per level, so a proof holds 24 siblings; leaves use width-5
 * hashes. BalanceUpdateUnderTest allocates both balance leaves, the token bits and the gadget, and
 * generates constraints at once. Its witness() then writes both leaves before the gadget's own
 * witness, which reads them. Tests pin down the variable and constraint layout and chain updates
 * through result(). They also check how a wrong leaf, root or proof shows up: as one unsatisfied
 * constraint, as a failed check with the balances printed, or as a WitnessError thrown before
 * anything is written.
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

// Neither copying nor moving compiles, which is why the helper keeps the gadget behind a
// unique_ptr.
static_assert(!std::is_copy_constructible_v<pelm::UpdateBalanceGadget> &&
              !std::is_move_constructible_v<pelm::UpdateBalanceGadget>);

// 2 × 247 + 8 × 255 = 2534, the index of the first path's root equality.
constexpr size_t balanceRootEquality = rootEquality(width5Variables, 8);

// One balance update as a slot builds it: the leaf before from the record, the balance after as a
// variable of its own, the token's address bits, the gadget over a given root before.
struct BalanceUpdateUnderTest {
    pelm::BalanceGadget before;
    pelm::BalanceGadget after;
    VariableArrayT bits;
    std::unique_ptr<pelm::UpdateBalanceGadget> gadget;

    // Sixteen bits give two per level of the 8-level tree; the constructor refuses any other
    // width, as the last test shows.
    BalanceUpdateUnderTest(Board& board, const VariableT& rootBefore, uint16_t token)
        : before(board.pb, ""), after(board.pb, ""), bits(addressBits(board, token, 16)) {
        gadget = std::make_unique<pelm::UpdateBalanceGadget>(board.pb, rootBefore, bits, before.state,
                                                             after.state, "");
        gadget->generate_r1cs_constraints();
    }

    // Both leaves must hold their values before the gadget's witness, which hashes them and runs
    // the root checks.
    void witness(const pelm::BalanceUpdate& record) {
        before.generate_r1cs_witness(record.before);
        after.generate_r1cs_witness(record.after);
        gadget->generate_r1cs_witness(record);
    }
};

// An account with a few balances, so that siblings differ from the unused leaves.
rollup_model::RollupState stateWithBalances() {
    rollup_model::RollupState state;
    // Tokens 0 and 65535 are the first and last of the 2^16 leaves, and 300 lies between them.
    state.update_balance(7, 0, F(1000));
    state.update_balance(7, 300, F(5));
    state.update_balance(7, 65535, F(9));
    return state;
}

TEST(UpdateBalanceGadget, OneUpdateReachesTheModelRootWithTheExactLayout) {
    rollup_model::RollupState state = stateWithBalances();
    const pelm::BalanceUpdate record = state.update_balance(7, 300, F(6));
    // The record's root after is the model's current balances root, the value the gadget must
    // reach.
    ASSERT_EQ(record.root_after, state.balances_root(7));

    Board board;
    const VariableT rootBefore = board.input(record.root_before);
    pelm::BalanceGadget before(board.pb, "");
    pelm::BalanceGadget after(board.pb, "");
    const VariableArrayT bits = addressBits(board, 300, 16);
    const uint32_t first = board.next();
    pelm::UpdateBalanceGadget gadget(board.pb, rootBefore, bits, before.state, after.state, "");
    // 2 × 247 + 24 + 2 × 8 × 255 = 4598.
    EXPECT_EQ(board.next() - first, 4598u);
    EXPECT_EQ(gadget.leafBefore.first_var, first);
    EXPECT_EQ(gadget.leafAfter.first_var, first + width5Variables);
    EXPECT_EQ(gadget.proof.size(), 24u);
    EXPECT_EQ(gadget.proof[0].index, first + 2 * width5Variables);
    // The 24 siblings occupy consecutive indices.
    EXPECT_EQ(gadget.proof[23].index, first + 2 * width5Variables + 23);
    const uint32_t paths = first + 2 * width5Variables + 24;
    EXPECT_EQ(gadget.proofVerifierBefore.m_selectors[0].bitOr.result().index, paths);
    // The second path begins 8 levels of 255 variables after the first.
    EXPECT_EQ(gadget.rootCalculatorAfter.m_selectors[0].bitOr.result().index, paths + 8 * levelVariables);
    // The verifier's expected root is the given variable itself, not a copy.
    EXPECT_EQ(gadget.proofVerifierBefore.m_expected_root.index, rootBefore.index);

    gadget.generate_r1cs_constraints();
    EXPECT_EQ(board.constraints(), 4575u);
    // 494 + 2040 up to the root equality, one for the equality itself, then 2040 for the second
    // path.
    EXPECT_EQ(4575u, rootEquality(width5Variables, 8) + 1 + 8 * levelConstraints);
    before.generate_r1cs_witness(record.before);
    after.generate_r1cs_witness(record.after);
    gadget.generate_r1cs_witness(record);
    EXPECT_EQ(board.value(gadget.result()), state.balances_root(7));
    EXPECT_TRUE(board.satisfied());
}

// Each update's root before is the previous one's root after, as in a slot; the leaves share all levels
// (1 and 2), the upper levels (2 and 258), or are the same leaf twice.
TEST(UpdateBalanceGadget, ChainedUpdatesOfLeavesThatSharePathsReachTheModelRoot) {
    rollup_model::RollupState state = stateWithBalances();
    Board board;
    VariableT root = board.input(state.balances_root(7));
    std::vector<std::unique_ptr<BalanceUpdateUnderTest>> updates;
    for (const auto& [token, balance] :
         std::vector<std::pair<uint16_t, long>>{{1, 10}, {2, 20}, {258, 30}, {1, 0}}) {
        updates.push_back(std::make_unique<BalanceUpdateUnderTest>(board, root, token));
        // update_balance changes the model each time, so each record's root before is the previous
        // record's root after.
        updates.back()->witness(state.update_balance(7, token, F(balance)));
        root = updates.back()->gadget->result();
    }
    EXPECT_EQ(board.value(root), state.balances_root(7));
    EXPECT_TRUE(board.satisfied());
}

TEST(UpdateBalanceGadget, AnUnchangedBalanceLeavesTheRootUnchanged) {
    rollup_model::RollupState state = stateWithBalances();
    // Writes the balance token 0 already holds, 1000.
    const pelm::BalanceUpdate record = state.update_balance(7, 0, F(1000));
    EXPECT_EQ(record.root_after, record.root_before);
    Board board;
    const VariableT rootBefore = board.input(record.root_before);
    BalanceUpdateUnderTest update(board, rootBefore, 0);
    update.witness(record);
    EXPECT_EQ(board.value(update.gadget->result()), record.root_before);
    EXPECT_TRUE(board.satisfied());
}

// A wrong balance before or root before does not change the root after, so the witness goes through and
// the circuit refuses it at exactly the root equality.
TEST(UpdateBalanceGadget, AWrongLeafOrRootBeforeBreaksOnlyTheRootEquality) {
    rollup_model::RollupState state = stateWithBalances();
    const pelm::BalanceUpdate record = state.update_balance(7, 300, F(6));
    // With true the balance before is bumped, with false the root before variable; each case gets
    // a fresh board.
    for (const bool wrongLeaf : {true, false}) {
        Board board;
        const VariableT rootBefore = board.input(record.root_before);
        BalanceUpdateUnderTest update(board, rootBefore, 300);
        update.before.generate_r1cs_witness(record.before);
        update.after.generate_r1cs_witness(record.after);
        // The bump goes in after the leaf witness and before the gadget's, so the leaf hash and
        // the root check both read the bumped value.
        board.pb.val(wrongLeaf ? update.before.state.balance : rootBefore) += F(1);
        update.gadget->generate_r1cs_witness(record);
        // The root after is hashed from the leaf after and the siblings, neither of which is
        // touched here.
        EXPECT_EQ(board.value(update.gadget->result()), record.root_after);
        // Only constraint 2534, the first path's root equality, is unsatisfied.
        EXPECT_EQ(board.unsatisfied(), std::vector<size_t>{balanceRootEquality}) << wrongLeaf;
    }
}

// The whole root after is compared, however few bits differ and wherever they are.
TEST(UpdateBalanceGadget, ARecordWhoseRootAfterIsNotTheComputedOneFailsTheWitness) {
    rollup_model::RollupState state = stateWithBalances();
    const pelm::BalanceUpdate good = state.update_balance(7, 300, F(6));
    // Adding 2^64 leaves the lowest 64 bits of the root after as they were, unless the sum wraps
    // past the modulus.
    const FieldT twoTo64 = circuit_gadgets_test::decimal("18446744073709551616");
    struct Case {
        const char* name;
        pelm::BalanceUpdate record;
    };
    // Three copies of the good record, each spoiled in one place: a sibling, or the root after
    // raised by 1 or by 2^64.
    std::vector<Case> cases(3, Case{"", good});
    cases[0].name = "sibling";
    cases[0].record.proof.data[5] += F(1);
    cases[1].name = "root after + 1";
    cases[1].record.root_after += F(1);
    cases[2].name = "root after + 2^64";
    cases[2].record.root_after += twoTo64;
    for (const Case& c : cases) {
        Board board;
        const VariableT rootBefore = board.input(c.record.root_before);
        BalanceUpdateUnderTest update(board, rootBefore, 300);
        testing::internal::CaptureStdout();
        const std::string report = reportOf<std::runtime_error>([&] { update.witness(c.record); });
        // Every case prints the balance before and after, 5 and 6, before the check fails.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Before:\n5\nAfter:\n6\n") << c.name;
        const std::string computed = dec(board.value(update.gadget->result()));
        EXPECT_NE(
            report.find(
                "FATAL Validate Failed: [pb.val(rootCalculatorAfter.result()) == update.rootAfter]\n\t" +
                computed + " vs. " + dec(c.record.root_after) + ",\n"),
            std::string::npos)
            << c.name << ": " << report;
    }
}

TEST(UpdateBalanceGadget, AProofOfAnotherLengthFailsBeforeAnythingIsWritten) {
    rollup_model::RollupState state = stateWithBalances();
    const pelm::BalanceUpdate good = state.update_balance(7, 300, F(6));
    // Too few (0 and 23), one too many (25), and the length of an account proof (48).
    for (const size_t siblings : {0u, 23u, 25u, 48u}) {
        pelm::BalanceUpdate record = good;
        // Entries added beyond the original length are F(1).
        record.proof.data.resize(siblings, F(1));
        Board board;
        const VariableT rootBefore = board.input(record.root_before);
        BalanceUpdateUnderTest update(board, rootBefore, 300);
        update.before.generate_r1cs_witness(record.before);
        update.after.generate_r1cs_witness(record.after);
        try {
            update.gadget->generate_r1cs_witness(record);
            ADD_FAILURE() << siblings << " siblings accepted";
        } catch (const libsnark::WitnessError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "UpdateBalanceGadget: expected 24 proof siblings, got " + std::to_string(siblings));
        }
        // The leaves were written, yet the gadget's leaf hash and every sibling still read zero:
        // the length check comes before any of the gadget's values.
        EXPECT_EQ(board.value(update.gadget->leafBefore.result()), F(0));
        for (const VariableT& sibling : update.gadget->proof) {
            EXPECT_EQ(board.value(sibling), F(0));
        }
    }
}

TEST(UpdateBalanceGadget, AnAddressOfAnotherWidthIsRefused) {
    Board board;
    const VariableT root = board.input(F(0));
    pelm::BalanceGadget balance(board.pb, "");
    // 15 bits for a depth of 8, which needs 16.
    const VariableArrayT bits = addressBits(board, 0, 15);
    // The refusal comes from construction itself, as a logic_error, not from the witness step.
    EXPECT_NE(reportOf<std::logic_error>([&] {
                  pelm::UpdateBalanceGadget(board.pb, root, bits, balance.state, balance.state, "");
              }).find("FATAL Check Failed: [in_address_bits.size() == in_depth * 2]\n\t15 vs. 16, "),
              std::string::npos);
}

}  // namespace
