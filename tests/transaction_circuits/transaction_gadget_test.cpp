#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuits/transaction_gadget.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/transaction_circuits/slot_fixture.hpp"
#include "tests/utils/log_capture.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"
#include "tools/rollup_model/native_poseidon.hpp"
#include "tools/rollup_model/rollup_state.hpp"
#include "tools/rollup_model/slot_builder.hpp"

namespace transaction_circuits_test {
namespace {

using pelm::TransactionType;
using pelm::UniversalTransaction;
using rollup_model::EdDSASigner;
using rollup_model::RollupState;
using rollup_model::ScalarT;
using rollup_model::SlotBuilder;

constexpr uint32_t kAlice = 2;
constexpr uint32_t kBob = 3;
constexpr uint32_t kCarol = 4;
constexpr uint32_t kOperator = 5;
constexpr uint16_t kToken = 3;
constexpr long kTimestamp = 1000000;

const FieldT kAliceOwner(0xA11CE);
const FieldT kBobOwner(0xB0B);
const FieldT kCarolOwner(0xCA201);
const FieldT kOperatorOwner(0x0FE2);

struct Keys {
    ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    EdDSASigner alice{params, ScalarT("1001")};
    EdDSASigner bob{params, ScalarT("2002")};
    EdDSASigner carol{params, ScalarT("3003")};
    EdDSASigner operatorKey{params, ScalarT("4004")};
    EdDSASigner stranger{params, ScalarT("5005")};
};

const Keys& keys() {
    static const Keys k;
    return k;
}

void open(RollupState& state, uint32_t account, const FieldT& owner, const EdDSASigner& key, long nonce,
          const std::vector<std::pair<uint16_t, long>>& balances) {
    for (const auto& [token, balance] : balances) {
        state.update_balance(account, token, FieldT(balance));
    }
    state.update_account(account, {owner, key.public_key().x, key.public_key().y, FieldT(nonce)});
}

// Alice, Bob, Carol and the operator with balances in tokens 0 and 3; accounts 0 and 1 unused.
RollupState genesis() {
    RollupState state;
    open(state, kAlice, kAliceOwner, keys().alice, 7, {{0, 1000000000000}, {kToken, 5000000000000}});
    open(state, kBob, kBobOwner, keys().bob, 0, {{0, 1000000000}, {kToken, 2000000000}});
    open(state, kCarol, kCarolOwner, keys().carol, 2, {{0, 30}});
    open(state, kOperator, kOperatorOwner, keys().operatorKey, 3, {{0, 500}, {kToken, 700}});
    return state;
}

pelm::Transfer transferOf(uint32_t from, uint32_t to, const FieldT& toAddress, uint16_t token, long amount,
                          uint16_t feeToken, long fee) {
    pelm::Transfer t;
    t.account_id = FieldT(from);
    t.to_account_id = FieldT(to);
    t.to_address = toAddress;
    t.token_id = FieldT(token);
    t.amount = FieldT(amount);
    t.fee_token_id = FieldT(feeToken);
    t.fee = FieldT(fee);
    t.max_fee = FieldT(fee);
    t.valid_until = FieldT(kTimestamp + 1);
    t.put_address_in_da = FieldT::zero();
    t.cond_type = FieldT::zero();
    return t;
}

// Alice moves 1234567891 of token 3 (1234560000 as a float) to Bob for a fee of 12345 of token 0 (12300).
pelm::Transfer aliceToBob() {
    return transferOf(kAlice, kBob, kBobOwner, kToken, 1234567891, 0, 12345);
}

pelm::Withdrawal aliceWithdrawal() {
    pelm::Withdrawal w;
    w.account_id = FieldT(kAlice);
    w.token_id = FieldT(kToken);
    w.amount = FieldT(1000000007);
    w.fee_token_id = FieldT(0);
    w.fee = FieldT(12345);
    w.onchain_data_hash = FieldT(0xDA7A);
    w.valid_until = FieldT(kTimestamp + 1);
    w.max_fee = FieldT(20000);
    w.cond_type = FieldT::zero();
    return w;
}

// Alice takes the stranger's key and pays 12345 of token 3 (12300).
pelm::PubkeyUpdate aliceKeyUpdate() {
    pelm::PubkeyUpdate p;
    p.address = kAliceOwner;
    p.account_id = FieldT(kAlice);
    p.public_key_x = keys().stranger.public_key().x;
    p.public_key_y = keys().stranger.public_key().y;
    p.fee_token_id = FieldT(kToken);
    p.fee = FieldT(12345);
    p.max_fee = FieldT(12345);
    p.valid_until = FieldT(kTimestamp + 1);
    p.cond_type = FieldT::zero();
    return p;
}

pelm::Deposit depositToNewAccount() {
    pelm::Deposit d;
    d.to_address = FieldT(0x777);
    d.account_id = FieldT(7);
    d.token_id = FieldT(kToken);
    d.amount = FieldT(123456789);
    return d;
}

enum class End { Satisfied, Unsatisfied, WitnessError, RecordMismatch };

const char* name(End end) {
    switch (end) {
        case End::Satisfied:
            return "satisfied";
        case End::Unsatisfied:
            return "unsatisfied";
        case End::WitnessError:
            return "witness error";
        case End::RecordMismatch:
            return "record mismatch";
    }
    return "?";
}

// A block around `n` chained slots, built in place once: the constants, the curve record, the block's
// root before, timestamp and operator account bits; slot i enters with slot i − 1's root and count.
struct Chain {
    Board board;
    ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    pelm::Constants constants{board.pb, ""};
    VariableT rootBefore = board.input(FieldT::zero());
    VariableT timestamp = board.input(FieldT(kTimestamp));
    VariableArrayT operatorAccountID;
    std::deque<pelm::TransactionGadget> slots;
    uint32_t slotVariables = 0;
    size_t slotConstraints = 0;
    size_t firstSlotConstraint = 0;
    // The log of the last fill that failed a record check.
    std::string log;

    explicit Chain(size_t n) {
        constants.generate_r1cs_constraints();
        constants.generate_r1cs_witness();
        operatorAccountID.allocate(board.pb, 32);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t firstVariable = board.next();
            const size_t firstConstraint = board.constraints();
            if (i == 0) {
                firstSlotConstraint = firstConstraint;
                slots.emplace_back(board.pb, params, constants, rootBefore, timestamp, operatorAccountID,
                                   constants.zero, "tx_0");
            } else {
                const pelm::TransactionGadget& previous = slots.back();
                slots.emplace_back(board.pb, params, constants, previous.updateAccountOperator.result(),
                                   timestamp, operatorAccountID,
                                   previous.tx.uOutputs.at(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER),
                                   "tx_" + std::to_string(i));
            }
            slots.back().generate_r1cs_constraints();
            slotVariables = board.next() - firstVariable;
            slotConstraints = board.constraints() - firstConstraint;
        }
    }

    // Fills the block values and the slots in order, and tells how the job ends.
    End fill(const std::vector<UniversalTransaction>& records, const FieldT& root,
             uint32_t operatorAccount = kOperator) {
        kestro_test::LogCapture capture;
        capture.plain();
        board.pb.val(rootBefore) = root;
        board.pb.val(timestamp) = FieldT(kTimestamp);
        operatorAccountID.fill_with_bits_of_field_element(board.pb, FieldT(operatorAccount));
        try {
            for (size_t i = 0; i < records.size(); ++i) {
                slots[i].generate_r1cs_witness(records[i]);
            }
        } catch (const libsnark::WitnessError&) {
            return End::WitnessError;
        } catch (const std::runtime_error&) {
            log = capture.text();
            return End::RecordMismatch;
        }
        return board.satisfied() ? End::Satisfied : End::Unsatisfied;
    }

    // The broken constraints, numbered from the first constraint of the first slot.
    std::vector<size_t> broken() const {
        std::vector<size_t> out;
        for (const size_t i : board.unsatisfied()) {
            out.push_back(i - firstSlotConstraint);
        }
        return out;
    }
};

Chain& oneSlot() {
    static Chain chain(1);
    return chain;
}

Chain& twoSlots() {
    static Chain chain(2);
    return chain;
}

FieldT balance(const RollupState& state, uint32_t account, uint16_t token) {
    return state.balance(account, token);
}

// The selected record of the slot against the record of the circuit of its type, padded with zeros.
void expectRecordOf(const Board& board, const pelm::TransactionGadget& slot,
                    const pelm::BaseTransactionCircuit& circuit) {
    VariableArrayT record = circuit.getPublicData();
    while (record.size() < 536) {
        record.push_back(slot.constants.zero);
    }
    EXPECT_EQ(hexOf(board, slot.tx.getPublicData()), hexOf(board, record));
}

TEST(TransactionGadget, SizeOfOneSlot) {
    Chain& chain = oneSlot();
    // These numbers fix the proving key: every slot of every block has them.
    EXPECT_EQ(chain.slotVariables, 0u);
    EXPECT_EQ(chain.slotConstraints, 0u);
    const pelm::TransactionGadget& slot = chain.slots[0];
    // The type's packed variable comes first, then its bits, then the selector.
    EXPECT_EQ(slot.txType.packed.index, chain.operatorAccountID.back().index + 1);
    EXPECT_EQ(slot.selector.result()[0].index, slot.txType.bits.back().index + 4);
    EXPECT_EQ(slot.state.fromState.balance.state.balance.index, slot.selector.sums.back().result().index + 1);
    EXPECT_EQ(slot.tx.getPublicData().size(), 536u);
    EXPECT_EQ(slot.updateAccountOperator.result().index, chain.board.next() - 1);
}

TEST(TransactionGadget, EachTypeInOneSlotFromTheNativeModel) {
    Chain& chain = oneSlot();
    struct Case {
        const char* name;
        std::function<UniversalTransaction(SlotBuilder&)> build;
        std::function<void(const RollupState&)> expectState;
        std::function<const pelm::BaseTransactionCircuit&(const pelm::TransactionGadget&)> circuit;
        long signatureRequired;
        long count;
    };
    const std::vector<Case> cases{
        {"no-op", [](SlotBuilder& b) { return b.noop(); },
         [](const RollupState& s) { EXPECT_EQ(s.root(), genesis().root()); },
         [](const pelm::TransactionGadget& t) -> const pelm::BaseTransactionCircuit& { return t.noop; }, 0,
         0},
        {"deposit to a new account", [](SlotBuilder& b) { return b.deposit(depositToNewAccount()); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, 7, kToken), FieldT(123456789));
             EXPECT_EQ(s.account(7).address, FieldT(0x777));
         },
         [](const pelm::TransactionGadget& t) -> const pelm::BaseTransactionCircuit& { return t.deposit; }, 0,
         1},
        {"withdrawal", [](SlotBuilder& b) { return b.withdrawal(aliceWithdrawal(), &keys().alice); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kAlice, kToken), FieldT(4998999999993));
             EXPECT_EQ(balance(s, kAlice, 0), FieldT(999999987700));
             EXPECT_EQ(balance(s, kOperator, 0), FieldT(12800));
             EXPECT_EQ(s.account(kAlice).nonce, FieldT(8));
         },
         [](const pelm::TransactionGadget& t) -> const pelm::BaseTransactionCircuit& { return t.withdraw; },
         1, 1},
        {"transfer", [](SlotBuilder& b) { return b.transfer(aliceToBob(), &keys().alice); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kAlice, kToken), FieldT(4998765440000));
             EXPECT_EQ(balance(s, kAlice, 0), FieldT(999999987700));
             EXPECT_EQ(balance(s, kBob, kToken), FieldT(3234560000));
             EXPECT_EQ(balance(s, kBob, 0), FieldT(1000000000));
             EXPECT_EQ(balance(s, kOperator, 0), FieldT(12800));
             EXPECT_EQ(s.account(kAlice).nonce, FieldT(8));
         },
         [](const pelm::TransactionGadget& t) -> const pelm::BaseTransactionCircuit& { return t.transfer; },
         1, 0},
        {"public-key update with the fee in token 3",
         [](SlotBuilder& b) { return b.pubkey_update(aliceKeyUpdate(), &keys().alice); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kAlice, kToken), FieldT(4999999987700));
             EXPECT_EQ(balance(s, kAlice, 0), FieldT(1000000000000));
             EXPECT_EQ(balance(s, kOperator, kToken), FieldT(13000));
             EXPECT_EQ(balance(s, kOperator, 0), FieldT(500));
             EXPECT_EQ(s.account(kAlice).public_key_x, keys().stranger.public_key().x);
             EXPECT_EQ(s.account(kAlice).nonce, FieldT(8));
         },
         [](const pelm::TransactionGadget& t) -> const pelm::BaseTransactionCircuit& {
             return t.pubkeyUpdate;
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        const FieldT root = state.root();
        SlotBuilder builder(state, kOperator);
        const UniversalTransaction record = c.build(builder);
        c.expectState(state);
        ASSERT_EQ(name(chain.fill({record}, root)), name(End::Satisfied))
            << ::testing::PrintToString(chain.broken());

        const pelm::TransactionGadget& slot = chain.slots[0];
        const Board& board = chain.board;
        EXPECT_EQ(board.value(slot.updateAccountOperator.result()), state.root());
        EXPECT_EQ(board.value(slot.tx.uOutputs.at(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER)),
                  FieldT(c.count));
        EXPECT_EQ(builder.num_conditional_transactions(), FieldT(c.count));
        EXPECT_EQ(board.value(slot.tx.uOutputs.at(pelm::SIGNATURE_REQUIRED)), FieldT(c.signatureRequired));
        EXPECT_EQ(board.value(slot.signatureVerifier.valid()), FieldT(c.signatureRequired));
        expectRecordOf(board, slot, c.circuit(slot));
    }
}

TEST(TransactionGadget, BrokenRulesOfTheSelectedTransaction) {
    Chain& chain = oneSlot();
    struct Case {
        const char* name;
        std::function<UniversalTransaction(SlotBuilder&)> build;
        End end;
    };
    // Alice's transfer, each time with one thing changed.
    const auto transfer = [](std::function<void(pelm::Transfer&)> change, const EdDSASigner* signer) {
        return [change, signer](SlotBuilder& b) {
            pelm::Transfer t = aliceToBob();
            change(t);
            return b.transfer(t, signer);
        };
    };
    const EdDSASigner* alice = &keys().alice;
    const std::vector<Case> cases{
        {"as signed", transfer([](pelm::Transfer&) {}, alice), End::Satisfied},
        {"signed over the next nonce",
         [](SlotBuilder& b) {
             const pelm::Transfer t = aliceToBob();
             UniversalTransaction slot = b.transfer(t, nullptr);
             slot.witness.signature_from =
                 keys().alice.sign(rollup_model::poseidon<rollup_model::PoseidonWidth9>(
                     {t.account_id, t.to_address, t.token_id, t.amount, t.fee_token_id, t.max_fee,
                      t.valid_until, FieldT(8)}));
             return slot;
         },
         End::Unsatisfied},
        {"valid_until equal to the timestamp",
         transfer([](pelm::Transfer& t) { t.valid_until = FieldT(kTimestamp); }, alice), End::Unsatisfied},
        {"fee above max_fee", transfer([](pelm::Transfer& t) { t.max_fee = t.fee - FieldT::one(); }, alice),
         End::Unsatisfied},
        // 6 × 10^12 is a float exactly and more than Alice's 5 × 10^12.
        {"overdraft", transfer([](pelm::Transfer& t) { t.amount = FieldT(6000000000000); }, alice),
         End::WitnessError},
        {"recipient owned by another address",
         transfer([](pelm::Transfer& t) { t.to_address = FieldT(0xBAD); }, alice), End::Unsatisfied},
        {"signed by another key", transfer([](pelm::Transfer&) {}, &keys().stranger), End::Unsatisfied},
        {"unsigned", transfer([](pelm::Transfer&) {}, nullptr), End::Unsatisfied},
        {"conditional and unsigned",
         transfer([](pelm::Transfer& t) { t.cond_type = FieldT::one(); }, nullptr), End::Satisfied},
        // The selected recipient account 0 has no inverse: the job ends unsatisfied, not with an error.
        {"to account 0", transfer([](pelm::Transfer& t) { t.to_account_id = FieldT::zero(); }, alice),
         End::Unsatisfied},
        {"withdrawal signed by another key",
         [](SlotBuilder& b) { return b.withdrawal(aliceWithdrawal(), &keys().stranger); }, End::Unsatisfied},
        {"public-key update signed with the new key",
         [](SlotBuilder& b) { return b.pubkey_update(aliceKeyUpdate(), &keys().stranger); },
         End::Unsatisfied},
        {"deposit to an account owned by another address",
         [](SlotBuilder& b) {
             pelm::Deposit d = depositToNewAccount();
             d.account_id = FieldT(kBob);
             return b.deposit(d);
         },
         End::Unsatisfied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        const FieldT root = state.root();
        SlotBuilder builder(state, kOperator);
        const UniversalTransaction record = c.build(builder);
        EXPECT_EQ(name(chain.fill({record}, root)), name(c.end)) << ::testing::PrintToString(chain.broken());
    }
}

TEST(TransactionGadget, TransfersCreditTheRecipientInTheTransferredToken) {
    Chain& chain = oneSlot();
    struct Case {
        const char* name;
        pelm::Transfer transfer;
        const EdDSASigner* signer;
        std::vector<std::pair<std::pair<uint32_t, uint16_t>, long>>
            balances;                     // (account, token): balance after
        std::pair<uint32_t, long> nonce;  // the sender's after
    };
    const std::vector<Case> cases{
        {"token 3, fee in token 0",
         aliceToBob(),
         &keys().alice,
         {{{kAlice, kToken}, 4998765440000},
          {{kAlice, 0}, 999999987700},
          {{kBob, kToken}, 3234560000},
          {{kBob, 0}, 1000000000},
          {{kOperator, 0}, 12800},
          {{kOperator, kToken}, 700}},
         {kAlice, 8}},
        {"token 0, fee in token 0",
         transferOf(kAlice, kBob, kBobOwner, 0, 1234567891, 0, 12345),
         &keys().alice,
         {{{kAlice, 0}, 998765427700},
          {{kAlice, kToken}, 5000000000000},
          {{kBob, 0}, 2234560000},
          {{kBob, kToken}, 2000000000},
          {{kOperator, 0}, 12800}},
         {kAlice, 8}},
        {"the operator sends and pays itself",
         transferOf(kOperator, kBob, kBobOwner, kToken, 100, kToken, 50),
         &keys().operatorKey,
         {{{kOperator, kToken}, 600}, {{kBob, kToken}, 2000000100}, {{kOperator, 0}, 500}},
         {kOperator, 4}},
        {"the operator receives",
         transferOf(kAlice, kOperator, kOperatorOwner, 0, 1000, 0, 12345),
         &keys().alice,
         {{{kAlice, 0}, 999999986700}, {{kOperator, 0}, 13800}},
         {kAlice, 8}},
        {"to oneself",
         transferOf(kAlice, kAlice, kAliceOwner, kToken, 1234567891, kToken, 12345),
         &keys().alice,
         {{{kAlice, kToken}, 4999999987700}, {{kOperator, kToken}, 13000}},
         {kAlice, 8}},
        {"to a new account",
         transferOf(kCarol, 9, FieldT(0x999), 0, 20, 0, 10),
         &keys().carol,
         {{{kCarol, 0}, 0}, {{9, 0}, 20}, {{kOperator, 0}, 510}},
         {kCarol, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        const FieldT root = state.root();
        SlotBuilder builder(state, kOperator);
        const UniversalTransaction record = builder.transfer(c.transfer, c.signer);
        for (const auto& [leaf, expected] : c.balances) {
            EXPECT_EQ(balance(state, leaf.first, leaf.second), FieldT(expected))
                << "account " << leaf.first << " token " << leaf.second;
        }
        EXPECT_EQ(state.account(c.nonce.first).nonce, FieldT(c.nonce.second));
        EXPECT_EQ(state.account(c.transfer.to_account_id.as_ulong()).address, c.transfer.to_address);
        ASSERT_EQ(name(chain.fill({record}, root)), name(End::Satisfied))
            << ::testing::PrintToString(chain.broken());
        EXPECT_EQ(chain.board.value(chain.slots[0].updateAccountOperator.result()), state.root());
    }
}

// The records of a slot whose selected outputs are all zero, as for a type without a selector bit: every
// address 0 (token 0, account 0), every value after 0, the operator's leaf unchanged but its balance.
UniversalTransaction zeroSlot(RollupState& state, TransactionType type) {
    UniversalTransaction slot;
    slot.type = type;
    pelm::Witness& w = slot.witness;
    const rollup_model::AccountValues zeros{FieldT::zero(), FieldT::zero(), FieldT::zero(), FieldT::zero()};
    w.balance_update_from = state.update_balance(0, 0, FieldT::zero());
    w.balance_update_fee_from = state.update_balance(0, 0, FieldT::zero());
    w.account_update_from = state.update_account(0, zeros);
    w.balance_update_to = state.update_balance(0, 0, FieldT::zero());
    w.account_update_to = state.update_account(0, zeros);
    w.balance_update_operator = state.update_balance(kOperator, 0, FieldT::zero());
    const pelm::AccountLeaf op = state.account(kOperator);
    w.account_update_operator =
        state.update_account(kOperator, {op.address, op.public_key_x, op.public_key_y, op.nonce});
    w.signature_from = pelm::dummySignature.get<pelm::Signature>();
    slot.transfer = pelm::dummyTransfer.get<pelm::Transfer>();
    slot.transfer.to_address = w.account_update_to.account_before.address;
    slot.withdrawal = pelm::dummyWithdraw.get<pelm::Withdrawal>();
    slot.deposit = pelm::dummyDeposit.get<pelm::Deposit>();
    slot.deposit.to_address = w.account_update_from.account_before.address;
    slot.pubkeyUpdate = pelm::dummyPubkeyUpdate.get<pelm::PubkeyUpdate>();
    slot.pubkeyUpdate.address = w.account_update_from.account_before.address;
    return slot;
}

TEST(TransactionGadget, ATypeOutsideZeroToFourSelectsNothingAndIsUnsatisfied) {
    Chain& chain = oneSlot();
    for (const unsigned type : {5u, 255u}) {
        SCOPED_TRACE(type);
        RollupState state = genesis();
        const FieldT root = state.root();
        const UniversalTransaction record = zeroSlot(state, static_cast<TransactionType>(type));
        ASSERT_EQ(name(chain.fill({record}, root)), name(End::Unsatisfied));
        const pelm::TransactionGadget& slot = chain.slots[0];
        // The selector's sum of bits (after the 9 constraints of the type and 35 of the equalities and sums)
        // and the two account numbers' inverses.
        const std::vector<size_t> broken = chain.broken();
        ASSERT_EQ(broken.size(), 3u) << ::testing::PrintToString(broken);
        EXPECT_EQ(broken[0], 44u);
        EXPECT_EQ(broken[2], broken[1] + 1);
        EXPECT_EQ(chain.board.value(slot.fromAccountNotZero.inverse), FieldT::zero());
        EXPECT_EQ(hexOf(chain.board, slot.tx.getPublicData()), std::string(134, '0'));
    }
    // A type code that does not fit the slot's 8 bits cannot be assigned.
    RollupState state = genesis();
    const FieldT root = state.root();
    EXPECT_EQ(name(chain.fill({zeroSlot(state, static_cast<TransactionType>(256))}, root)),
              name(End::WitnessError));
}

TEST(TransactionGadget, ATypeFlagThatDisagreesWithThePayloadFails) {
    Chain& chain = oneSlot();
    const std::vector<std::pair<TransactionType, std::function<UniversalTransaction(SlotBuilder&)>>> slots{
        {TransactionType::Withdraw, [](SlotBuilder& b) { return b.transfer(aliceToBob(), &keys().alice); }},
        {TransactionType::Transfer,
         [](SlotBuilder& b) { return b.withdrawal(aliceWithdrawal(), &keys().alice); }},
        {TransactionType::Noop,
         [](SlotBuilder& b) { return b.pubkey_update(aliceKeyUpdate(), &keys().alice); }},
        {TransactionType::PubkeyUpdate, [](SlotBuilder& b) { return b.deposit(depositToNewAccount()); }},
        {TransactionType::Deposit, [](SlotBuilder& b) { return b.noop(); }},
    };
    for (const auto& [flag, build] : slots) {
        SCOPED_TRACE(static_cast<unsigned>(flag));
        RollupState state = genesis();
        const FieldT root = state.root();
        SlotBuilder builder(state, kOperator);
        UniversalTransaction record = build(builder);
        record.type = flag;
        EXPECT_NE(name(chain.fill({record}, root)), name(End::Satisfied));
    }
}

TEST(TransactionGadget, ChainedSlotsNeedProofsOnTheStateAfterThePreviousSlot) {
    Chain& chain = twoSlots();
    EXPECT_EQ(chain.slotVariables, oneSlot().slotVariables);
    EXPECT_EQ(chain.slotConstraints, oneSlot().slotConstraints);
    struct Case {
        const char* name;
        pelm::Transfer first;
        pelm::Transfer second;
        const EdDSASigner* secondSigner;
    };
    pelm::Transfer conditional = transferOf(kAlice, kBob, kBobOwner, 0, 5000, 0, 100);
    conditional.cond_type = FieldT::one();
    const std::vector<Case> cases{
        {"the same sender twice", conditional, transferOf(kAlice, kCarol, kCarolOwner, 0, 7000, 0, 100),
         &keys().alice},
        {"the recipient of the first sends in the second",
         transferOf(kAlice, kBob, kBobOwner, 0, 5000, 0, 100),
         transferOf(kBob, kCarol, kCarolOwner, 0, 7000, 0, 100), &keys().bob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        const FieldT root = state.root();
        SlotBuilder builder(state, kOperator);
        const UniversalTransaction first =
            builder.transfer(c.first, c.first.cond_type.is_zero() ? &keys().alice : nullptr);
        const FieldT rootBetween = state.root();
        const UniversalTransaction second = builder.transfer(c.second, c.secondSigner);
        ASSERT_EQ(name(chain.fill({first, second}, root)), name(End::Satisfied))
            << ::testing::PrintToString(chain.broken());
        const pelm::TransactionGadget& slot1 = chain.slots[1];
        EXPECT_EQ(chain.board.value(slot1.updateAccountOperator.result()), state.root());
        EXPECT_EQ(chain.board.value(slot1.tx.uOutputs.at(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER)),
                  builder.num_conditional_transactions());

        // The second slot built on the state before the first: its records prove leaves that the first
        // slot has changed.
        RollupState before = genesis();
        SlotBuilder staleBuilder(before, kOperator);
        UniversalTransaction stale = staleBuilder.transfer(c.second, c.secondSigner);
        EXPECT_EQ(name(chain.fill({first, stale}, root)), name(End::RecordMismatch));
        EXPECT_NE(chain.log.find(
                      "Validate Failed: [pb.val(proofVerifierBefore.m_expected_root) == update.rootBefore]"),
                  std::string::npos)
            << chain.log;
        // Claimed against the right root, the stale proof of the sender's leaf breaks the root check of the
        // sender's account update, and only that.
        stale.witness.account_update_from.root_before = rootBetween;
        EXPECT_EQ(name(chain.fill({first, stale}, root)), name(End::Unsatisfied));
        const std::vector<size_t> broken = chain.broken();
        ASSERT_EQ(broken.size(), 1u) << ::testing::PrintToString(broken);
        EXPECT_EQ(broken[0], chain.slotConstraints + 0u);
    }
}

}  // namespace
}  // namespace transaction_circuits_test
