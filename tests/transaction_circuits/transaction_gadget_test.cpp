#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuits/transaction_gadget.hpp"
#include "circuit/circuits/tx_variable.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/string.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/signature/signature_cases.hpp"
#include "tests/transaction_circuits/slot_fixture.hpp"
#include "tests/utils/log_capture.hpp"
#include "tools/rollup_model/block_builder.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"
#include "tools/rollup_model/native_poseidon.hpp"
#include "tools/rollup_model/rollup_state.hpp"

namespace transaction_circuits_test {
namespace {

using ethsnarks::jubjub::EdwardsPoint;
using pelm::TransactionType;
using pelm::UniversalTransaction;
using rollup_model::BlockBuilder;
using rollup_model::EdDSASigner;
using rollup_model::RollupState;
using rollup_model::ScalarT;

constexpr uint32_t kAlice = 2;
constexpr uint32_t kBob = 3;
constexpr uint32_t kCarol = 4;
constexpr uint32_t kOperator = 5;
constexpr uint16_t kToken = 3;
constexpr long kTimestamp = 1000000;

// Owner addresses; field values exist only once the curve set-up has run.
constexpr long kAliceOwner = 0xA11CE;
constexpr long kBobOwner = 0xB0B;
constexpr long kCarolOwner = 0xCA201;
constexpr long kOperatorOwner = 0x0FE2;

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
RollupState genesis(long aliceNonce = 7, const FieldT& bobOwner = kBobOwner) {
    RollupState state;
    open(state, kAlice, kAliceOwner, keys().alice, aliceNonce, {{0, 1000000000000}, {kToken, 5000000000000}});
    open(state, kBob, bobOwner, keys().bob, 0, {{0, 1000000000}, {kToken, 2000000000}});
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

// Alice moves 1234567891 of token 3 (1234560000 as a float) to Bob for a fee of 12345 of token 0 (12340).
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

// Alice takes the stranger's key and pays 12345 of token 3 (12340).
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

// A balance in decimal, for readable failures.
std::string balance(const RollupState& state, uint32_t account, uint16_t token) {
    return dec(state.balance(account, token));
}

// A block of slots built natively on `state` (which it changes) and its witness read back from the JSON.
struct NativeBlock {
    rollup_model::BuiltBlock built;
    pelm::Block block;
};

NativeBlock nativeBlock(RollupState& state, const std::function<void(BlockBuilder&)>& addSlots) {
    BlockBuilder builder(state, kOperator, kTimestamp);
    addSlots(builder);
    NativeBlock out{builder.finish(), {}};
    out.block = pelm::readBlock(out.built.witness);
    return out;
}

// Where a slot's constraints lie, from the sizes of its parts in constraint order: the type (9), the
// selector (36), the deposit (421), withdrawal (2003), public-key update (4637) and transfer (2863)
// circuits, the selection (3270), the two account numbers (33 each) and their inverses (1 each), the
// signature (5781), then the updates (balance 4575, account 8691), an account update's root check
// following its two leaf hashes (265 each) and its 16 path levels (255 each).
constexpr size_t kSelectorSum = 9 + 35;
constexpr size_t kTransfer = 9 + 36 + 421 + 2003 + 4637;
constexpr size_t kRecipientOwner = kTransfer + 1297;
constexpr size_t kFromAccountNotZero = kTransfer + 2863 + 3270 + 33 + 33;
constexpr size_t kUpdates = kFromAccountNotZero + 2 + 5781;
constexpr size_t kAccountRootCheck = 265 + 265 + 16 * 255;
constexpr size_t kSenderAccountRoot = kUpdates + 2 * 4575 + kAccountRootCheck;
constexpr size_t kRecipientAccountRoot = kUpdates + 3 * 4575 + 8691 + kAccountRootCheck;
constexpr size_t kSlotConstraints = kUpdates + 4 * 4575 + 3 * 8691;

// Sends standard output to a string while it lives.
class PrintCapture {
  public:
    PrintCapture() : kept_(std::cout.rdbuf(out_.rdbuf())) {}
    ~PrintCapture() { std::cout.rdbuf(kept_); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    std::streambuf* kept_;
};

// A block around `n` chained slots, built in place once: the constants, the curve record, the block's
// root before, timestamp and operator account bits; slot i enters with slot i − 1's root and count.
struct Chain {
    Board board;
    ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    pelm::Constants constants{board.pb, ""};
    VariableT rootBefore = board.input(FieldT::zero());
    VariableT timestamp = board.input(FieldT::zero());
    VariableArrayT operatorAccountID;
    std::deque<pelm::TransactionGadget> slots;
    uint32_t slotVariables = 0;
    size_t slotConstraints = 0;
    size_t firstSlotConstraint = 0;
    // What the last fill logged and printed.
    std::string log;

    explicit Chain(size_t n) {
        constants.generate_r1cs_constraints();
        constants.generate_r1cs_witness();
        operatorAccountID.allocate(board.pb, 32);
        firstSlotConstraint = board.constraints();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t firstVariable = board.next();
            const size_t firstConstraint = board.constraints();
            if (i == 0) {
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

    // Fills the block values and the block's slots in order, and tells how the job ends. What a failed
    // record check logs and prints is kept in `log`.
    Outcome fill(const pelm::Block& block) {
        kestro_test::LogCapture capture;
        capture.plain();
        PrintCapture printed;
        const Outcome end = fillSlots(block);
        log = capture.text() + printed.text();
        return end;
    }

    Outcome fillSlots(const pelm::Block& block) {
        board.pb.val(rootBefore) = block.merkle_root_before;
        board.pb.val(timestamp) = block.timestamp;
        operatorAccountID.fill_with_bits_of_field_element(board.pb, block.operator_account_id);
        try {
            for (size_t i = 0; i < block.transactions.size(); ++i) {
                slots[i].generate_r1cs_witness(block.transactions[i]);
            }
        } catch (const libsnark::WitnessError&) {
            return Outcome::WitnessError;
        } catch (const std::runtime_error&) {
            return Outcome::RecordMismatch;
        }
        return board.satisfied() ? Outcome::Satisfied : Outcome::Unsatisfied;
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

// The slot's record as the block publishes it: its type most significant bit first, then the selected
// 536 bits.
std::string publishedRecord(const Board& board, const pelm::TransactionGadget& slot) {
    return hexOf(board, ethsnarks::flatten({pelm::reverse(slot.txType.bits), slot.tx.getPublicData()}));
}

TEST(TransactionGadget, SizeOfOneSlot) {
    Chain& chain = oneSlot();
    // These numbers fix the proving key: every slot of every block has them.
    EXPECT_EQ(chain.slotVariables, 63268u);
    EXPECT_EQ(chain.slotConstraints, kSlotConstraints);
    const pelm::TransactionGadget& slot = chain.slots[0];
    // The type's packed variable and bits come first, then the selector, then the state.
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
        std::function<void(BlockBuilder&)> add;
        std::function<void(const RollupState&)> expectState;
        long signatureRequired;
        long count;
    };
    const std::vector<Case> cases{
        {"no-op", [](BlockBuilder& b) { b.noop(); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kOperator, 0), "500");
             EXPECT_EQ(s.account(1).balance_root, rollup_model::unused_balances_root());
         },
         0, 0},
        {"deposit to a new account", [](BlockBuilder& b) { b.deposit(depositToNewAccount()); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, 7, kToken), "123456789");
             EXPECT_EQ(s.account(7).address, FieldT(0x777));
         },
         0, 1},
        {"withdrawal", [](BlockBuilder& b) { b.withdraw(aliceWithdrawal(), &keys().alice); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kAlice, kToken), "4998999999993");
             EXPECT_EQ(balance(s, kAlice, 0), "999999987660");
             EXPECT_EQ(balance(s, kOperator, 0), "12840");
             EXPECT_EQ(s.account(kAlice).nonce, FieldT(8));
         },
         1, 1},
        {"transfer", [](BlockBuilder& b) { b.transfer(aliceToBob(), &keys().alice); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kAlice, kToken), "4998765440000");
             EXPECT_EQ(balance(s, kBob, kToken), "3234560000");
             EXPECT_EQ(balance(s, kOperator, 0), "12840");
         },
         1, 0},
        {"public-key update with the fee in token 3",
         [](BlockBuilder& b) { b.pubkey_update(aliceKeyUpdate(), &keys().alice); },
         [](const RollupState& s) {
             EXPECT_EQ(balance(s, kAlice, kToken), "4999999987660");
             EXPECT_EQ(balance(s, kAlice, 0), "1000000000000");
             EXPECT_EQ(balance(s, kOperator, kToken), "13040");
             EXPECT_EQ(balance(s, kOperator, 0), "500");
             EXPECT_EQ(s.account(kAlice).public_key_x, keys().stranger.public_key().x);
             EXPECT_EQ(s.account(kAlice).nonce, FieldT(8));
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        const NativeBlock native = nativeBlock(state, c.add);
        c.expectState(state);
        ASSERT_EQ(name(chain.fill(native.block)), name(Outcome::Satisfied))
            << ::testing::PrintToString(chain.broken());

        const pelm::TransactionGadget& slot = chain.slots[0];
        const Board& board = chain.board;
        EXPECT_EQ(board.value(slot.updateAccountOperator.result()),
                  native.block.account_update_operator.root_before);
        // Only a no-op leaves the accounts root as it was.
        EXPECT_EQ(board.value(slot.updateAccountOperator.result()) == native.block.merkle_root_before,
                  c.signatureRequired == 0 && c.count == 0);
        EXPECT_EQ(board.value(slot.tx.uOutputs.at(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER)),
                  FieldT(c.count));
        EXPECT_EQ(board.value(slot.tx.uOutputs.at(pelm::SIGNATURE_REQUIRED)), FieldT(c.signatureRequired));
        EXPECT_EQ(board.value(slot.signatureVerifier.valid()), FieldT(c.signatureRequired));
        // The public data of a one-slot block: the 76-byte header, then the slot's 68 bytes.
        const std::string publicData = kestro::string::to_hex(native.built.public_data);
        EXPECT_EQ(publishedRecord(board, slot), publicData.substr(2 * 76));
    }
}

// A satisfied slot's signed message, as the slot's selection publishes it.
FieldT signedMessage(Chain& chain, const pelm::Block& block) {
    EXPECT_EQ(name(chain.fill(block)), name(Outcome::Satisfied));
    return chain.board.value(chain.slots[0].tx.uOutputs.at(pelm::SIGNED_MESSAGE_HASH));
}

TEST(TransactionGadget, BrokenRulesOfTheSelectedTransaction) {
    Chain& chain = oneSlot();
    struct Case {
        const char* name;
        std::function<void(BlockBuilder&)> add;
        // Changes the block read back, given the valid block's signed message.
        std::function<void(pelm::Block&, const FieldT& message)> change;
        Outcome end;
        std::vector<size_t> broken;  // when unsatisfied and given: exactly these
    };
    const auto transferBy = [](const pelm::Transfer& t) {
        return [t](BlockBuilder& b) { b.transfer(t, t.cond_type.is_zero() ? &keys().alice : nullptr); };
    };
    const auto transferRecord = [](std::function<void(pelm::Transfer&)> change) {
        return [change](pelm::Block& block, const FieldT&) { change(block.transactions[0].transfer); };
    };
    const auto signedBy = [](const EdDSASigner& signer) {
        return [&signer](pelm::Block& block, const FieldT& message) {
            block.transactions[0].witness.signature_from = signer.sign(message);
        };
    };
    pelm::Transfer feeAtMaxFee = aliceToBob();
    feeAtMaxFee.fee = FieldT(12340);
    feeAtMaxFee.max_fee = FieldT(12340);
    pelm::Transfer conditional = aliceToBob();
    conditional.cond_type = FieldT::one();
    const std::vector<Case> cases{
        {"as signed", transferBy(aliceToBob()), [](pelm::Block&, const FieldT&) {}, Outcome::Satisfied, {}},
        // Alice's signature of the same transfer when her nonce was 8.
        {"signed over another nonce",
         transferBy(aliceToBob()),
         [](pelm::Block& block, const FieldT&) {
             RollupState later = genesis(8);
             block.transactions[0].witness.signature_from =
                 nativeBlock(later, [](BlockBuilder& b) { b.transfer(aliceToBob(), &keys().alice); })
                     .block.transactions[0]
                     .witness.signature_from;
         },
         Outcome::Unsatisfied,
         {}},
        {"valid_until equal to the timestamp",
         transferBy(aliceToBob()),
         [](pelm::Block& block, const FieldT&) { block.timestamp = FieldT(kTimestamp + 1); },
         Outcome::Unsatisfied,
         {}},
        // The fee is not signed, and 12345 rounds to the same 12340 that the records move.
        {"fee above max_fee",
         transferBy(feeAtMaxFee),
         transferRecord([](pelm::Transfer& t) { t.fee = FieldT(12345); }),
         Outcome::Unsatisfied,
         {}},
        // 6 × 10^12 is a float exactly and more than Alice's 5 × 10^12.
        {"overdraft",
         transferBy(aliceToBob()),
         transferRecord([](pelm::Transfer& t) { t.amount = FieldT(6000000000000); }),
         Outcome::WitnessError,
         {}},
        {"signed by another key",
         transferBy(aliceToBob()),
         signedBy(keys().stranger),
         Outcome::Unsatisfied,
         {}},
        {"unsigned",
         transferBy(aliceToBob()),
         [](pelm::Block& block, const FieldT&) {
             block.transactions[0].witness.signature_from = pelm::dummySignature.get<pelm::Signature>();
         },
         Outcome::Unsatisfied,
         {}},
        {"conditional and unsigned",
         transferBy(conditional),
         [](pelm::Block&, const FieldT&) {},
         Outcome::Satisfied,
         {}},
        {"withdrawal signed by another key",
         [](BlockBuilder& b) { b.withdraw(aliceWithdrawal(), &keys().alice); },
         signedBy(keys().stranger),
         Outcome::Unsatisfied,
         {}},
        {"public-key update signed with the new key",
         [](BlockBuilder& b) { b.pubkey_update(aliceKeyUpdate(), &keys().alice); },
         signedBy(keys().stranger),
         Outcome::Unsatisfied,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        NativeBlock native = nativeBlock(state, c.add);
        const FieldT message = signedMessage(chain, native.block);
        c.change(native.block, message);
        EXPECT_EQ(name(chain.fill(native.block)), name(c.end)) << ::testing::PrintToString(chain.broken());
    }
}

// R = s·B for the first s ≥ 1 whose challenge H makes H·A the identity: then s·B = R + H·A holds for the
// key A of low order, which no one holds.
pelm::Signature forgedSignature(const EdwardsPoint& key, const FieldT& message) {
    const ethsnarks::jubjub::Params& params = keys().params;
    const EdwardsPoint base(params.base_x, params.base_y);
    for (unsigned long s = 1; s <= 256; ++s) {
        const EdwardsPoint R = rollup_model::scalar_mul(base, ScalarT(s), params);
        const FieldT challenge =
            rollup_model::poseidon<rollup_model::PoseidonWidth6>({R.x, R.y, key.x, key.y, message});
        const EdwardsPoint hA = rollup_model::scalar_mul(key, challenge.as_bigint(), params);
        if (hA.x.is_zero() && hA.y == FieldT::one()) {
            pelm::Signature forged;
            forged.Rx = R.x;
            forged.Ry = R.y;
            forged.s = FieldT(s);
            return forged;
        }
    }
    throw std::logic_error("no challenge of 256 makes H·A the identity");
}

EdwardsPoint keyOfOrder(unsigned order) {
    for (const signature_cases::Forged& c : signature_cases::kForgeries) {
        if (c.order == order) {
            return EdwardsPoint(decimal(c.publicKey.x), decimal(c.publicKey.y));
        }
    }
    throw std::logic_error("no key of order " + std::to_string(order));
}

// Alice's transfer, withdrawal and public-key update under keys of low order in her leaf: the identity, the
// point of order 2 and one of order 8. Built as conditional transactions (cond_type 3, no signature) they
// hold; turned into ordinary ones "signed" with R = s·B, whose equation holds, each fails exactly the
// signature's requirement on the key, the slot's last constraint before the updates. Signed by her own
// key they hold, and conditional ones hold under the empty key (0, 0) too.
TEST(TransactionGadget, SignaturesUnderKeysOfLowOrderDoNotCount) {
    Chain& chain = oneSlot();
    struct Kind {
        const char* name;
        std::function<void(BlockBuilder&, long cond, const EdDSASigner*)> add;
        std::function<FieldT&(UniversalTransaction&)> condType;
    };
    const std::vector<Kind> kinds{
        {"transfer",
         [](BlockBuilder& b, long cond, const EdDSASigner* signer) {
             pelm::Transfer t = aliceToBob();
             t.cond_type = FieldT(cond);
             b.transfer(t, signer);
         },
         [](UniversalTransaction& u) -> FieldT& { return u.transfer.cond_type; }},
        {"withdrawal",
         [](BlockBuilder& b, long cond, const EdDSASigner* signer) {
             pelm::Withdrawal w = aliceWithdrawal();
             w.cond_type = FieldT(cond);
             b.withdraw(w, signer);
         },
         [](UniversalTransaction& u) -> FieldT& { return u.withdrawal.cond_type; }},
        {"public-key update",
         [](BlockBuilder& b, long cond, const EdDSASigner* signer) {
             pelm::PubkeyUpdate p = aliceKeyUpdate();
             p.cond_type = FieldT(cond);
             b.pubkey_update(p, signer);
         },
         [](UniversalTransaction& u) -> FieldT& { return u.pubkeyUpdate.cond_type; }},
    };
    const auto withAliceKey = [](const EdwardsPoint& key) {
        RollupState state = genesis();
        state.update_account(kAlice, {kAliceOwner, key.x, key.y, FieldT(7)});
        return state;
    };
    const size_t keyRequirement = kUpdates - 1;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        RollupState honest = genesis();
        EXPECT_EQ(name(chain.fill(
                      nativeBlock(honest, [&](BlockBuilder& b) { kind.add(b, 0, &keys().alice); }).block)),
                  name(Outcome::Satisfied));
        for (const unsigned order : {1u, 2u, 8u}) {
            SCOPED_TRACE("key of order " + std::to_string(order));
            const EdwardsPoint key = keyOfOrder(order);
            RollupState state = withAliceKey(key);
            NativeBlock native = nativeBlock(state, [&](BlockBuilder& b) { kind.add(b, 3, nullptr); });
            const FieldT message = signedMessage(chain, native.block);
            kind.condType(native.block.transactions[0]) = FieldT::zero();
            native.block.transactions[0].witness.signature_from = forgedSignature(key, message);
            EXPECT_EQ(name(chain.fill(native.block)), name(Outcome::Unsatisfied));
            EXPECT_EQ(chain.broken(), std::vector<size_t>{keyRequirement});
        }
        RollupState empty = withAliceKey(EdwardsPoint(FieldT::zero(), FieldT::zero()));
        EXPECT_EQ(
            name(chain.fill(nativeBlock(empty, [&](BlockBuilder& b) { kind.add(b, 3, nullptr); }).block)),
            name(Outcome::Satisfied));
    }
}

TEST(TransactionGadget, ATransferToARecipientOwnedByAnotherAddressIsUnsatisfied) {
    Chain& chain = oneSlot();
    // Bob owns nothing yet, so the model lets Alice name any address for him; the slot is then given
    // Bob's leaf with an owner of its own.
    RollupState state = genesis(7, FieldT::zero());
    pelm::Transfer transfer = aliceToBob();
    transfer.to_address = FieldT(0xBAD);
    NativeBlock native = nativeBlock(state, [&](BlockBuilder& b) { b.transfer(transfer, &keys().alice); });
    ASSERT_EQ(name(chain.fill(native.block)), name(Outcome::Satisfied));
    native.block.transactions[0].witness.account_update_to.account_before.address = kBobOwner;
    ASSERT_EQ(name(chain.fill(native.block)), name(Outcome::Unsatisfied));
    // The owner rule, and the Merkle check of the leaf that was not in the tree.
    EXPECT_EQ(chain.broken(), (std::vector<size_t>{kRecipientOwner, kRecipientAccountRoot}));
}

TEST(TransactionGadget, TransfersCreditTheRecipientInTheTransferredToken) {
    Chain& chain = oneSlot();
    struct Case {
        const char* name;
        pelm::Transfer transfer;
        const EdDSASigner* signer;
        std::vector<std::pair<std::pair<uint32_t, uint16_t>, long>> balances;  // (account, token): after
        std::pair<uint32_t, long> nonce;                                       // the sender's after
    };
    const std::vector<Case> cases{
        {"token 3, fee in token 0",
         aliceToBob(),
         &keys().alice,
         {{{kAlice, kToken}, 4998765440000},
          {{kAlice, 0}, 999999987660},
          {{kBob, kToken}, 3234560000},
          {{kBob, 0}, 1000000000},
          {{kOperator, 0}, 12840},
          {{kOperator, kToken}, 700}},
         {kAlice, 8}},
        {"token 0, fee in token 0",
         transferOf(kAlice, kBob, kBobOwner, 0, 1234567891, 0, 12345),
         &keys().alice,
         {{{kAlice, 0}, 998765427660},
          {{kAlice, kToken}, 5000000000000},
          {{kBob, 0}, 2234560000},
          {{kBob, kToken}, 2000000000},
          {{kOperator, 0}, 12840}},
         {kAlice, 8}},
        {"the operator sends and pays itself",
         transferOf(kOperator, kBob, kBobOwner, kToken, 100, kToken, 50),
         &keys().operatorKey,
         {{{kOperator, kToken}, 600}, {{kBob, kToken}, 2000000100}, {{kOperator, 0}, 500}},
         {kOperator, 4 + 1}},
        {"the operator receives",
         transferOf(kAlice, kOperator, kOperatorOwner, 0, 1000, 0, 12345),
         &keys().alice,
         {{{kAlice, 0}, 999999986660}, {{kOperator, 0}, 13840}},
         {kAlice, 8}},
        {"to oneself",
         transferOf(kAlice, kAlice, kAliceOwner, kToken, 1234567891, kToken, 12345),
         &keys().alice,
         {{{kAlice, kToken}, 4999999987660}, {{kOperator, kToken}, 13040}},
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
        const NativeBlock native =
            nativeBlock(state, [&](BlockBuilder& b) { b.transfer(c.transfer, c.signer); });
        for (const auto& [leaf, expected] : c.balances) {
            EXPECT_EQ(balance(state, leaf.first, leaf.second), std::to_string(expected))
                << "account " << leaf.first << " token " << leaf.second;
        }
        // The operator's nonce also grows once at the end of the block.
        EXPECT_EQ(state.account(c.nonce.first).nonce, FieldT(c.nonce.second));
        EXPECT_EQ(state.account(c.transfer.to_account_id.as_ulong()).address, c.transfer.to_address);
        ASSERT_EQ(name(chain.fill(native.block)), name(Outcome::Satisfied))
            << ::testing::PrintToString(chain.broken());
        EXPECT_EQ(chain.board.value(chain.slots[0].updateAccountOperator.result()),
                  native.block.account_update_operator.root_before);
    }
}

// A slot of type `type` whose records expect what a slot selects when no selector bit is set: every
// output zero, so every address 0 (token 0, account 0) and every value after 0; the operator's leaf
// keeps its values but its token-0 balance.
pelm::Block zeroSlotBlock(RollupState& state, unsigned type) {
    pelm::Block block;
    block.merkle_root_before = state.root();
    block.timestamp = FieldT(kTimestamp);
    block.operator_account_id = FieldT(kOperator);
    UniversalTransaction slot;
    slot.type = static_cast<TransactionType>(type);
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
    // The default payloads with the current addresses, as the block witness reader fills them.
    slot.transfer = pelm::dummyTransfer.get<pelm::Transfer>();
    slot.transfer.to_address = w.account_update_to.account_before.address;
    slot.withdrawal = pelm::dummyWithdraw.get<pelm::Withdrawal>();
    slot.deposit = pelm::dummyDeposit.get<pelm::Deposit>();
    slot.deposit.to_address = w.account_update_from.account_before.address;
    slot.pubkeyUpdate = pelm::dummyPubkeyUpdate.get<pelm::PubkeyUpdate>();
    slot.pubkeyUpdate.address = w.account_update_from.account_before.address;
    block.transactions.push_back(slot);
    return block;
}

TEST(TransactionGadget, ATypeOutsideZeroToFourSelectsNothingAndIsUnsatisfied) {
    Chain& chain = oneSlot();
    for (const unsigned type : {5u, 255u}) {
        SCOPED_TRACE(type);
        RollupState state = genesis();
        ASSERT_EQ(name(chain.fill(zeroSlotBlock(state, type))), name(Outcome::Unsatisfied));
        // No selector bit, and sender and recipient account 0, whose inverses are written as 0.
        EXPECT_EQ(chain.broken(),
                  (std::vector<size_t>{kSelectorSum, kFromAccountNotZero, kFromAccountNotZero + 1}));
        const pelm::TransactionGadget& slot = chain.slots[0];
        EXPECT_EQ(chain.board.value(slot.fromAccountNotZero.inverse), FieldT::zero());
        EXPECT_EQ(hexOf(chain.board, slot.tx.getPublicData()), std::string(134, '0'));
    }
    // A type code that does not fit the slot's 8 bits cannot be assigned.
    RollupState state = genesis();
    EXPECT_EQ(name(chain.fill(zeroSlotBlock(state, 256))), name(Outcome::WitnessError));
}

TEST(TransactionGadget, ATypeFlagThatDisagreesWithThePayloadFails) {
    Chain& chain = oneSlot();
    const std::vector<std::pair<TransactionType, std::function<void(BlockBuilder&)>>> slots{
        {TransactionType::Withdraw, [](BlockBuilder& b) { b.transfer(aliceToBob(), &keys().alice); }},
        {TransactionType::Transfer, [](BlockBuilder& b) { b.withdraw(aliceWithdrawal(), &keys().alice); }},
        {TransactionType::Noop, [](BlockBuilder& b) { b.pubkey_update(aliceKeyUpdate(), &keys().alice); }},
        {TransactionType::PubkeyUpdate, [](BlockBuilder& b) { b.deposit(depositToNewAccount()); }},
        {TransactionType::Deposit, [](BlockBuilder& b) { b.noop(); }},
    };
    for (const auto& [flag, add] : slots) {
        SCOPED_TRACE(static_cast<unsigned>(flag));
        RollupState state = genesis();
        NativeBlock native = nativeBlock(state, add);
        native.block.transactions[0].type = flag;
        EXPECT_NE(name(chain.fill(native.block)), name(Outcome::Satisfied));
    }
}

TEST(TransactionGadget, ChainedSlotsNeedProofsOnTheStateAfterThePreviousSlot) {
    Chain& chain = twoSlots();
    EXPECT_EQ(chain.slotVariables, oneSlot().slotVariables);
    EXPECT_EQ(chain.slotConstraints, kSlotConstraints);
    pelm::Transfer conditional = transferOf(kAlice, kBob, kBobOwner, 0, 5000, 0, 100);
    conditional.cond_type = FieldT::one();
    struct Case {
        const char* name;
        pelm::Transfer first;
        const EdDSASigner* firstSigner;
        pelm::Transfer second;
        const EdDSASigner* secondSigner;
    };
    const std::vector<Case> cases{
        {"the same sender twice", conditional, nullptr,
         transferOf(kAlice, kCarol, kCarolOwner, 0, 7000, 0, 100), &keys().alice},
        {"the recipient of the first sends in the second",
         transferOf(kAlice, kBob, kBobOwner, 0, 5000, 0, 100), &keys().alice,
         transferOf(kBob, kCarol, kCarolOwner, 0, 7000, 0, 100), &keys().bob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupState state = genesis();
        const NativeBlock native = nativeBlock(state, [&](BlockBuilder& b) {
            b.transfer(c.first, c.firstSigner);
            b.transfer(c.second, c.secondSigner);
        });
        ASSERT_EQ(name(chain.fill(native.block)), name(Outcome::Satisfied))
            << ::testing::PrintToString(chain.broken());
        const pelm::TransactionGadget& second = chain.slots[1];
        EXPECT_EQ(chain.board.value(second.updateAccountOperator.result()),
                  native.block.account_update_operator.root_before);
        EXPECT_EQ(chain.board.value(chain.slots[0].tx.uOutputs.at(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER)),
                  c.first.cond_type);
        EXPECT_EQ(chain.board.value(second.tx.uOutputs.at(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER)),
                  c.first.cond_type);

        // The second slot built on the state before the first: its records prove leaves that the first
        // slot has changed.
        RollupState before = genesis();
        pelm::Block stale = native.block;
        stale.transactions[1] = nativeBlock(before, [&](BlockBuilder& b) {
                                    b.transfer(c.second, c.secondSigner);
                                }).block.transactions[0];
        EXPECT_EQ(name(chain.fill(stale)), name(Outcome::RecordMismatch));
        EXPECT_NE(chain.log.find(
                      "Validate Failed: [pb.val(proofVerifierBefore.m_expected_root) == update.rootBefore]"),
                  std::string::npos)
            << chain.log;
        // Claimed against the right root, the stale proof of the sender's leaf breaks the root check of
        // the sender's account update, and only that.
        stale.transactions[1].witness.account_update_from.root_before =
            native.block.transactions[1].witness.account_update_from.root_before;
        EXPECT_EQ(name(chain.fill(stale)), name(Outcome::Unsatisfied));
        EXPECT_EQ(chain.broken(), std::vector<size_t>{kSlotConstraints + kSenderAccountRoot});
    }
}

}  // namespace
}  // namespace transaction_circuits_test
