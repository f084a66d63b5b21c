#ifndef TESTS_TRANSACTION_CIRCUITS_CASE_SLOT_HPP_
#define TESTS_TRANSACTION_CIRCUITS_CASE_SLOT_HPP_

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/circuits/tx_variable.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/signature/signature_test_support.hpp"
#include "tests/transaction_circuits/withdraw_pubkey_update_cases.hpp"

namespace transaction_circuits_test {

using pelm::FieldT;
using pelm::VariableArrayT;
using pelm::VariableT;
using pelm_test::dec;
using signature_test::F;

inline FieldT pow2(size_t n) {
    return FieldT(2) ^ n;
}

// Runs `run`, which must fail the job: libsnark::WitnessError with a text beginning with `prefix`.
template <class Run>
void expectJobError(const Run& run, const std::string& prefix) {
    try {
        run();
        ADD_FAILURE() << "the witness was accepted";
    } catch (const libsnark::WitnessError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    }
}

// One type circuit alone over a slot's state driven by a generated case, with the block's constants and curve
// record ahead of it: the leaves, timestamp, incoming count and slot type are assigned by the test, as the
// slot would. `variables` and `constraints` are the circuit's own (the state adds none).
template <class Circuit>
struct CaseSlot : signature_test::ConstantsBoard {
    const VariableT timestamp = signature_test::input(pb, FieldT::zero());
    const VariableT countIn = signature_test::input(pb, FieldT::zero());
    const VariableT txType = signature_test::input(pb, FieldT::zero());
    pelm::TransactionState state{pb, params, constants, timestamp, countIn, txType, ""};
    const uint32_t firstVariable = pb.next_free_var;
    Circuit circuit{pb, state, ""};
    const size_t variables = pb.next_free_var - firstVariable;
    const size_t constraints = constrainCircuit();

    // The sender's leaves, the operator's balance and the block values of a generated case.
    void assign(const withdraw_pubkey_update_cases::Slot& slot) {
        const pelm::TxSenderAccountState& from = state.fromState;
        pb.val(from.account.state.owner) = F(slot.owner);
        pb.val(from.account.state.publicKeyX) = F("11");
        pb.val(from.account.state.publicKeyY) = F("12");
        pb.val(from.account.state.nonce) = F(slot.nonce);
        pb.val(from.account.state.balancesRoot) = F("13");
        pb.val(from.balance.state.balance) = F(slot.balance);
        pb.val(from.feeBalance.state.balance) = F(slot.fee_balance);
        pb.val(state.toState.balance.state.balance) = F("21");
        pb.val(state.toState.account.state.owner) = F("22");
        pb.val(state.toState.account.state.nonce) = F("23");
        pb.val(state.operatorState.balance.state.balance) = F(slot.operator_balance);
        pb.val(timestamp) = F(slot.timestamp);
        pb.val(countIn) = F(slot.count_in);
        pb.val(txType) = F(slot.tx_type);
    }

    // Assigns the case's slot values, lets `change` alter the record or the slot, then fills the witness.
    template <class Record, class Change>
    void prove(const withdraw_pubkey_update_cases::Slot& values, Record record, const Change& change) {
        assign(values);
        change(record, *this);
        circuit.generate_r1cs_witness(record);
    }

    template <class Record>
    void prove(const withdraw_pubkey_update_cases::Slot& values, const Record& record) {
        prove(values, record, [](Record&, CaseSlot&) {});
    }

    std::string scalar(pelm::TxVariable key) const { return dec(pb.val(circuit.uOutputs.at(key))); }

    // An array output read as a number, least significant bit first.
    std::string number(pelm::TxVariable key) const {
        return dec(circuit.aOutputs.at(key).get_field_element_from_bits(pb));
    }

    // The data-availability record as hexadecimal, its first bit the most significant; "?" marks a
    // group holding a value that is not a bit.
    std::string publicDataHex() const {
        const VariableArrayT bits = circuit.getPublicData();
        std::string hex;
        for (size_t i = 0; i + 4 <= bits.size(); i += 4) {
            unsigned digit = 0;
            bool isBits = true;
            for (size_t j = 0; j < 4; ++j) {
                const FieldT& bit = pb.val(bits[i + j]);
                isBits = isBits && (bit == FieldT::zero() || bit == FieldT::one());
                digit = 2 * digit + (bit == FieldT::one() ? 1 : 0);
            }
            hex += isBits ? "0123456789abcdef"[digit] : '?';
        }
        return hex;
    }

    // The outputs that the generated cases predict; the others must keep the state's values.
    void expectOutputs(const withdraw_pubkey_update_cases::Outputs& expected) const {
        using namespace pelm;
        EXPECT_EQ(scalar(SIGNED_MESSAGE_HASH), expected.hash);
        EXPECT_EQ(scalar(FROM_BALANCE_AFTER), expected.balance_after);
        EXPECT_EQ(scalar(FROM_FEE_BALANCE_AFTER), expected.fee_balance_after);
        EXPECT_EQ(scalar(OPERATOR_BALANCE_AFTER), expected.operator_balance_after);
        EXPECT_EQ(scalar(FROM_NONCE_AFTER), expected.nonce_after);
        EXPECT_EQ(scalar(SIGNATURE_REQUIRED), expected.signature_required);
        EXPECT_EQ(scalar(NUM_CONDITIONAL_TRANSACTIONS_AFTER), expected.count_after);
        EXPECT_EQ(publicDataHex(), expected.public_data);

        // The recipient is untouched and the signature is checked against the sender's key before.
        EXPECT_EQ(number(TO_ACCOUNT_ADDRESS), "1");
        EXPECT_EQ(scalar(TO_BALANCE_AFTER), "21");
        EXPECT_EQ(scalar(TO_OWNER_AFTER), "22");
        EXPECT_EQ(scalar(TO_NONCE_AFTER), "23");
        EXPECT_EQ(scalar(SIGNER_PUBKEY_X), "11");
        EXPECT_EQ(scalar(SIGNER_PUBKEY_Y), "12");
    }

  private:
    size_t constrainCircuit() {
        const size_t before = pb.constraint_system.constraints.size();
        circuit.generate_r1cs_constraints();
        return pb.constraint_system.constraints.size() - before;
    }
};

}  // namespace transaction_circuits_test

#endif  // TESTS_TRANSACTION_CIRCUITS_CASE_SLOT_HPP_
