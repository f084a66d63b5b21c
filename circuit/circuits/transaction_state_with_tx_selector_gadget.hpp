#ifndef CIRCUIT_CIRCUITS_TRANSACTION_STATE_WITH_TX_SELECTOR_GADGET_HPP_
#define CIRCUIT_CIRCUITS_TRANSACTION_STATE_WITH_TX_SELECTOR_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/circuits/base_transaction_circuit.hpp"
#include "circuit/circuits/transaction_state.hpp"
#include "circuit/gadgets/math/array_select_gadget.hpp"
#include "circuit/gadgets/math/select_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "circuit/utils/public_data_layout.hpp"

namespace pelm {

/// The outputs and the data-availability record of one of a slot's transaction circuits, the one whose
/// bit is set in the one-hot `selector`: every output is a selection over the five circuits' outputs of
/// the same key, so the slot's updates and signature check read the selected circuit's. With no bit set
/// every output and the record are zero.
///
/// Allocates, in key order, one selection per scalar output (17 × 5 variables), one per array output
/// ((16 + 16 + 32 + 32) × 5), then one over the records padded with zero bits to 536 (536 × 5): 3245
/// variables. Constraints in the same order: 85 for the scalars, 500 for the arrays (with the booleanity
/// of each selector bit once per array key) and 2685 for the record: 3270.
///
/// Keeps a reference to the slot's state and reads the circuits' outputs only while it is built; the
/// state and the circuits' variables must outlive it. Copies share every variable.
class TransactionStateWithTxSelectorGadget : public BaseTransactionCircuit {
  public:
    std::vector<SelectGadget> selects;
    std::vector<ArraySelectGadget> arraySelects;
    std::vector<ArraySelectGadget> publicDataSelect;

    /// `transactions` are the circuits in the order of the selector bits. A selector of another size
    /// than the list, or a circuit record longer than 536 bits, is a programming error: a "Check Failed"
    /// report (std::logic_error).
    TransactionStateWithTxSelectorGadget(ProtoboardT& pb, const TransactionState& state,
                                         const VariableArrayT& selector,
                                         const std::vector<BaseTransactionCircuit*>& transactions,
                                         const std::string& annotation_prefix);

    /// The scalar selections, the array selections and the record selection, each in key order.
    void generate_r1cs_constraints();

    /// Same order; needs the selector bits and every circuit's outputs and record.
    void generate_r1cs_witness();

    /// The selected record: 536 bits, a shorter record followed by zero bits.
    VariableArrayT getPublicData() const override;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_TRANSACTION_STATE_WITH_TX_SELECTOR_GADGET_HPP_
