#ifndef CIRCUIT_GADGETS_MATH_OWNER_VALID_GADGET_HPP_
#define CIRCUIT_GADGETS_MATH_OWNER_VALID_GADGET_HPP_

#include <string>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/math/or_gadget.hpp"
#include "circuit/gadgets/math/require_equal_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Requires an account's owner to be the given address, or 0 (an account nobody owns yet). Allocates 9
/// variables and adds 14 constraints; only constrains, and callers may read `ownerIsZero`.
class OwnerValidGadget : public GadgetT {
  public:
    EqualGadget addressEqualsOwner;
    EqualGadget ownerIsZero;
    OrGadget ownerOk;
    RequireEqualGadget requireOwnerOk;

    OwnerValidGadget(ProtoboardT& pb, const Constants& constants, const VariableT& owner,
                     const VariableT& address, const std::string& annotation_prefix);

    /// The two equalities, their disjunction, then ownerOk × 1 = one (the constant variable).
    void generate_r1cs_constraints();

    /// Needs the values of owner, address and the constants.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_OWNER_VALID_GADGET_HPP_
