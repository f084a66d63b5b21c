/*
 * Builds and fills one block circuit. The constructor allocates the header variables.
 * generateConstraints then chains the transaction slots: each slot takes the accounts root and the
 * conditional count left by the one before it. It follows them with the operator's nonce update
 * and the public data, and its last equality ties the final root to the published root after.
 * generateWitness checks the witness's slot count and header widths before it writes anything. It
 * then fills the variables in the same dependency order, so generateConstraints must run first.
 */
#include "circuit/circuits/universal_circuit.hpp"

#include <iostream>
#include <stdexcept>

#include "circuit/circuits/record_field.hpp"
#include "circuit/circuits/tx_variable.hpp"
#include "circuit/utils/bit_arrays.hpp"
#include "circuit/utils/block_witness_error.hpp"
#include "circuit/utils/json_path.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/interrupt.hpp"

namespace pelm {

namespace {

// Each root is unpacked into this many bits with bitness constraints, which is wider than one
// field element, hence the canonical-value checks on both roots.
constexpr unsigned int kRootBits = 256;
// The final conditional count is unpacked into 32 constrained bits, so a block whose count reaches
// 2^32 cannot satisfy its packing.
constexpr unsigned int kNumConditionalTransactionsBits = 32;

// A header value goes into its dual variable whole; one wider than its bits (a negative id reads as
// r minus its magnitude) would be cut, so it fails the job naming the key before anything is written.
void requireFits(const FieldT& value, const DualVariableGadget& field, const char* key) {
    // num_bits is the position of the highest set bit. For a 32-bit field, 2^32 - 1 has 32 bits
    // and passes, 2^32 has 33 and throws, and zero has none and passes.
    if (value.as_bigint().num_bits() > field.bits.size()) {
        throw BlockWitnessError(JsonPath().key(key),
                                "must be a number from 0 to 2^" + std::to_string(field.bits.size()) + " - 1");
    }
}

}  // namespace

// Members are built in their declaration order, not the order of this list. The canonical checks
// take bits allocated by the roots, and the nonce adder reads the operator's nonce and
// constants.one, so those are declared before them.
UniversalCircuit::UniversalCircuit(ProtoboardT& pb, const std::string& annotation)
    : Circuit(pb, annotation),
      publicData(pb, ""),
      constants(pb, ""),
      params(makeJubjubParams()),
      operatorAccountBefore(pb, ""),
      merkleRootBefore(pb, kRootBits, ""),
      merkleRootAfter(pb, kRootBits, ""),
      timestamp(pb, NUM_BITS_TIMESTAMP, ""),
      operatorAccountID(pb, NUM_BITS_ACCOUNT, ""),
      merkleRootBeforeCanonical(pb, merkleRootBefore.bits, ""),
      merkleRootAfterCanonical(pb, merkleRootAfter.bits, ""),
      operatorNonceAfter(pb, operatorAccountBefore.state.nonce, constants.one, NUM_BITS_NONCE, "") {
    // The public input is the first variable; declaring it now or after the other allocations gives the
    // same sizes, since every later allocation counts as auxiliary.
    pb.set_input_sizes(1);
}

void UniversalCircuit::generateConstraints(unsigned int numSlots) {
    // Thrown before blockSize or any gadget changes, so the circuit stays empty.
    if (numSlots == 0) {
        throw std::invalid_argument("a block circuit needs at least one transaction slot");
    }
    blockSize = numSlots;
    constants.generate_r1cs_constraints();
    merkleRootBefore.generate_r1cs_constraints(true);
    merkleRootAfter.generate_r1cs_constraints(true);
    timestamp.generate_r1cs_constraints(true);
    operatorAccountID.generate_r1cs_constraints(true);
    merkleRootBeforeCanonical.generate_r1cs_constraints();
    merkleRootAfterCanonical.generate_r1cs_constraints();
    operatorNonceAfter.generate_r1cs_constraints();

    // Slot 0 starts from the packed root before and the constant zero; slot i reads slot i - 1's
    // operator-update root and its count output. A deque's emplace_back keeps references to
    // existing elements valid, so the references taken from back() stay good while the new slot is
    // added.
    for (unsigned int i = 0; i < blockSize; ++i) {
        const bool first = transactions.empty();
        const VariableT& accountsRoot =
            first ? merkleRootBefore.packed : transactions.back().updateAccountOperator.result();
        const VariableT& numConditionalTransactionsIn =
            first ? constants.zero : transactions.back().tx.uOutputs.at(NUM_CONDITIONAL_TRANSACTIONS_AFTER);
        transactions.emplace_back(pb, params, constants, accountsRoot, timestamp.packed,
                                  operatorAccountID.bits, numConditionalTransactionsIn,
                                  "tx_" + std::to_string(i));
        transactions.back().generate_r1cs_constraints();
        kestro::utils::interrupt_point();
    }

    // The operator's leaf after the block copies every field of the leaf before, except the nonce,
    // which is the nonce before plus one. Its update starts from the root left by the last slot.
    const TransactionGadget& last = transactions.back();
    const AccountState& before = operatorAccountBefore.state;
    operatorAccountUpdate = std::make_unique<UpdateAccountGadget>(
        pb, last.updateAccountOperator.result(), operatorAccountID.bits, before,
        AccountState{before.owner, before.publicKeyX, before.publicKeyY, operatorNonceAfter.result(),
                     before.balancesRoot},
        "");
    operatorAccountUpdate->generate_r1cs_constraints();

    // Built here, not in the constructor, because it unpacks a variable that exists only once the
    // last slot is built.
    numConditionalTransactions = std::make_unique<libsnark::dual_variable_gadget<FieldT>>(
        pb, last.tx.uOutputs.at(NUM_CONDITIONAL_TRANSACTIONS_AFTER), kNumConditionalTransactionsBits,
        ".numConditionalTransactions");
    numConditionalTransactions->generate_r1cs_constraints(true);
    kestro::utils::interrupt_point();

    // Header order in the public data: root before, root after, timestamp, conditional count,
    // operator id. The slot records follow it, in slot order.
    publicData.add(merkleRootBefore.bits);
    publicData.add(merkleRootAfter.bits);
    publicData.add(timestamp.bits);
    publicData.add(numConditionalTransactions->bits);
    publicData.add(operatorAccountID.bits);
    for (const TransactionGadget& slot : transactions) {
        // The record is the type, most significant bit first, then the selected data; add reverses what
        // it is given, so the record goes in reversed to come out as it stands.
        publicData.add(reverse(ethsnarks::flatten({reverse(slot.txType.bits), slot.tx.getPublicData()})));
    }
    publicData.reorderRecords(blockSize);
    publicData.generate_r1cs_constraints();

    // The root after the operator update must be the published root after. Without this, the chain
    // of slots would not be bound to the public input.
    requireEqual(pb, operatorAccountUpdate->result(), merkleRootAfter.packed, "newMerkleRoot");
}

bool UniversalCircuit::generateWitness(const nlohmann::json& witness) {
    const Block block = readBlock(witness);
    // Returns before any variable is written, so a wrong-sized witness leaves the assignment
    // untouched.
    if (block.transactions.size() != blockSize) {
        std::cout << "Invalid number of transactions: " << block.transactions.size() << std::endl;
        return false;
    }
    // Runs after the size check. With blockSize 0, a witness of zero transactions passes that
    // check and lands here.
    if (transactions.empty()) {
        throw std::logic_error("the block circuit has no slots: generateConstraints has not run");
    }
    // All four checks run before the first write, so a bad header value throws with nothing yet
    // assigned.
    requireFits(block.merkle_root_before, merkleRootBefore, "merkle_root_before");
    requireFits(block.merkle_root_after, merkleRootAfter, "merkle_root_after");
    requireFits(block.timestamp, timestamp, "timestamp");
    requireFits(block.operator_account_id, operatorAccountID, "operator_account_id");

    // Constants and the header come first, since slot 0 reads the root before, constants.zero and
    // the timestamp. The canonical checks read the root bits, and the nonce adder reads the
    // operator's leaf nonce filled just above.
    constants.generate_r1cs_witness();
    operatorAccountBefore.generate_r1cs_witness(block.account_update_operator.account_before);
    merkleRootBefore.generate_r1cs_witness(pb, block.merkle_root_before);
    merkleRootAfter.generate_r1cs_witness(pb, block.merkle_root_after);
    timestamp.generate_r1cs_witness(pb, block.timestamp);
    operatorAccountID.generate_r1cs_witness(pb, block.operator_account_id);
    merkleRootBeforeCanonical.generate_r1cs_witness();
    merkleRootAfterCanonical.generate_r1cs_witness();
    operatorNonceAfter.generate_r1cs_witness();
    kestro::utils::interrupt_point();

    // Filled in slot order, because each slot's inputs are the previous slot's root and count
    // values.
    for (unsigned int i = 0; i < blockSize; ++i) {
        transactions[i].generate_r1cs_witness(block.transactions[i]);
    }
    kestro::utils::interrupt_point();

    // After the slots, since this update's root before is the last slot's result. The count's bits
    // are then derived from the packed value the last slot produced.
    operatorAccountUpdate->generate_r1cs_witness(block.account_update_operator);
    numConditionalTransactions->generate_r1cs_witness_from_packed();
    // Last, because it reads every header bit and every slot's record bits.
    publicData.generate_r1cs_witness();
    return true;
}

void UniversalCircuit::printInfo() const {
    // Integer division: 247,084 constraints over 2 slots prints 123542/tx.
    const size_t numConstraints = pb.constraint_system.constraints.size();
    std::cout << numConstraints << " constraints (" << (blockSize == 0 ? 0 : numConstraints / blockSize)
              << "/tx)" << std::endl;
}

}  // namespace pelm
