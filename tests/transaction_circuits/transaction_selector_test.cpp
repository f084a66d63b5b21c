#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state_with_tx_selector_gadget.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "ethsnarks/src/utils.hpp"
#include "tests/transaction_circuits/slot_fixture.hpp"

namespace transaction_circuits_test {
namespace {

using circuit_gadgets_test::reportOf;
using pelm::TxVariable;

// A stand-in for a type circuit: every output a fresh variable with a value of its own (`seed` and the
// key), and a record of `recordBits` fresh bits.
class FakeCircuit : public pelm::BaseTransactionCircuit {
  public:
    VariableArrayT record;

    // Every value differs by circuit and key: seed 2 gives scalar key 5 the value 205 and array
    // key 5 the bits of 2005, so a selection that takes the wrong circuit or key shows up as a
    // wrong value.
    FakeCircuit(ProtoboardT& pb, const pelm::TransactionState& state, size_t recordBits, long seed)
        : BaseTransactionCircuit(pb, state, "") {
        // The keys are gathered before any output is replaced, so setOutput never runs while the
        // same map is being walked.
        std::vector<TxVariable> scalarKeys;
        for (const auto& entry : uOutputs) {
            scalarKeys.push_back(entry.first);
        }
        for (const TxVariable key : scalarKeys) {
            const VariableT v = ethsnarks::make_variable(pb, "");
            pb.val(v) = FieldT(seed * 100 + key);
            setOutput(key, v);
        }
        std::vector<TxVariable> arrayKeys;
        for (const auto& entry : aOutputs) {
            arrayKeys.push_back(entry.first);
        }
        for (const TxVariable key : arrayKeys) {
            VariableArrayT bits;
            // Each replacement array keeps the width of the output it replaces, so the gadget sees
            // the same sizes as with the base circuit.
            bits.allocate(pb, aOutputs.at(key).size());
            bits.fill_with_bits_of_field_element(pb, FieldT(seed * 1000 + key));
            setArrayOutput(key, bits);
        }
        record.allocate(pb, recordBits);
        // Bit i is 1 when 7i + seed is a multiple of 3; with seed 1, bits 2, 5, 8 and so on are
        // set, a pattern that differs between seeds.
        for (size_t i = 0; i < recordBits; ++i) {
            pb.val(record[i]) = FieldT((i * 7 + seed) % 3 == 0 ? 1 : 0);
        }
    }

    VariableArrayT getPublicData() const override { return record; }
};

// Records as long as those of the real circuits, in type order.
const std::vector<size_t> kRecordBits{0, 304, 536, 496, 520};

struct SelectorSlot {
    Slot slot;
    VariableArrayT selector;
    // Owns the circuits; pointers holds the same circuits as raw pointers, in type order, for the
    // gadget's constructor.
    std::vector<std::unique_ptr<FakeCircuit>> circuits;
    std::vector<pelm::BaseTransactionCircuit*> pointers;
    uint32_t first = 0;
    size_t firstConstraint = 0;

    // The selector is allocated first, as inputs all set to 0, with one bit per entry of
    // recordBits, so the list fixes both the selector width and the number of circuits.
    explicit SelectorSlot(const std::vector<size_t>& recordBits = kRecordBits) {
        selector = slot.board.inputs(std::vector<long>(recordBits.size(), 0));
        for (size_t i = 0; i < recordBits.size(); ++i) {
            circuits.push_back(std::make_unique<FakeCircuit>(slot.board.pb, slot.state, recordBits[i],
                                                             static_cast<long>(i + 1)));
            pointers.push_back(circuits.back().get());
        }
        // These two counts mark where the gadget's own variables and constraints begin.
        first = slot.board.next();
        firstConstraint = slot.board.constraints();
    }

    // Writes selector values only; the gadget's witness must be generated again afterwards to
    // follow them.
    void select(const std::vector<long>& bits) {
        for (size_t i = 0; i < bits.size(); ++i) {
            slot.board.pb.val(selector[i]) = FieldT(bits[i]);
        }
    }
};

// Reads an array's values in order, so whole arrays compare in one EXPECT_EQ.
std::vector<FieldT> valuesOf(const Board& board, const VariableArrayT& vars) {
    std::vector<FieldT> values;
    for (const VariableT& v : vars) {
        values.push_back(board.value(v));
    }
    return values;
}

TEST(TransactionStateWithTxSelectorGadget, SizeAndOrderOfTheSelections) {
    SelectorSlot s;
    pelm::TransactionStateWithTxSelectorGadget tx(s.slot.board.pb, s.slot.state, s.selector, s.pointers, "");
    tx.generate_r1cs_constraints();
    const Board& board = s.slot.board;
    // 17 × 5 scalar ternaries, (16 + 16 + 32 + 32) × 5 array ternaries, 536 × 5 for the record; the array
    // selections add the booleanity of each selector bit once per array.
    EXPECT_EQ(board.next() - s.first, 85u + 480u + 2680u);
    // The record's selection adds its own 5 booleanity constraints as well, hence 2685 rather than
    // 2680.
    EXPECT_EQ(board.constraints() - s.firstConstraint, 85u + 500u + 2685u);
    ASSERT_EQ(tx.selects.size(), 17u);
    ASSERT_EQ(tx.arraySelects.size(), 4u);
    ASSERT_EQ(tx.publicDataSelect.size(), 1u);

    // Scalar keys in key order first, then array keys in key order, then the record.
    uint32_t next = s.first;
    // Each scalar key takes a run of five variables, one per circuit, and the published output is
    // the last of the five, at offset 4.
    for (const auto& [key, output] : tx.uOutputs) {
        EXPECT_EQ(output.index, next + 4) << "key " << key;
        next += 5;
    }
    // For arrays the run is five blocks of the array's width, so a 16-bit array's output starts 64
    // past the run's start.
    for (const auto& [key, output] : tx.aOutputs) {
        EXPECT_EQ(output[0].index, next + 4 * output.size()) << "key " << key;
        next += 5 * output.size();
    }
    // The record follows the arrays in the same pattern, at four blocks of 536 past its run's
    // start.
    EXPECT_EQ(tx.getPublicData()[0].index, next + 4 * 536);
    EXPECT_EQ(tx.aOutputs.at(pelm::FROM_TOKEN_ADDRESS).size(), 16u);
    EXPECT_EQ(tx.aOutputs.at(pelm::TO_ACCOUNT_ADDRESS).size(), 32u);
    EXPECT_EQ(tx.getPublicData().size(), 536u);
}

TEST(TransactionStateWithTxSelectorGadget, PublishesTheOutputsAndRecordOfTheSelectedCircuit) {
    SelectorSlot s;
    Board& board = s.slot.board;
    pelm::TransactionStateWithTxSelectorGadget tx(board.pb, s.slot.state, s.selector, s.pointers, "");
    tx.generate_r1cs_constraints();

    // Each pass sets exactly one selector bit and regenerates the witness on the same gadget, so
    // every value from the previous type must be overwritten.
    for (size_t type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        std::vector<long> bits(5, 0);
        bits[type] = 1;
        s.select(bits);
        tx.generate_r1cs_witness();
        EXPECT_TRUE(board.satisfied());
        const FakeCircuit& chosen = *s.circuits[type];
        for (const auto& [key, output] : tx.uOutputs) {
            EXPECT_EQ(board.value(output), board.value(chosen.uOutputs.at(key))) << "key " << key;
        }
        for (const auto& [key, output] : tx.aOutputs) {
            EXPECT_EQ(valuesOf(board, output), valuesOf(board, chosen.aOutputs.at(key))) << "key " << key;
        }
        // The record, then zero bits up to 536: a withdrawal's passes unchanged, a no-op's is all zeros.
        std::vector<FieldT> record = valuesOf(board, chosen.record);
        record.resize(536, FieldT::zero());
        EXPECT_EQ(valuesOf(board, tx.getPublicData()), record);
    }
    // Checks, across all five selections, that the board reports no free variable from first
    // onward.
    EXPECT_TRUE(board.freeVariables(s.first).empty());

    // With no bit set (a type outside 0 to 4) everything selected is zero.
    s.select({0, 0, 0, 0, 0});
    // Reuses the gadget after type 4, so this witness must clear every value left from that pass.
    tx.generate_r1cs_witness();
    EXPECT_TRUE(board.satisfied());
    for (const auto& [key, output] : tx.uOutputs) {
        EXPECT_EQ(board.value(output), FieldT::zero()) << "key " << key;
    }
    // FROM_ACCOUNT_ADDRESS is one of the two 32-bit arrays.
    EXPECT_EQ(valuesOf(board, tx.aOutputs.at(pelm::FROM_ACCOUNT_ADDRESS)),
              std::vector<FieldT>(32, FieldT::zero()));
    EXPECT_EQ(valuesOf(board, tx.getPublicData()), std::vector<FieldT>(536, FieldT::zero()));
}

TEST(TransactionStateWithTxSelectorGadget, SizesThatDoNotFitAreProgrammingErrors) {
    {
        // Type 2's record is one bit longer than the 536 allowed, so construction itself throws.
        SelectorSlot s({0, 304, 537, 496, 520});
        EXPECT_NE(reportOf<std::logic_error>([&] {
                      pelm::TransactionStateWithTxSelectorGadget(s.slot.board.pb, s.slot.state, s.selector,
                                                                 s.pointers, "");
                  })
                      .find("FATAL Check Failed: [da.size() <= (TX_DATA_AVAILABILITY_SIZE - 1) * 8]\n\t537 "
                            "vs. 536,"),
                  std::string::npos);
    }
    SelectorSlot s;
    // A selector of only the first four bits, set against five circuits.
    const VariableArrayT fourBits = pelm::subArray(s.selector, 0, 4);
    EXPECT_NE(
        reportOf<std::logic_error>([&] {
            pelm::TransactionStateWithTxSelectorGadget(s.slot.board.pb, s.slot.state, fourBits, s.pointers,
                                                       "");
        })
            .find("FATAL Check Failed: [selector.size() == transactions.size()]\n\t4 vs. 5, invalid expanded "
                  "selector size"),
        std::string::npos);
}

}  // namespace
}  // namespace transaction_circuits_test
