/*
 * Checks that a no-op circuit adds no variables, constraints or public data, and that each of its
 * outputs is the same variable a defaults-only circuit gives, except that the signature-required
 * output is the constant zero.
 */
#include <gtest/gtest.h>

#include "circuit/circuits/noop_circuit.hpp"
#include "tests/transaction_circuits/slot_fixture.hpp"

namespace transaction_circuits_test {
namespace {

// A circuit with nothing but the defaults.
class DefaultsCircuit : public pelm::BaseTransactionCircuit {
  public:
    using BaseTransactionCircuit::BaseTransactionCircuit;
    VariableArrayT getPublicData() const override { return {}; }
};

TEST(NoopCircuit, ChangesNothingAndNeedsNoSignature) {
    Slot slot;
    const pelm::NoopCircuit noop(slot.board.pb, slot.state, "");
    // The board's next variable and constraint count still equal the marks the slot took before
    // the no-op was built, so the no-op allocated nothing.
    EXPECT_EQ(slot.board.next(), slot.firstVariable);
    EXPECT_EQ(slot.board.constraints(), slot.firstConstraint);
    EXPECT_TRUE(noop.getPublicData().empty());

    const DefaultsCircuit defaults(slot.board.pb, slot.state, "");
    ASSERT_EQ(noop.uOutputs.size(), defaults.uOutputs.size());
    for (const auto& [key, variable] : defaults.uOutputs) {
        // Outputs are compared by variable index, so a match means the same variable and not just
        // an equal value.
        const VariableT expected = key == pelm::SIGNATURE_REQUIRED ? slot.constants.zero : variable;
        EXPECT_EQ(noop.uOutputs.at(key).index, expected.index) << "output " << key;
    }
    ASSERT_EQ(noop.aOutputs.size(), defaults.aOutputs.size());
    for (const auto& [key, array] : defaults.aOutputs) {
        const VariableArrayT& actual = noop.aOutputs.at(key);
        ASSERT_EQ(actual.size(), array.size()) << "output " << key;
        for (size_t i = 0; i < array.size(); ++i) {
            EXPECT_EQ(actual[i].index, array[i].index) << "output " << key << " bit " << i;
        }
    }
}

}  // namespace
}  // namespace transaction_circuits_test
