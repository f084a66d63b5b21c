/*
 * Writes one record value into a dual variable's packed form, then derives its range-checked bits
 * from it.
 */
#include "circuit/circuits/record_field.hpp"

#include "circuit/gadgets/math/range_check_witness.hpp"

namespace pelm {

void fillRecordField(ProtoboardT& pb, DualVariableGadget& field, const FieldT& value, const char* what) {
    pb.val(field.packed) = value;
    fillRangeCheck(field, what);
}

}  // namespace pelm
