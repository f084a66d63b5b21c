/*
 * Checks the deposit circuit inside a constrained slot. DepositSlot::fill sets the incoming count
 * and the leaves, generates the deposit witness, and classifies the result as satisfied,
 * unsatisfied or a witness error through outcomeOf. The tests pin the variable and constraint
 * counts and member offsets, and confirm that outputs a deposit leaves alone keep their defaults.
 * They also cover the owner and balance effects with their edge cases, named errors for values too
 * wide for their bits, and the public record bit for bit. Finally, the default payload must hold.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "circuit/circuits/deposit_circuit.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/transaction_circuits/slot_fixture.hpp"
#include "tests/transaction_circuits/transaction_circuit_cases.hpp"

namespace transaction_circuits_test {
namespace {

// A slot with its deposit circuit, constrained.
struct DepositSlot : CircuitSlot<pelm::DepositCircuit> {
    // The count and the leaves must be written before generate_r1cs_witness, which reads them;
    // outcomeOf catches a witness error so the loop in a test can go on.
    Outcome fill(const pelm::Deposit& deposit, const Leaves& leaves, const FieldT& countIn) {
        return outcomeOf(slot, [&] {
            slot.board.pb.val(slot.countIn) = countIn;
            slot.assign(leaves);
            circuit.generate_r1cs_witness(deposit);
        });
    }
};

// The recipient and operator leaves play no part in a deposit.
Leaves accountLeaves(const FieldT& owner, const FieldT& balance) {
    // Only the sender's owner and balance vary between cases; the other leaves take distinct small
    // values, so an output wired to the wrong leaf would show a wrong number.
    Leaves leaves;
    leaves.senderBalance = balance;
    leaves.senderFeeBalance = FieldT(6);
    leaves.sender = {owner, FieldT(11), FieldT(12), FieldT(13), FieldT(14)};
    leaves.recipientBalance = FieldT(7);
    leaves.recipient = {FieldT(21), FieldT(22), FieldT(23), FieldT(24), FieldT(25)};
    leaves.operatorBalance = FieldT(8);
    leaves.operatorAccount = {FieldT(31), FieldT(32), FieldT(33), FieldT(34), FieldT(35)};
    return leaves;
}

// The last constraint of the owner check: 308 packing constraints, then its 14.
constexpr size_t kOwnerValid = 321;

// Offsets count from the circuit's first variable. Each packed field takes one variable more than
// its width: 0 + 161 puts accountID at 161, 161 + 33 puts tokenID at 194, and 194 + 17 puts amount
// at 211.
TEST(DepositCircuit, AllocatesAndConstrainsInMemberOrder) {
    DepositSlot d;
    const Slot& s = d.slot;
    const pelm::DepositCircuit& c = d.circuit;
    // These numbers fix the proving key.
    EXPECT_EQ(d.variables, 415u);
    EXPECT_EQ(s.board.constraints() - s.firstConstraint, 421u);
    EXPECT_EQ(s.offset(c.toAddress.packed), 0u);
    EXPECT_EQ(s.offset(c.accountID.packed), 161u);
    EXPECT_EQ(s.offset(c.tokenID.packed), 194u);
    EXPECT_EQ(s.offset(c.amount.packed), 211u);
    EXPECT_EQ(s.offset(c.ownerValid.addressEqualsOwner.result()), 311u);
    EXPECT_EQ(s.offset(c.balanceAfter.result()), 317u);
    EXPECT_EQ(s.offset(c.numConditionalTransactionsAfter.result()), 414u);
    // The deposit and the starting balance read existing variables, the amount's packed value and
    // the sender's balance leaf, rather than new ones.
    EXPECT_EQ(c.depositAmount.balance().index, c.amount.packed.index);
    EXPECT_EQ(c.balanceFrom.balance().index, s.state.fromState.balance.state.balance.index);

    // What a deposit leaves alone keeps its default.
    EXPECT_EQ(c.uOutputs.at(pelm::FROM_NONCE_AFTER).index, s.state.fromState.account.state.nonce.index);
    EXPECT_EQ(c.uOutputs.at(pelm::FROM_FEE_BALANCE_AFTER).index,
              s.state.fromState.feeBalance.state.balance.index);
    EXPECT_EQ(c.uOutputs.at(pelm::TO_BALANCE_AFTER).index, s.state.toState.balance.state.balance.index);
    EXPECT_EQ(c.uOutputs.at(pelm::OPERATOR_BALANCE_AFTER).index,
              s.state.operatorState.balance.state.balance.index);
    // A deposit carries no signature: the message hash, the fee token bits and the signature
    // requirement are all the constant zero.
    EXPECT_EQ(c.uOutputs.at(pelm::SIGNED_MESSAGE_HASH).index, s.constants.zero.index);
    for (const VariableT& bit : c.aOutputs.at(pelm::FEE_TOKEN_ADDRESS)) {
        EXPECT_EQ(bit.index, s.constants.zero.index);
    }
    EXPECT_EQ(c.uOutputs.at(pelm::SIGNATURE_REQUIRED).index, s.constants.zero.index);
}

TEST(DepositCircuit, CreditsTheAccountAndSetsItsOwner) {
    const FieldT to(0xabcdef);
    struct Case {
        const char* name;
        FieldT owner;
        FieldT balance;
        FieldT amount;
        Outcome outcome;
    };
    // An owner of zero (a new account) or equal to to_address passes, and any other owner breaks
    // only the owner check. The balance sum must fit 96 bits: 2^96 − 2 + 1 fits, while 2^96 − 1 +
    // 1 stops the witness in the adder.
    const std::vector<Case> cases{
        {"new account", FieldT::zero(), FieldT::zero(), FieldT(1000), Outcome::Satisfied},
        {"account of to_address", to, FieldT(500), FieldT(1000), Outcome::Satisfied},
        {"amount 0", to, FieldT(500), FieldT::zero(), Outcome::Satisfied},
        {"balance reaching 2^96 - 1", to, power2(96) - FieldT(2), FieldT::one(), Outcome::Satisfied},
        {"account of another address", FieldT(0xabcdee), FieldT(500), FieldT(1000), Outcome::Unsatisfied},
        {"balance reaching 2^96", to, power2(96) - FieldT::one(), FieldT::one(), Outcome::WitnessError},
    };
    DepositSlot d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pelm::Deposit deposit{to, FieldT(9), FieldT(3), c.amount};
        const Outcome outcome = d.fill(deposit, accountLeaves(c.owner, c.balance), FieldT(6));
        ASSERT_EQ(name(outcome), std::string(name(c.outcome)));
        // An unsatisfied witness is still complete, so its outputs are checked too; a witness
        // error leaves them unfilled, hence the continue.
        if (outcome == Outcome::Unsatisfied) {
            EXPECT_EQ(d.slot.broken(), std::vector<size_t>{kOwnerValid});
        }
        if (outcome == Outcome::WitnessError) {
            EXPECT_EQ(d.slot.witnessError, "AddGadget: the sum is too wide: value does not fit in 96 bits");
            continue;
        }
        EXPECT_EQ(d.arrayOutput(pelm::FROM_ACCOUNT_ADDRESS), "9");
        EXPECT_EQ(d.arrayOutput(pelm::FROM_TOKEN_ADDRESS), "3");
        EXPECT_EQ(d.output(pelm::FROM_OWNER_AFTER), dec(to));
        EXPECT_EQ(d.output(pelm::FROM_BALANCE_AFTER), dec(c.balance + c.amount));
        // The incoming count 6 plus this deposit gives 7.
        EXPECT_EQ(d.output(pelm::NUM_CONDITIONAL_TRANSACTIONS_AFTER), "7");
        EXPECT_EQ(d.output(pelm::SIGNATURE_REQUIRED), "0");
    }
}

// Values the witness cannot write end the job with an error that names the field.
TEST(DepositCircuit, RefusesFieldsWiderThanTheirBits) {
    const pelm::Deposit valid{FieldT(5), FieldT(9), FieldT(3), FieldT(1000)};
    struct Case {
        pelm::Deposit deposit;
        const char* error;
    };
    std::vector<Case> cases{{valid, "deposit to_address: value does not fit in 160 bits"},
                            {valid, "deposit account_id: value does not fit in 32 bits"},
                            {valid, "deposit token_id: value does not fit in 16 bits"},
                            {valid, "deposit amount: value does not fit in 96 bits"}};
    // Each field gets the smallest value that overflows its width; the amount uses −1, the field's
    // largest element, far above 2^96.
    cases[0].deposit.to_address = power2(160);
    cases[1].deposit.account_id = power2(32);
    cases[2].deposit.token_id = power2(16);
    cases[3].deposit.amount = -FieldT::one();
    DepositSlot d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ASSERT_EQ(d.fill(c.deposit, accountLeaves(FieldT::zero(), FieldT::zero()), FieldT::zero()),
                  Outcome::WitnessError);
        EXPECT_EQ(d.slot.witnessError, c.error);
    }
}

TEST(DepositCircuit, RecordHoldsTheExactFields) {
    DepositSlot d;
    for (const DepositCase& c : kDepositCases) {
        SCOPED_TRACE(c.to_address);
        const pelm::Deposit deposit{decimal(c.to_address), decimal(c.account_id), decimal(c.token_id),
                                    decimal(c.amount)};
        ASSERT_EQ(d.fill(deposit, accountLeaves(FieldT::zero(), FieldT::zero()), FieldT::zero()),
                  Outcome::Satisfied);
        EXPECT_EQ(hexOf(d.board(), d.circuit.getPublicData()), c.record);
    }

    // to_address 1, account 2, token 3, amount 4, bit by bit.
    const pelm::Deposit deposit{FieldT(1), FieldT(2), FieldT(3), FieldT(4)};
    ASSERT_EQ(d.fill(deposit, accountLeaves(FieldT::zero(), FieldT::zero()), FieldT::zero()),
              Outcome::Satisfied);
    // The record is to_address, account_id, token_id and amount in 160, 32, 16 and 96 bits, each
    // most significant bit first: 1 is 159 zeros then 1, 2 ends in "10", 3 in "11", and 4 in
    // "100".
    const std::string expected = std::string(159, '0') + "1" + std::string(30, '0') + "10" +
                                 std::string(14, '0') + "11" + std::string(93, '0') + "100";
    std::string bits;
    for (const VariableT& bit : d.circuit.getPublicData()) {
        bits += d.board().value(bit) == FieldT::one() ? '1' : '0';
    }
    EXPECT_EQ(bits, expected);
}

// Every slot fills its deposit circuit, from the default payload when the slot has another type.
TEST(DepositCircuit, DefaultPayloadHolds) {
    DepositSlot d;
    // The default payload is checked with default leaves and a zero count; it must still satisfy
    // every constraint.
    EXPECT_EQ(d.fill(pelm::dummyDeposit.get<pelm::Deposit>(), Leaves{}, FieldT::zero()), Outcome::Satisfied);
}

}  // namespace
}  // namespace transaction_circuits_test
