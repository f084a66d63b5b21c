#ifndef TESTS_TRANSACTION_CIRCUITS_SLOT_FIXTURE_HPP_
#define TESTS_TRANSACTION_CIRCUITS_SLOT_FIXTURE_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuits/transaction_state.hpp"
#include "circuit/circuits/tx_variable.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"

namespace transaction_circuits_test {

using circuit_gadgets_test::Board;
using circuit_gadgets_test::decimal;
using pelm::FieldT;
using pelm::ProtoboardT;
using pelm::VariableArrayT;
using pelm::VariableT;
using pelm_test::dec;

// The leaves before the transaction of the three accounts a slot touches.
struct Leaves {
    FieldT senderBalance;
    FieldT senderFeeBalance;
    pelm::AccountLeaf sender;
    FieldT recipientBalance;
    pelm::AccountLeaf recipient;
    FieldT operatorBalance;
    pelm::AccountLeaf operatorAccount;
};

// What a type circuit is built over: a board with the block's constants (constrained and assigned), the
// block timestamp, the slot's incoming count and type, and the slot's state. The circuit under test is
// built next, so its variables and constraints are those after `circuitStart`.
struct Slot {
    Board board;
    ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
    pelm::Constants constants{board.pb, ""};
    VariableT timestamp = board.input(FieldT(1000));
    VariableT countIn = board.input(FieldT(0));
    VariableT txType = board.input(FieldT(0));
    pelm::TransactionState state{board.pb, params, constants, timestamp, countIn, txType, ""};
    uint32_t firstVariable;
    size_t firstConstraint;
    // The text of the last witness error that outcomeOf saw.
    std::string witnessError;

    Slot() {
        constants.generate_r1cs_constraints();
        constants.generate_r1cs_witness();
        firstVariable = board.next();
        firstConstraint = board.constraints();
    }

    void assign(const Leaves& leaves) {
        state.fromState.balance.generate_r1cs_witness({leaves.senderBalance});
        state.fromState.feeBalance.generate_r1cs_witness({leaves.senderFeeBalance});
        state.fromState.account.generate_r1cs_witness(leaves.sender);
        state.toState.balance.generate_r1cs_witness({leaves.recipientBalance});
        state.toState.account.generate_r1cs_witness(leaves.recipient);
        state.operatorState.balance.generate_r1cs_witness({leaves.operatorBalance});
        state.operatorState.account.generate_r1cs_witness(leaves.operatorAccount);
    }

    // The index of `v` counted from the first variable of the circuit under test.
    uint32_t offset(const VariableT& v) const { return v.index - firstVariable; }

    // The broken constraints, numbered from the first constraint of the circuit under test.
    std::vector<size_t> broken() const {
        std::vector<size_t> out;
        for (const size_t i : board.unsatisfied()) {
            out.push_back(i - firstConstraint);
        }
        return out;
    }
};

// A slot with one type circuit built over its state and constrained; `variables` counts the circuit's own.
template <class Circuit>
struct CircuitSlot {
    Slot slot;
    Circuit circuit{slot.board.pb, slot.state, ""};
    size_t variables = slot.board.next() - slot.firstVariable;

    CircuitSlot() { circuit.generate_r1cs_constraints(); }

    const Board& board() const { return slot.board; }
    // Output values in decimal; array outputs packed.
    std::string output(pelm::TxVariable key) const { return dec(board().value(circuit.uOutputs.at(key))); }
    std::string arrayOutput(pelm::TxVariable key) const {
        return dec(circuit.aOutputs.at(key).get_field_element_from_bits(slot.board.pb));
    }
};

// How a job ends: satisfied, unsatisfied, a witness error of the job, or (for a whole slot) an update
// record that disagrees with the roots the slot computes.
enum class Outcome { Satisfied, Unsatisfied, WitnessError, RecordMismatch };

inline const char* name(Outcome outcome) {
    switch (outcome) {
        case Outcome::Satisfied:
            return "satisfied";
        case Outcome::Unsatisfied:
            return "unsatisfied";
        case Outcome::WitnessError:
            return "witness error";
        case Outcome::RecordMismatch:
            return "record mismatch";
    }
    return "?";
}

// Runs `fill` and tells how the job ends: a witness error of the job (its text kept in the slot), or the
// satisfaction check.
template <class Fill>
Outcome outcomeOf(Slot& slot, Fill fill) {
    try {
        fill();
    } catch (const libsnark::WitnessError& error) {
        slot.witnessError = error.what();
        return Outcome::WitnessError;
    }
    return slot.board.satisfied() ? Outcome::Satisfied : Outcome::Unsatisfied;
}

// The values of the bits in array order as hex digits, four bits a digit, the first bit the most
// significant one; a value other than 0 or 1 fails the test.
inline std::string hexOf(const Board& board, const VariableArrayT& bits) {
    EXPECT_EQ(bits.size() % 4, 0u);
    std::string text;
    for (size_t i = 0; i + 4 <= bits.size(); i += 4) {
        unsigned digit = 0;
        for (size_t j = 0; j < 4; ++j) {
            const FieldT value = board.value(bits[i + j]);
            EXPECT_TRUE(value == FieldT::zero() || value == FieldT::one()) << "bit " << i + j;
            digit = 2 * digit + (value == FieldT::one() ? 1 : 0);
        }
        text += "0123456789abcdef"[digit];
    }
    return text;
}

inline FieldT power2(unsigned n) {
    FieldT value = FieldT::one();
    for (unsigned i = 0; i < n; ++i) {
        value += value;
    }
    return value;
}

}  // namespace transaction_circuits_test

#endif  // TESTS_TRANSACTION_CIRCUITS_SLOT_FIXTURE_HPP_
