#ifndef CIRCUIT_CIRCUITS_RECORD_FIELD_HPP_
#define CIRCUIT_CIRCUITS_RECORD_FIELD_HPP_

#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

// Widths in bits of the fields of the transaction records, of the leaf values they meet and of the block
// header values compared or combined with them (the timestamp, the operator's account id and nonce).
constexpr unsigned int NUM_BITS_ACCOUNT = 32;
constexpr unsigned int NUM_BITS_TOKEN = 16;
constexpr unsigned int NUM_BITS_AMOUNT = 96;
constexpr unsigned int NUM_BITS_TIMESTAMP = 32;
constexpr unsigned int NUM_BITS_NONCE = 32;
constexpr unsigned int NUM_BITS_ADDRESS = 160;
constexpr unsigned int NUM_BITS_HASH = 160;
constexpr unsigned int NUM_BITS_COND_TYPE = 8;

/// Writes a field of a transaction record into `field`, a dual variable that owns both its forms: the
/// value, then its bits. A value wider than the bits comes from the job's data: it throws
/// libsnark::WitnessError whose text begins with `what` (the record and field, say "withdrawal amount"),
/// so the failed job names the field; the bits are then left unchanged.
void fillRecordField(ProtoboardT& pb, DualVariableGadget& field, const FieldT& value, const char* what);

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_RECORD_FIELD_HPP_
