/*
 * Tests the transfer circuit on one slot of the transaction state. Each case becomes a Scenario of
 * transfer fields, account leaves and slot inputs. fill writes the slot inputs and leaves, then
 * generates the circuit's witness, and outcomeOf runs that step and reports whether the witness
 * threw or the constraints hold. The tests fix the variable and constraint layout the proving key
 * depends on, and compare outputs, the signed hash and the record with known cases. They also
 * check that each broken rule fails exactly its own constraint or produces a named witness error.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuits/transfer_circuit.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/transaction_circuits/slot_fixture.hpp"
#include "tests/transaction_circuits/transaction_circuit_cases.hpp"
#include "tools/rollup_model/native_poseidon.hpp"

namespace transaction_circuits_test {
namespace {

using pelm::TxVariable;

using TransferSlot = CircuitSlot<pelm::TransferCircuit>;

// Everything a transfer circuit's witness reads.
struct Scenario {
    // Raw transfer fields parsed from the case's decimal strings; the witness range-checks them,
    // not this struct.
    pelm::Transfer transfer;
    Leaves leaves;
    // Default slot inputs; scenarioOf replaces txType with the case's own type.
    FieldT timestamp = FieldT(1000);
    FieldT txType = FieldT(3);
    FieldT countIn = FieldT(4);
};

Scenario scenarioOf(const TransferCase& c) {
    Scenario s;
    const TransferFields& f = c.fields;
    s.transfer = {
        decimal(f.account_id),  decimal(f.to_account_id),     decimal(f.to_address), decimal(f.token_id),
        decimal(f.amount),      decimal(f.fee_token_id),      decimal(f.fee),        decimal(f.max_fee),
        decimal(f.valid_until), decimal(f.put_address_in_da), decimal(f.cond_type)};
    s.leaves.senderBalance = decimal(c.before.sender);
    s.leaves.senderFeeBalance = decimal(c.before.senderFee);
    // Leaf fields the case does not set get distinct small constants, 11 to 35, so a value read
    // from the wrong leaf or field changes the result.
    s.leaves.sender = {decimal(c.senderOwner), FieldT(11), FieldT(12), decimal(c.senderNonce), FieldT(13)};
    s.leaves.recipientBalance = decimal(c.before.recipient);
    s.leaves.recipient = {decimal(c.recipientOwner), FieldT(21), FieldT(22), FieldT(23), FieldT(24)};
    s.leaves.operatorBalance = decimal(c.before.operatorBalance);
    s.leaves.operatorAccount = {FieldT(31), FieldT(32), FieldT(33), FieldT(34), FieldT(35)};
    s.txType = FieldT(c.txType);
    return s;
}

// Slot inputs and leaves are written before the circuit's witness, which reads them; the same
// TransferSlot is refilled on every call, so each call overwrites the previous scenario's values.
void fill(TransferSlot& t, const Scenario& s) {
    ProtoboardT& pb = t.slot.board.pb;
    pb.val(t.slot.timestamp) = s.timestamp;
    pb.val(t.slot.txType) = s.txType;
    pb.val(t.slot.countIn) = s.countIn;
    t.slot.assign(s.leaves);
    t.circuit.generate_r1cs_witness(s.transfer);
}

Outcome outcomeOf(TransferSlot& t, const Scenario& s) {
    return transaction_circuits_test::outcomeOf(t.slot, [&] { fill(t, s); });
}

// Constraint positions within the circuit, from its constraint order: 790 packing constraints, the type
// check (6), the recipient-address requirement (12, the last one OR × 1 = 1), the validity comparison
// (45, the last one lt × 1 = 1), the fee comparison (109), the hash (322), the recipient-owner check
// (14, the last one OR × 1 = one).
constexpr size_t kToAddressNotZero = 807;
// Indices are zero-based, each the last constraint of its group: 790 + 6 + 12 = 808 puts the
// address check at 807, then 808 + 45 - 1 = 852, 853 + 109 - 1 = 961, and 962 + 322 + 14 - 1 =
// 1297.
constexpr size_t kValidUntil = 852;
constexpr size_t kMaxFee = 961;
constexpr size_t kRecipientOwner = 1297;
// The accuracy checks: fee [1675, 2024), amount [2087, 2436).
constexpr size_t kFeeAccuracyBegin = 1675;
// Half-open ranges of 349 constraints each; a float outside its accuracy must break constraints
// only inside its own range.
constexpr size_t kFeeAccuracyEnd = 2024;
constexpr size_t kAmountAccuracyBegin = 2087;
constexpr size_t kAmountAccuracyEnd = 2436;

TEST(TransferCircuit, AllocatesAndConstrainsInMemberOrder) {
    TransferSlot t;
    const Slot& s = t.slot;
    const pelm::TransferCircuit& c = t.circuit;
    // These numbers fix the proving key.
    EXPECT_EQ(t.variables, 2798u);
    EXPECT_EQ(s.board.constraints() - s.firstConstraint, 2863u);

    // Offsets, from the slot's first variable, of each member's first allocation. A packed field
    // takes its width plus one, so accountID at 0 is followed by toAccountID at 33, and tokenID's
    // 17 variables lead from 66 to amount at 83.
    const std::vector<std::pair<const char*, uint32_t>> firstVariables{
        {"accountID", s.offset(c.accountID.packed)},
        {"toAccountID", s.offset(c.toAccountID.packed)},
        {"tokenID", s.offset(c.tokenID.packed)},
        {"amount", s.offset(c.amount.packed)},
        {"feeTokenID", s.offset(c.feeTokenID.packed)},
        {"fee", s.offset(c.fee.packed)},
        {"validUntil", s.offset(c.validUntil.packed)},
        {"condType", s.offset(c.condType.packed)},
        {"owner bits", s.offset(c.owner.bits[0])},
        {"toAddress", s.offset(c.toAddress.packed)},
        {"nonce bits", s.offset(c.nonce.bits[0])},
        {"maxFee", s.offset(c.maxFee.packed)},
        {"putAddressInDA", s.offset(c.putAddressInDA.packed)},
        {"hash", c.hash.first_var - s.firstVariable},
        {"daTo", s.offset(c.daTo.result()[0])},
        {"fFee", s.offset(c.fFee.f[0])},
        {"nonceAfter", s.offset(c.nonceAfter.result())},
        {"numConditionalTransactionsAfter", s.offset(c.numConditionalTransactionsAfter.result())},
    };
    // owner adds only 160 bits (336 to 496) and nonce only 32 (657 to 689), because their packed
    // values reuse the account leaf's variables, as the next two checks confirm.
    const std::vector<uint32_t> expected{0,   33,  66,  83,  180, 197,  294,  327,  336,
                                         496, 657, 689, 786, 943, 1280, 1600, 2764, 2797};
    ASSERT_EQ(firstVariables.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(firstVariables[i].second, expected[i]) << firstVariables[i].first;
    }
    EXPECT_EQ(c.owner.packed.index, s.state.fromState.account.state.owner.index);
    EXPECT_EQ(c.nonce.packed.index, s.state.fromState.account.state.nonce.index);

    // The keys a transfer leaves alone still name the state's variables.
    const pelm::AccountState& from = s.state.fromState.account.state;
    const pelm::AccountState& to = s.state.toState.account.state;
    const std::vector<std::pair<TxVariable, VariableT>> untouched{
        {pelm::FROM_OWNER_AFTER, from.owner},         {pelm::FROM_PUBKEY_X_AFTER, from.publicKeyX},
        {pelm::FROM_PUBKEY_Y_AFTER, from.publicKeyY}, {pelm::TO_PUBKEY_X_AFTER, to.publicKeyX},
        {pelm::TO_PUBKEY_Y_AFTER, to.publicKeyY},     {pelm::TO_NONCE_AFTER, to.nonce},
        {pelm::SIGNER_PUBKEY_X, from.publicKeyX},     {pelm::SIGNER_PUBKEY_Y, from.publicKeyY}};
    for (const auto& [key, variable] : untouched) {
        EXPECT_EQ(c.uOutputs.at(key).index, variable.index) << "output " << key;
    }
    // The transfer record is 496 bits, within the 536 bits the selector gadget accepts.
    EXPECT_EQ(c.getPublicData().size(), 496u);
}

TEST(TransferCircuit, MovesValueAndPublishesTheRecord) {
    TransferSlot t;
    for (const TransferCase& c : kTransferCases) {
        SCOPED_TRACE(c.name);
        const Scenario s = scenarioOf(c);
        // Every constraint must hold before any output is read; on failure the broken constraint
        // indices are printed.
        ASSERT_EQ(outcomeOf(t, s), Outcome::Satisfied) << ::testing::PrintToString(t.slot.broken());

        const pelm::Transfer& r = s.transfer;
        // cond_type "0" is an ordinary signed transfer; any other value makes it conditional,
        // which clears the signature requirement and adds one to the conditional count, so 4
        // becomes 5.
        const FieldT conditional = c.fields.cond_type == std::string("0") ? FieldT::zero() : FieldT::one();
        EXPECT_EQ(t.arrayOutput(pelm::FROM_ACCOUNT_ADDRESS), c.fields.account_id);
        EXPECT_EQ(t.arrayOutput(pelm::FROM_TOKEN_ADDRESS), c.fields.token_id);
        EXPECT_EQ(t.arrayOutput(pelm::FEE_TOKEN_ADDRESS), c.fields.fee_token_id);
        EXPECT_EQ(t.arrayOutput(pelm::TO_ACCOUNT_ADDRESS), c.fields.to_account_id);
        // The balances after are the case's expected values, which follow from the decoded amount
        // and fee, not from the raw fields.
        EXPECT_EQ(t.output(pelm::FROM_BALANCE_AFTER), c.after.sender);
        EXPECT_EQ(t.output(pelm::FROM_FEE_BALANCE_AFTER), c.after.senderFee);
        EXPECT_EQ(t.output(pelm::TO_BALANCE_AFTER), c.after.recipient);
        EXPECT_EQ(t.output(pelm::OPERATOR_BALANCE_AFTER), c.after.operatorBalance);
        EXPECT_EQ(t.output(pelm::TO_OWNER_AFTER), dec(r.to_address));
        EXPECT_EQ(t.output(pelm::FROM_NONCE_AFTER), dec(s.leaves.sender.nonce + FieldT::one()));
        EXPECT_EQ(t.output(pelm::SIGNATURE_REQUIRED), dec(FieldT::one() - conditional));
        EXPECT_EQ(t.output(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER), dec(s.countIn + conditional));
        // The decoded floats can lie below the exact amount and fee that the sender signs.
        EXPECT_EQ(dec(t.board().value(t.circuit.fAmount.value())), c.decodedAmount);
        EXPECT_EQ(dec(t.board().value(t.circuit.fFee.value())), c.decodedFee);

        // The message the sender signs: the exact amount and the fee limit, with the nonce before.
        const FieldT message = rollup_model::poseidon<rollup_model::PoseidonWidth9>(
            {r.account_id, r.to_address, r.token_id, r.amount, r.fee_token_id, r.max_fee, r.valid_until,
             s.leaves.sender.nonce});
        // The hash is computed natively from the raw fields and must match both the circuit's
        // output and the case's expected value.
        EXPECT_EQ(t.output(pelm::SIGNED_MESSAGE_HASH), dec(message));
        EXPECT_EQ(dec(message), c.hash);

        // The record is compared as hex with the case's expected bytes.
        EXPECT_EQ(hexOf(t.board(), t.circuit.getPublicData()), c.record);
    }
}

TEST(TransferCircuit, RefusesBrokenRulesByTheirConstraint) {
    struct Rule {
        const char* name;
        std::function<void(Scenario&)> change;  // of the valid transfer of the first case
        std::vector<size_t> broken;             // empty: satisfied
    };
    // Each rule changes one thing in the first case, and the expected list is exactly the set of
    // broken constraint indices, so breaking any further constraint also fails the rule.
    const std::vector<Rule> rules{
        {"timestamp one below valid_until", [](Scenario&) {}, {}},
        {"timestamp equal to valid_until",
         [](Scenario& s) { s.timestamp = s.transfer.valid_until; },
         {kValidUntil}},
        {"fee equal to max_fee", [](Scenario& s) { s.transfer.max_fee = s.transfer.fee; }, {}},
        {"max_fee one below fee",
         [](Scenario& s) { s.transfer.max_fee = s.transfer.fee - FieldT::one(); },
         {kMaxFee}},
        {"recipient owned by to_address",
         [](Scenario& s) { s.leaves.recipient.address = s.transfer.to_address; },
         {}},
        {"recipient owned by another address",
         [](Scenario& s) { s.leaves.recipient.address = FieldT(77); },
         {kRecipientOwner}},
        {"to_address 0 in a transfer slot",
         [](Scenario& s) { s.transfer.to_address = FieldT::zero(); },
         {kToAddressNotZero}},
        {"to_address 0 in a deposit slot",
         [](Scenario& s) {
             // Type 1 is not the transfer slot, so the non-zero recipient address is not required
             // and a zero address passes.
             s.transfer.to_address = FieldT::zero();
             s.txType = FieldT(1);
         },
         {}},
    };
    const Scenario valid = scenarioOf(kTransferCases[0]);
    // One slot serves every rule, since fill overwrites all of its inputs each time.
    TransferSlot t;
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        Scenario s = valid;
        rule.change(s);
        const Outcome outcome = outcomeOf(t, s);
        // These rules must reach the constraints; a witness error would mean the witness refused a
        // value the constraints are meant to catch.
        ASSERT_NE(outcome, Outcome::WitnessError) << t.slot.witnessError;
        EXPECT_EQ(t.slot.broken(), rule.broken);
    }
}

// Values the witness cannot write end the job with an error that says what failed; the process goes on.
TEST(TransferCircuit, RefusesValuesOutOfRangeAsJobErrors) {
    // Balances change by these decoded values, so the balance bounds below are set relative to
    // them.
    const FieldT decodedAmount = decimal(kTransferCases[0].decodedAmount);
    const FieldT decodedFee = decimal(kTransferCases[0].decodedFee);
    const std::string tooWide = ": value does not fit in ";
    const std::string negative =
        "SubGadget: the difference is negative or too wide: value does not fit in 96 bits";
    // A sender nonce of 2^32 - 1 fits its own 32 bits but fails the increment's sum, while 2^32
    // already fails unpacking; amount r - 1 is the field's -1 and is refused as too wide rather
    // than wrapped.
    const std::string sumTooWide = "AddGadget: the sum is too wide: value does not fit in ";
    struct Rule {
        const char* name;
        std::function<void(Scenario&)> change;  // of the valid transfer of the first case
        std::string error;                      // empty: satisfied
    };
    // Each bound is tried at its last accepted value and its first refused one: a recipient
    // balance of 2^96 - amount - 1 sums to 2^96 - 1 and fits, while one more makes a sum of 2^96,
    // which no longer fits in 96 bits.
    const std::vector<Rule> rules{
        {"sender holds exactly the amount", [&](Scenario& s) { s.leaves.senderBalance = decodedAmount; }, ""},
        {"overdraft of the amount",
         [&](Scenario& s) { s.leaves.senderBalance = decodedAmount - FieldT::one(); }, negative},
        {"overdraft of the fee", [&](Scenario& s) { s.leaves.senderFeeBalance = decodedFee - FieldT::one(); },
         negative},
        {"recipient balance reaching 2^96 - 1",
         [&](Scenario& s) { s.leaves.recipientBalance = power2(96) - decodedAmount - FieldT::one(); }, ""},
        {"recipient balance reaching 2^96",
         [&](Scenario& s) { s.leaves.recipientBalance = power2(96) - decodedAmount; },
         sumTooWide + "96 bits"},
        {"operator balance reaching 2^96",
         [&](Scenario& s) { s.leaves.operatorBalance = power2(96) - decodedFee; }, sumTooWide + "96 bits"},
        {"sender nonce 2^32 - 2", [](Scenario& s) { s.leaves.sender.nonce = power2(32) - FieldT(2); }, ""},
        {"sender nonce 2^32 - 1", [](Scenario& s) { s.leaves.sender.nonce = power2(32) - FieldT::one(); },
         sumTooWide + "32 bits"},
        {"sender nonce 2^32", [](Scenario& s) { s.leaves.sender.nonce = power2(32); },
         "transfer sender's nonce" + tooWide + "32 bits"},
        {"sender owner 2^160", [](Scenario& s) { s.leaves.sender.address = power2(160); },
         "transfer sender's owner" + tooWide + "160 bits"},
        {"account_id 2^32", [](Scenario& s) { s.transfer.account_id = power2(32); },
         "transfer account_id" + tooWide + "32 bits"},
        {"to_account_id 2^32", [](Scenario& s) { s.transfer.to_account_id = power2(32); },
         "transfer to_account_id" + tooWide + "32 bits"},
        {"to_address 2^160", [](Scenario& s) { s.transfer.to_address = power2(160); },
         "transfer to_address" + tooWide + "160 bits"},
        {"token_id 2^16", [](Scenario& s) { s.transfer.token_id = power2(16); },
         "transfer token_id" + tooWide + "16 bits"},
        {"amount 2^96", [](Scenario& s) { s.transfer.amount = power2(96); },
         "transfer amount" + tooWide + "96 bits"},
        {"amount r - 1", [](Scenario& s) { s.transfer.amount = -FieldT::one(); },
         "transfer amount" + tooWide + "96 bits"},
        {"fee_token_id 2^16", [](Scenario& s) { s.transfer.fee_token_id = power2(16); },
         "transfer fee_token_id" + tooWide + "16 bits"},
        {"fee 2^96", [](Scenario& s) { s.transfer.fee = power2(96); }, "transfer fee" + tooWide + "96 bits"},
        {"max_fee 2^96", [](Scenario& s) { s.transfer.max_fee = power2(96); },
         "transfer max_fee" + tooWide + "96 bits"},
        {"valid_until 2^32", [](Scenario& s) { s.transfer.valid_until = power2(32); },
         "transfer valid_until" + tooWide + "32 bits"},
        {"cond_type 256", [](Scenario& s) { s.transfer.cond_type = FieldT(256); },
         "transfer cond_type" + tooWide + "8 bits"},
        {"put_address_in_da 2", [](Scenario& s) { s.transfer.put_address_in_da = FieldT(2); },
         "transfer put_address_in_da" + tooWide + "1 bits"},
    };
    const Scenario valid = scenarioOf(kTransferCases[0]);
    TransferSlot t;
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        Scenario s = valid;
        rule.change(s);
        const Outcome outcome = outcomeOf(t, s);
        // An empty error expects a satisfied board; otherwise the witness must fail with exactly
        // that message.
        if (rule.error.empty()) {
            EXPECT_EQ(outcome, Outcome::Satisfied) << t.slot.witnessError;
        } else {
            ASSERT_EQ(outcome, Outcome::WitnessError);
            EXPECT_EQ(t.slot.witnessError, rule.error);
        }
    }
}

// The witness always writes the float nearest below the exact value, which every 96-bit value has within
// the accuracy; a prover who writes another float must fail.
TEST(TransferCircuit, FloatsMustLieWithinTheirAccuracy) {
    struct Float {
        const char* name;
        bool fee;  // else the amount
        // Combined with the exponent fixed in the loop: 3 for the fee and 6 for the amount.
        long mantissa;
        bool accepted;
    };
    // Fee 1234567 (floor 995/1000 of it: 1228394.2) at exponent 3, amount 123456789123 (floor
    // 99998/100000 of it: 123454319987.2) at exponent 6.
    const std::vector<Float> floats{
        {"fee rounded to the accuracy", true, 1229, true},
        {"fee rounded past the accuracy", true, 1228, false},
        {"fee rounded up", true, 1235, false},
        {"amount rounded to the accuracy", false, 123455, true},
        {"amount rounded past the accuracy", false, 123454, false},
        {"amount rounded up", false, 123457, false},
    };
    TransferSlot t;
    pelm::TransferCircuit& c = t.circuit;
    for (const Float& f : floats) {
        SCOPED_TRACE(f.name);
        // Each float starts from a freshly filled valid transfer, so the float overwritten in the
        // previous pass does not carry over.
        fill(t, scenarioOf(kTransferCases[0]));
        ASSERT_TRUE(t.board().satisfied());
        if (f.fee) {
            // The fee's exponent sits above an 11-bit mantissa: 1229 at exponent 3 is 1229000,
            // which lies between 1228394.2 and 1234567 and is accepted, while 1228000 falls below
            // that bound and 1235000 lies above the exact fee.
            c.fFee.generate_r1cs_witness(FieldT((3 << 11) + f.mantissa));
            // The accuracy check and the payment are regenerated from the new float, so the
            // constraints decide the outcome rather than stale witness values.
            c.requireAccuracyFee.generate_r1cs_witness();
            c.feePayment.generate_r1cs_witness();
        } else {
            // The amount's mantissa has 19 bits: 123455 at exponent 6 is 123455000000, which is at
            // least 123454319987.2 and at most the exact amount.
            c.fAmount.generate_r1cs_witness(FieldT((6 << 19) + f.mantissa));
            c.requireAccuracyAmount.generate_r1cs_witness();
            c.transferPayment.generate_r1cs_witness();
        }
        const std::vector<size_t> broken = t.slot.broken();
        if (f.accepted) {
            EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
            continue;
        }
        ASSERT_FALSE(broken.empty());
        // A refused float may break several constraints, but every one must lie in its own
        // accuracy range.
        for (const size_t i : broken) {
            EXPECT_GE(i, f.fee ? kFeeAccuracyBegin : kAmountAccuracyBegin);
            EXPECT_LT(i, f.fee ? kFeeAccuracyEnd : kAmountAccuracyEnd);
        }
    }
}

// Every slot fills its transfer circuit, from the default payload when the slot has another type.
TEST(TransferCircuit, DefaultPayloadHoldsInSlotsOfOtherTypes) {
    TransferSlot t;
    Scenario s;
    // The default payload with all balances zero must satisfy the circuit in every slot type other
    // than 3, the transfer type.
    s.transfer = pelm::dummyTransfer.get<pelm::Transfer>();
    s.leaves.senderBalance = FieldT::zero();
    s.leaves.senderFeeBalance = FieldT::zero();
    s.leaves.recipientBalance = FieldT::zero();
    s.leaves.operatorBalance = FieldT::zero();
    for (const long type : {0, 1, 2, 4}) {
        SCOPED_TRACE(type);
        s.txType = FieldT(type);
        EXPECT_EQ(outcomeOf(t, s), Outcome::Satisfied) << ::testing::PrintToString(t.slot.broken());
    }
}

}  // namespace
}  // namespace transaction_circuits_test
