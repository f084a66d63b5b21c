#ifndef CIRCUIT_CIRCUITS_RECORD_FIELD_WITNESS_HPP_
#define CIRCUIT_CIRCUITS_RECORD_FIELD_WITNESS_HPP_

#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Writes a field of a transaction record into `field`'s packed variable and its bits. A value wider than
/// the field (outside data of the job) throws libsnark::WitnessError whose text begins with `what`, so the
/// failed job names the field; the bits are then left unchanged.
void fillRecordField(ProtoboardT& pb, DualVariableGadget& field, const FieldT& value, const char* what);

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_RECORD_FIELD_WITNESS_HPP_
