#ifndef CIRCUIT_CIRCUITS_UNIVERSAL_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_UNIVERSAL_CIRCUIT_HPP_

#include <deque>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "circuit/circuits/circuit.hpp"
#include "circuit/circuits/transaction_gadget.hpp"
#include "circuit/gadgets/account/account_gadget.hpp"
#include "circuit/gadgets/account/update_account_gadget.hpp"
#include "circuit/gadgets/math/add_gadget.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/require_canonical_gadget.hpp"
#include "circuit/gadgets/public_data_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"

namespace pelm {

/// The rank-1 constraint system of one rollup block of N transaction slots. Slot 0 starts from the
/// accounts root "merkle_root_before" with no conditional transactions; each slot hands its resulting
/// root and count to the next; after the last slot the operator's nonce grows by one in a final account
/// update whose root must be "merkle_root_after". The public data (header and one record per slot,
/// public_data_layout.hpp) is hashed with SHA-256 in the circuit; the top 253 bits of the digest are the
/// single public input.
///
/// Variable order: the public input; the constants; the operator's leaf before the block; the roots
/// before and after (packed, then 256 bits each), the timestamp and the operator account id (packed, then
/// 32 bits each); the canonical-value checks of the root before and the root after (99 variables each);
/// the nonce adder; slot 0 to N - 1; the operator update; the 32 bits of the conditional count; the
/// hasher; the packed digest. Constraint order: the constants; the four header packings; the two
/// canonical-value checks (153 each); the nonce adder; the slots; the operator update; the count's
/// packing; the hasher; the digest's packing and its equality with the public input; the equality of the
/// operator update's root with the root after. The two roots are published in 256 bits but packed into
/// one field element, so without their canonical-value checks a prover could publish v + k·r for a root
/// v and break the chain of blocks.
///
/// Sizes: 1 slot 148,403 variables and 156,119 constraints, 2 slots 236,687 and 247,084, 8 slots
/// 766,391 and 792,874 (a slot's 63,268 variables and 63,461 constraints and the SHA-256 blocks of its
/// 68 bytes of public data make up most of it).
///
/// Owns everything it builds; its gadgets refer to each other's variables, so it is neither copied nor
/// moved. One thread at a time.
class UniversalCircuit : public Circuit {
  public:
    PublicDataGadget publicData;
    Constants constants;
    const ethsnarks::jubjub::Params params;
    AccountGadget operatorAccountBefore;
    DualVariableGadget merkleRootBefore;
    DualVariableGadget merkleRootAfter;
    DualVariableGadget timestamp;
    DualVariableGadget operatorAccountID;
    RequireCanonicalGadget merkleRootBeforeCanonical;
    RequireCanonicalGadget merkleRootAfterCanonical;
    std::unique_ptr<libsnark::dual_variable_gadget<FieldT>> numConditionalTransactions;
    AddGadget operatorNonceAfter;
    unsigned int blockSize = 0;
    /// Slots are built in place and never move: later slots and the operator update refer to them.
    std::deque<TransactionGadget> transactions;
    std::unique_ptr<UpdateAccountGadget> operatorAccountUpdate;

    /// Allocates the block-level variables on `pb`, which must have none yet, the public input first.
    UniversalCircuit(ProtoboardT& pb, const std::string& annotation);

    /// Builds N = `blockSize` slots and all that ties them together. Once; 0 throws std::invalid_argument
    /// before anything is built. The first block circuit of the process also builds the shared Poseidon
    /// templates. Throws kestro::utils::InterruptError when the process stops meanwhile.
    void generateConstraints(unsigned int blockSize) override;

    /// Reads the block witness (readBlock) and fills every variable. Before any variable is written: a
    /// witness with other than N transactions writes "Invalid number of transactions: " and its count to
    /// standard output and returns false; a reading error throws BlockWitnessError; a header value wider
    /// than its bits (an "operator_account_id" of 2^32 or more, or negative) throws BlockWitnessError
    /// naming the key. While filling, errors of the job's data (values beyond the widths of the type
    /// circuits, update records whose roots disagree with the chain) throw libsnark::WitnessError or a
    /// "Validate Failed" std::runtime_error, and a stop throws kestro::utils::InterruptError; the
    /// assignment is then partly written and must be reset before the next witness. A circuit without
    /// slots throws std::logic_error.
    bool generateWitness(const nlohmann::json& witness) override;

    int getBlockType() const override { return 0; }
    unsigned int getBlockSize() const override { return blockSize; }

    /// "C constraints (C / N/tx)" on standard output, flushed; C / 0 counts as 0 before the slots exist.
    void printInfo() const override;

    const VariableArrayT& getPublicDataBits() const override { return publicData.publicDataBits; }
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_UNIVERSAL_CIRCUIT_HPP_
