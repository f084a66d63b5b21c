/*
 * Tests a withdrawal circuit through a CaseSlot harness that owns a protoboard, the sender, fee
 * and operator leaf state and the circuit built over them. The tests check the variable and
 * constraint counts and where each member's variables sit relative to the slot's first variable.
 * They prove table cases against their expected outputs, check that in-width rule breaks leave
 * constraints unsatisfied and that out-of-width values raise a job error naming the cause. They
 * also check that slots of other transaction types are satisfied by the default payload. Each test
 * reuses one slot across its cases, so later cases also show that earlier ones left nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuits/withdraw_circuit.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/transaction_circuits/case_slot.hpp"
#include "tests/transaction_circuits/withdraw_pubkey_update_cases.hpp"

namespace transaction_circuits_test {
namespace {

using withdraw_pubkey_update_cases::kWithdrawals;

// The sizes fix the proving key of every block.
constexpr size_t kWithdrawVariables = 1954;
constexpr size_t kWithdrawConstraints = 2003;

// Copies every field of a table withdrawal into the circuit's record, converting each through F;
// the change lambdas edit this copy, never the shared table.
pelm::Withdrawal record(const withdraw_pubkey_update_cases::Withdrawal& w) {
    pelm::Withdrawal out;
    out.account_id = F(w.account_id);
    out.token_id = F(w.token_id);
    out.amount = F(w.amount);
    out.fee_token_id = F(w.fee_token_id);
    out.fee = F(w.fee);
    out.valid_until = F(w.valid_until);
    out.onchain_data_hash = F(w.onchain_data_hash);
    out.max_fee = F(w.max_fee);
    out.cond_type = F(w.cond_type);
    return out;
}

using WithdrawSlot = CaseSlot<pelm::WithdrawCircuit>;
using Change = std::function<void(pelm::Withdrawal&, WithdrawSlot&)>;

// A change to any member's size or order shifts every later offset and the totals, which the first
// two checks catch together.
TEST(WithdrawCircuit, SizesAndAllocationOrder) {
    WithdrawSlot slot;
    EXPECT_EQ(slot.variables, kWithdrawVariables);
    EXPECT_EQ(slot.constraints, kWithdrawConstraints);
    const pelm::WithdrawCircuit& c = slot.circuit;
    // Offsets from the circuit's first variable, summed from the members' sizes in member order. The
    // sender's nonce and owner are bits over the leaf's variables: no packed variable of their own.
    const std::vector<std::pair<VariableT, uint32_t>> layout{
        {c.accountID.packed, 0},
        {c.tokenID.packed, 33},
        {c.amount.packed, 50},
        {c.feeTokenID.packed, 147},
        {c.fee.packed, 164},
        {c.validUntil.packed, 261},
        {c.onchainDataHash.packed, 294},
        {c.maxFee.packed, 455},
        {c.nonce.bits[0], 552},
        {c.condType.packed, 584},
        {c.isWithdrawalTx.result(), 596},
        {c.owner.bits[0], 597},
        {VariableT(c.hash.first_var), 757},
        {c.requireValidUntil.leq.lt(), 1079},
        {c.requireValidFee.leq.lt(), 1119},
        {c.isConditional.result(), 1223},
        {c.needsSignature.result(), 1225},
        {c.amountIsZero.result(), 1229},
        {c.amountIsBalance.result(), 1233},
        {c.isCondTypeOne.result(), 1237},
        {c.isCondTypeTwo.result(), 1241},
        {c.requireAmountIsBalance.notA.result(), 1242},
        {c.requireAmountIsZero.notA.result(), 1244},
        {c.fFee.f[0], 1246},
        {c.requireAccuracyFee.valueRange.bits[0], 1288},
        {c.feePayment.subFrom.result(), 1626},
        {c.balanceAfter.result(), 1820},
        {c.isCondTypeOneOrTwo.result(), 1917},
        {c.notCondTypeOneOrTwo.result(), 1918},
        {c.incrementNonce.result(), 1919},
        {c.nonceAfter.result(), 1920},
        {c.numConditionalTransactionsAfter.result(), 1953},
    };
    // The offset goes into the failure message so a shifted member can be located by the first
    // offset that no longer matches.
    for (const auto& [variable, offset] : layout) {
        EXPECT_EQ(variable.index, slot.firstVariable + offset) << "offset " << offset;
    }
    // The nonce and owner bit gadgets pack onto the sender leaf's own variables rather than
    // allocating new ones.
    EXPECT_EQ(c.nonce.packed.index, slot.state.fromState.account.state.nonce.index);
    EXPECT_EQ(c.owner.packed.index, slot.state.fromState.account.state.owner.index);
    EXPECT_EQ(c.getPublicData().size(), 536u);
}

TEST(WithdrawCircuit, ProvesWhatTheIndependentModelComputes) {
    WithdrawSlot slot;
    for (const auto& c : kWithdrawals) {
        SCOPED_TRACE(c.name);
        // A clean proof must report no failing constraints before the outputs are worth comparing.
        slot.prove(c.slot, record(c.record));
        EXPECT_EQ(slot.failing(), std::vector<size_t>{});
        slot.expectOutputs(c.expected);
        EXPECT_EQ(slot.number(pelm::FROM_ACCOUNT_ADDRESS), c.record.account_id);
        EXPECT_EQ(slot.number(pelm::FROM_TOKEN_ADDRESS), c.record.token_id);
        EXPECT_EQ(slot.number(pelm::FEE_TOKEN_ADDRESS), c.record.fee_token_id);
        // The owner and key stay.
        EXPECT_EQ(slot.scalar(pelm::FROM_OWNER_AFTER), c.slot.owner);
        // Every table case expects the same public key x value after the withdrawal, since a
        // withdrawal leaves the key untouched.
        EXPECT_EQ(slot.scalar(pelm::FROM_PUBKEY_X_AFTER), "11");
    }
}

// Broken rules that fit the fields' widths: the witness completes and a constraint fails.
TEST(WithdrawCircuit, BrokenRulesLeaveItUnsatisfied) {
    // Indices pick the base case and the cases whose senders use condition types one and two.
    const auto& base = kWithdrawals[0];
    const auto& typeOne = kWithdrawals[2];
    const auto& typeTwo = kWithdrawals[3];
    struct Broken {
        const char* name;
        const withdraw_pubkey_update_cases::Case<withdraw_pubkey_update_cases::Withdrawal>& c;
        Change change;
    };
    // Per the names, valid_until must lie strictly after the timestamp, the fee may not exceed
    // max_fee, type one must withdraw the whole balance and type two must withdraw nothing; each
    // edit breaks exactly one of these.
    const Broken cases[] = {
        {"valid_until equal to the timestamp", base,
         [](pelm::Withdrawal& w, WithdrawSlot&) { w.valid_until = F("999"); }},
        {"valid_until before the timestamp", base,
         [](pelm::Withdrawal& w, WithdrawSlot&) { w.valid_until = F("1"); }},
        {"fee above max_fee", base, [](pelm::Withdrawal& w, WithdrawSlot&) { w.max_fee = F("12344"); }},
        {"cond_type 1 leaving one behind", typeOne,
         [](pelm::Withdrawal& w, WithdrawSlot&) { w.amount = F("4320"); }},
        {"cond_type 2 withdrawing one", typeTwo,
         [](pelm::Withdrawal& w, WithdrawSlot&) { w.amount = F("1"); }},
    };
    WithdrawSlot slot;
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.name);
        // The change runs on the record copy and the slot before the witness is generated, so the
        // witness still completes and only the constraint check can reveal the break.
        slot.prove(broken.c.slot, record(broken.c.record), broken.change);
        EXPECT_NE(slot.failing(), std::vector<size_t>{});
    }
    // Proving the unmodified base case on the same slot shows that the broken witnesses left no
    // stale values behind.
    slot.prove(base.slot, record(base.record));
    EXPECT_EQ(slot.failing(), std::vector<size_t>{});
}

// Values that cannot be written into their bits fail the job with a text naming the cause; the circuit
// then proves the next witness as before.
TEST(WithdrawCircuit, ValuesBeyondTheirWidthsFailTheJob) {
    const auto& base = kWithdrawals[0];
    struct Failure {
        Change change;
        std::string message;
    };
    // Each field case writes 2^width, the smallest value that does not fit; max_fee uses minus
    // one, which as a field element is far beyond 96 bits.
    const Failure cases[] = {
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.account_id = pow2(32); },
         "withdrawal account_id: value does not fit in 32 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.token_id = pow2(16); },
         "withdrawal token_id: value does not fit in 16 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.amount = pow2(96); },
         "withdrawal amount: value does not fit in 96 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.fee_token_id = pow2(16); },
         "withdrawal fee_token_id: value does not fit in 16 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.fee = pow2(96); },
         "withdrawal fee: value does not fit in 96 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.valid_until = pow2(32); },
         "withdrawal valid_until: value does not fit in 32 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.onchain_data_hash = pow2(160); },
         "withdrawal onchain_data_hash: value does not fit in 160 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.max_fee = -FieldT::one(); },
         "withdrawal max_fee: value does not fit in 96 bits"},
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.cond_type = FieldT(256); },
         "withdrawal cond_type: value does not fit in 8 bits"},
        {[](pelm::Withdrawal&, WithdrawSlot& s) {
             // The nonce and owner come from the sender leaf, not the record, so these cases write
             // the protoboard value directly.
             s.pb.val(s.state.fromState.account.state.nonce) = pow2(32);
         },
         "withdrawal sender nonce: value does not fit in 32 bits"},
        {[](pelm::Withdrawal&, WithdrawSlot& s) {
             s.pb.val(s.state.fromState.account.state.owner) = pow2(160);
         },
         "withdrawal sender owner: value does not fit in 160 bits"},
        // An overdraft of the main balance, of the fee balance, an operator balance beyond 96 bits and a
        // nonce that would pass 2^32 - 1 fail in the range checks of the arithmetic.
        {[](pelm::Withdrawal& w, WithdrawSlot&) { w.amount = F("5001"); }, "SubGadget"},
        {[](pelm::Withdrawal&, WithdrawSlot& s) {
             // The arithmetic cases expect only the failing gadget's name, so the expected text
             // needs just to identify which range check raised the error.
             s.pb.val(s.state.fromState.feeBalance.state.balance) = F("12339");
         },
         "SubGadget"},
        {[](pelm::Withdrawal&, WithdrawSlot& s) {
             s.pb.val(s.state.operatorState.balance.state.balance) = pow2(96) - FieldT(12340);
         },
         "AddGadget"},
        {[](pelm::Withdrawal&, WithdrawSlot& s) {
             s.pb.val(s.state.fromState.account.state.nonce) = pow2(32) - FieldT::one();
         },
         "AddGadget"},
    };
    WithdrawSlot slot;
    for (const Failure& failure : cases) {
        SCOPED_TRACE(failure.message);
        // Each change must make the proof throw a job error carrying the expected text rather than
        // completing the witness.
        expectJobError([&] { slot.prove(base.slot, record(base.record), failure.change); }, failure.message);
    }
    slot.prove(base.slot, record(base.record));
    EXPECT_EQ(slot.failing(), std::vector<size_t>{});
}

// Every slot of another type fills its withdrawal circuit from the default payload.
TEST(WithdrawCircuit, TheDefaultPayloadHoldsInSlotsOfOtherTypes) {
    WithdrawSlot slot;
    // None of these types is the withdrawal's own type, so the circuit sees a slot it must leave
    // unchanged.
    for (const char* type : {"0", "1", "3", "4"}) {
        SCOPED_TRACE(type);
        // The last case's sender has the last nonce, 2^32 - 1.
        withdraw_pubkey_update_cases::Slot values = kWithdrawals[std::size(kWithdrawals) - 1].slot;
        values.tx_type = type;
        slot.assign(values);
        // The witness is generated straight from the shared default withdrawal instead of going
        // through prove with a table record.
        slot.circuit.generate_r1cs_witness(pelm::dummyWithdraw.get<pelm::Withdrawal>());
        EXPECT_EQ(slot.failing(), std::vector<size_t>{});
        // Nonce and all three balances must come out equal to their inputs.
        EXPECT_EQ(slot.scalar(pelm::FROM_NONCE_AFTER), values.nonce);
        EXPECT_EQ(slot.scalar(pelm::FROM_BALANCE_AFTER), values.balance);
        EXPECT_EQ(slot.scalar(pelm::FROM_FEE_BALANCE_AFTER), values.fee_balance);
        EXPECT_EQ(slot.scalar(pelm::OPERATOR_BALANCE_AFTER), values.operator_balance);
    }
}

}  // namespace
}  // namespace transaction_circuits_test
