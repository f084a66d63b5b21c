#ifndef CIRCUIT_GADGETS_MATH_REQUIRE_CANONICAL_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_REQUIRE_CANONICAL_GADGET_HPP_

#include <string>

#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/below_modulus.hpp"

namespace pelm {

/// Requires that the bits of a number wider than the field (least significant first, at least 254, each
/// constrained to be a bit elsewhere, as by the booleanity of a dual variable) are the canonical bits of
/// its field value: every bit from 254 up is 0 and the low 254 bits encode a value below r. A packing
/// constraint alone ties 256 bits to their value only modulo r, so a published 256-bit number such as an
/// accounts root could otherwise be written as v + k·r.
///
/// Allocates the 99 variables of its comparison with r − 1 (below_modulus.hpp) and adds, for more than 254
/// bits, 1 × (sum of the bits from 254 up) = 0 first, then the comparison's 152 constraints: 153 for a
/// 256-bit number. Copies name the same variables.
class RequireCanonicalGadget : public GadgetT {
  public:
    const VariableArrayT high;
    ethsnarks::below_modulus_gadget belowModulus;

    /// Fewer than 254 bits is a process-ending check: circuit code chooses the width.
    RequireCanonicalGadget(ProtoboardT& pb, const VariableArrayT& bits, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// The comparison's variables from the values of the bits, which must be set. The bits of a dual
    /// variable's witness are the canonical ones, so they always satisfy the constraints.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_REQUIRE_CANONICAL_GADGET_HPP_
