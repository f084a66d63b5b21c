/*
 * Checks the account and balance gadgets on a test Board. Building a gadget allocates its leaf
 * variables one after another and adds no constraints, and generate_r1cs_witness copies a leaf
 * record into those variables. print_account writes each field in decimal. DynamicBalanceGadget
 * tracks the newest balance variable, starting from a balance gadget or from a given variable, and
 * adds no variables or constraints of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "circuit/gadgets/account_gadget.hpp"
#include "tests/merkle/merkle_test_support.hpp"

namespace {

using namespace merkle_test;

TEST(AccountGadget, AllocatesTheLeafInOrderAndFillsItFromTheRecord) {
    Board board;
    // Allocating an input first makes first a nonzero index, so the checks measure offsets from
    // the board's next free index.
    board.input(F(0));
    const uint32_t first = board.next();
    pelm::AccountGadget account(board.pb, "");
    const pelm::AccountState& state = account.state;
    // The five fields are allocated in the order owner, publicKeyX, publicKeyY, nonce,
    // balancesRoot, with no constraints.
    EXPECT_EQ(board.next(), first + 5);
    EXPECT_EQ(std::vector<uint32_t>({state.owner.index, state.publicKeyX.index, state.publicKeyY.index,
                                     state.nonce.index, state.balancesRoot.index}),
              std::vector<uint32_t>({first, first + 1, first + 2, first + 3, first + 4}));
    EXPECT_EQ(board.constraints(), 0u);

    pelm::AccountLeaf leaf;
    leaf.address = F(11);
    leaf.public_key_x = F(12);
    leaf.public_key_y = F(13);
    leaf.nonce = F(14);
    leaf.balance_root = F(15);
    account.generate_r1cs_witness(leaf);
    // Record fields 11 to 15 must land in variables first to first+4, so the variable order
    // matches the record's field order.
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(board.value(VariableT(first + i)), F(11 + i));
    }

    // Decimal text, however large the value: a log never receives the raw bytes of a field element.
    board.pb.val(state.publicKeyY) = -F(1);
    testing::internal::CaptureStdout();
    pelm::print_account(board.pb, state);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "- owner: 11\n- publicKeyX: 12\n"
              "- publicKeyY: 21888242871839275222246405745257275088548364400416034343698204186575808495616\n"
              "- nonce: 14\n- balancesRoot: 15\n");
}

TEST(BalanceGadget, OneVariableFilledFromTheRecord) {
    Board board;
    const uint32_t first = board.next();
    pelm::BalanceGadget balance(board.pb, "");
    EXPECT_EQ(balance.state.balance.index, first);
    EXPECT_EQ(board.next(), first + 1);
    pelm::BalanceLeaf leaf;
    leaf.balance = F(1234);
    balance.generate_r1cs_witness(leaf);
    EXPECT_EQ(board.value(balance.state.balance), F(1234));
}

TEST(DynamicBalanceGadget, StartsWithTheLeafBalanceAndFollowsTheNewestVersion) {
    Board board;
    pelm::BalanceGadget leaf(board.pb, "");
    const VariableT other = board.input(F(3));
    // Counts the variables before the dynamic gadgets are built; only the input next is added
    // after this point.
    const size_t allocated = board.variables();

    pelm::DynamicBalanceGadget fromLeaf(board.pb, leaf, "");
    pelm::DynamicBalanceGadget fromVariable(board.pb, other, "");
    EXPECT_EQ(fromLeaf.balance().index, leaf.state.balance.index);
    EXPECT_EQ(fromVariable.balance().index, other.index);

    const VariableT next = board.input(F(4));
    // add makes next the current balance variable instead of the leaf's.
    fromLeaf.add(next);
    EXPECT_EQ(fromLeaf.balance().index, next.index);
    fromLeaf.generate_r1cs_constraints();
    fromLeaf.generate_r1cs_witness();
    EXPECT_EQ(board.variables(), allocated + 1);
    // Building both gadgets and generating their constraints and witness added nothing beyond
    // next.
    EXPECT_EQ(board.constraints(), 0u);
}

}  // namespace
