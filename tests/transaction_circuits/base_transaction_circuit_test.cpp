/*
 * Checks the transaction state and the base transaction circuit. The Slot fixture builds a board
 * with constants and three inputs (timestamp, incoming count, slot type), then a TransactionState
 * whose leaf variables come right after. The tests check that the state allocates its leaves in a
 * fixed order with no constraints, and that a circuit overriding only its public data adds
 * nothing. They also check that each such circuit's output key points at the state's own leaf or
 * at a constant. Finally, setOutput and setArrayOutput must replace entries of their own kind and
 * refuse keys of the other kind.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace {

using circuit_gadgets_test::Board;
using circuit_gadgets_test::reportOf;
using pelm::TxVariable;
using pelm::VariableArrayT;
using pelm::VariableT;

// A type circuit that overrides nothing.
class PlainCircuit : public pelm::BaseTransactionCircuit {
  public:
    using BaseTransactionCircuit::BaseTransactionCircuit;
    // Returns no record bits, so every other member keeps the base class's behaviour.
    VariableArrayT getPublicData() const override { return {}; }
};

// Reduces an array to its variable indices, so two arrays compare by which variables they hold,
// not by their current values.
std::vector<uint32_t> indices(const VariableArrayT& array) {
    std::vector<uint32_t> out;
    for (const VariableT& v : array) {
        out.push_back(v.index);
    }
    return out;
}

// Members initialise in declaration order, so firstLeaf records the next free index after the
// constants and the three inputs and before the state allocates; moving a member shifts every
// expected index below.
struct Slot {
    Board board;
    ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    pelm::Constants constants{board.pb, ""};
    VariableT timestamp = board.input(pelm::FieldT(7));
    VariableT countIn = board.input(pelm::FieldT(3));
    VariableT txType = board.input(pelm::FieldT(0));
    uint32_t firstLeaf = board.next();
    pelm::TransactionState state{board.pb, params, constants, timestamp, countIn, txType, ""};
};

TEST(TransactionState, AllocatesTheLeavesInSlotOrderWithoutConstraints) {
    Slot slot;
    const pelm::TransactionState& s = slot.state;
    // Nineteen leaves: the sender has a balance, a fee balance and five account fields, while the
    // recipient and the operator each have one balance and five account fields (2 + 5 + 1 + 5 + 1
    // + 5).
    const std::vector<VariableT> expected{s.fromState.balance.state.balance,
                                          s.fromState.feeBalance.state.balance,
                                          s.fromState.account.state.owner,
                                          s.fromState.account.state.publicKeyX,
                                          s.fromState.account.state.publicKeyY,
                                          s.fromState.account.state.nonce,
                                          s.fromState.account.state.balancesRoot,
                                          s.toState.balance.state.balance,
                                          s.toState.account.state.owner,
                                          s.toState.account.state.publicKeyX,
                                          s.toState.account.state.publicKeyY,
                                          s.toState.account.state.nonce,
                                          s.toState.account.state.balancesRoot,
                                          s.operatorState.balance.state.balance,
                                          s.operatorState.account.state.owner,
                                          s.operatorState.account.state.publicKeyX,
                                          s.operatorState.account.state.publicKeyY,
                                          s.operatorState.account.state.nonce,
                                          s.operatorState.account.state.balancesRoot};
    // Leaf i must sit at firstLeaf + i, so the leaves are consecutive; the check after the loop
    // then shows the state allocates nothing past them.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].index, slot.firstLeaf + i) << "leaf variable " << i;
    }
    EXPECT_EQ(slot.board.next(), slot.firstLeaf + expected.size());
    EXPECT_EQ(slot.board.constraints(), 0u);
}

TEST(BaseTransactionCircuit, DefaultsLeaveEveryLeafUnchanged) {
    Slot slot;
    const uint32_t before = slot.board.next();
    const PlainCircuit circuit(slot.board.pb, slot.state, "");
    EXPECT_EQ(slot.board.next(), before);
    EXPECT_EQ(slot.board.constraints(), 0u);

    const pelm::TransactionState& s = slot.state;
    const pelm::Constants& c = slot.constants;
    // With no override, each "after" output is the matching leaf itself, so the slot passes
    // through unchanged. The signer key is the sender's key, the message hash is the constant zero
    // and a signature is required (constant one). The outgoing count is the incoming count
    // variable.
    const std::vector<std::pair<TxVariable, VariableT>> scalars{
        {pelm::FROM_BALANCE_AFTER, s.fromState.balance.state.balance},
        {pelm::FROM_FEE_BALANCE_AFTER, s.fromState.feeBalance.state.balance},
        {pelm::FROM_OWNER_AFTER, s.fromState.account.state.owner},
        {pelm::FROM_PUBKEY_X_AFTER, s.fromState.account.state.publicKeyX},
        {pelm::FROM_PUBKEY_Y_AFTER, s.fromState.account.state.publicKeyY},
        {pelm::FROM_NONCE_AFTER, s.fromState.account.state.nonce},
        {pelm::TO_BALANCE_AFTER, s.toState.balance.state.balance},
        {pelm::TO_OWNER_AFTER, s.toState.account.state.owner},
        {pelm::TO_PUBKEY_X_AFTER, s.toState.account.state.publicKeyX},
        {pelm::TO_PUBKEY_Y_AFTER, s.toState.account.state.publicKeyY},
        {pelm::TO_NONCE_AFTER, s.toState.account.state.nonce},
        {pelm::OPERATOR_BALANCE_AFTER, s.operatorState.balance.state.balance},
        {pelm::SIGNED_MESSAGE_HASH, c.zero},
        {pelm::SIGNER_PUBKEY_X, s.fromState.account.state.publicKeyX},
        {pelm::SIGNER_PUBKEY_Y, s.fromState.account.state.publicKeyY},
        {pelm::SIGNATURE_REQUIRED, c.one},
        {pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER, slot.countIn},
    };
    // Map order is key order: the type selector's layout depends on it.
    ASSERT_EQ(circuit.uOutputs.size(), scalars.size());
    // The vector above lists keys in ascending TxVariable order, so walking it beside the map's
    // sorted iteration pairs each key with its expected variable.
    auto it = circuit.uOutputs.begin();
    for (const auto& [key, variable] : scalars) {
        EXPECT_EQ(it->first, key);
        EXPECT_EQ(it->second.index, variable.index) << "output " << key;
        ++it;
    }

    // Default addresses are constant bits: 16 zero bits for tokens, and 32 bits with only bit 0
    // set for accounts, the value 1 read least significant bit first.
    const VariableArrayT token(16, c.zero);
    VariableArrayT account(32, c.zero);
    account[0] = c.one;
    const std::vector<std::pair<TxVariable, VariableArrayT>> arrays{{pelm::FROM_TOKEN_ADDRESS, token},
                                                                    {pelm::FEE_TOKEN_ADDRESS, token},
                                                                    {pelm::FROM_ACCOUNT_ADDRESS, account},
                                                                    {pelm::TO_ACCOUNT_ADDRESS, account}};
    ASSERT_EQ(circuit.aOutputs.size(), arrays.size());
    auto at = circuit.aOutputs.begin();
    for (const auto& [key, array] : arrays) {
        EXPECT_EQ(at->first, key);
        EXPECT_EQ(indices(at->second), indices(array)) << "output " << key;
        ++at;
    }
}

TEST(BaseTransactionCircuit, SettingOutputsKeepsTheLastValueAndRefusesTheWrongKind) {
    Slot slot;
    PlainCircuit circuit(slot.board.pb, slot.state, "");
    const VariableT a = slot.board.input(pelm::FieldT(1));
    const VariableT b = slot.board.input(pelm::FieldT(2));
    circuit.setOutput(pelm::FROM_NONCE_AFTER, a);
    // The second call replaces the first; nothing keeps the earlier variable.
    circuit.setOutput(pelm::FROM_NONCE_AFTER, b);
    EXPECT_EQ(circuit.uOutputs.at(pelm::FROM_NONCE_AFTER).index, b.index);
    const VariableArrayT bits{a, b};
    // The two-bit array replaces the sixteen-bit default; its length is not compared with the old
    // one.
    circuit.setArrayOutput(pelm::FEE_TOKEN_ADDRESS, bits);
    EXPECT_EQ(indices(circuit.aOutputs.at(pelm::FEE_TOKEN_ADDRESS)), indices(bits));

    // FROM_TOKEN_ADDRESS is an array key, so the scalar setter fails its lookup in uOutputs; the
    // report names the key by its numeric value.
    EXPECT_NE(
        reportOf<std::logic_error>([&] { circuit.setOutput(pelm::FROM_TOKEN_ADDRESS, a); })
            .find("FATAL Check Failed: [uOutputs.find(txVariable) != uOutputs.end()]\n\tcannot find the "
                  "key:0 in `uOutputs`"),
        std::string::npos);
    EXPECT_NE(
        reportOf<std::logic_error>([&] { circuit.setArrayOutput(pelm::SIGNATURE_REQUIRED, bits); })
            .find("FATAL Check Failed: [aOutputs.find(txVariable) != aOutputs.end()]\n\tcannot find the "
                  "key:19 in `aOutputs`"),
        std::string::npos);
    // The refused calls added no entries: the counts are still those of the defaults.
    EXPECT_EQ(circuit.uOutputs.size(), 17u);
    EXPECT_EQ(circuit.aOutputs.size(), 4u);
}

}  // namespace
