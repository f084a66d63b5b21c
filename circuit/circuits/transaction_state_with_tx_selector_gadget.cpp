/*
 * Builds one selection over the five circuits' values for each output key this gadget holds, then
 * one selection over their data records after padding them with zeros. The constraint and witness
 * passes visit these three groups in that same order.
 */
#include "circuit/circuits/transaction_state_with_tx_selector_gadget.hpp"

#include <cstddef>

#include "kestro/utils/failure.hpp"

namespace pelm {

TransactionStateWithTxSelectorGadget::TransactionStateWithTxSelectorGadget(
    ProtoboardT& pb, const TransactionState& state, const VariableArrayT& selector,
    const std::vector<BaseTransactionCircuit*>& transactions, const std::string& annotation_prefix)
    : BaseTransactionCircuit(pb, state, annotation_prefix) {
    // The selector has one bit per circuit, so the two lists must have the same length.
    CHECK_OP(selector.size(), ==, transactions.size()) << "invalid expanded selector size";
    const Constants& constants = state.constants;

    // Space is reserved first so that emplace_back never reallocates and moves a selection whose
    // result has already been passed to setOutput.
    selects.reserve(uOutputs.size());
    for (const auto& entry : uOutputs) {
        const TxVariable key = entry.first;
        std::vector<VariableT> values;
        for (const BaseTransactionCircuit* transaction : transactions) {
            // The keys come from this gadget's own output map, not from the circuits' maps, so
            // every circuit must have set an output under each of those keys.
            values.push_back(transaction->uOutputs.at(key));
        }
        selects.emplace_back(pb, constants, selector, values, "");
        setOutput(key, selects.back().result());
    }

    arraySelects.reserve(aOutputs.size());
    for (const auto& entry : aOutputs) {
        const TxVariable key = entry.first;
        std::vector<VariableArrayT> values;
        for (const BaseTransactionCircuit* transaction : transactions) {
            values.push_back(transaction->aOutputs.at(key));
        }
        arraySelects.emplace_back(pb, constants, selector, values, "");
        setArrayOutput(key, arraySelects.back().result());
    }

    std::vector<VariableArrayT> records;
    for (const BaseTransactionCircuit* transaction : transactions) {
        VariableArrayT da = transaction->getPublicData();
        CHECK_OP(da.size(), <=, (TX_DATA_AVAILABILITY_SIZE - 1) * 8) << "";
        // Pads each record to the common width of (TX_DATA_AVAILABILITY_SIZE − 1) × 8 = 536 bits.
        // A 496-bit transfer record gets 40 zero bits, so every input to the selection has the
        // same length.
        while (da.size() < (TX_DATA_AVAILABILITY_SIZE - 1) * 8) {
            da.push_back(constants.zero);
        }
        records.push_back(da);
    }
    // The record selection lives in a one-element vector so it can be built in place once the
    // padded records exist.
    publicDataSelect.reserve(1);
    publicDataSelect.emplace_back(pb, constants, selector, records, "");
}

void TransactionStateWithTxSelectorGadget::generate_r1cs_constraints() {
    for (SelectGadget& select : selects) {
        select.generate_r1cs_constraints();
    }
    for (ArraySelectGadget& select : arraySelects) {
        select.generate_r1cs_constraints();
    }
    publicDataSelect.front().generate_r1cs_constraints();
}

void TransactionStateWithTxSelectorGadget::generate_r1cs_witness() {
    for (SelectGadget& select : selects) {
        select.generate_r1cs_witness();
    }
    for (ArraySelectGadget& select : arraySelects) {
        select.generate_r1cs_witness();
    }
    publicDataSelect.front().generate_r1cs_witness();
}

VariableArrayT TransactionStateWithTxSelectorGadget::getPublicData() const {
    return publicDataSelect.front().result();
}

}  // namespace pelm
