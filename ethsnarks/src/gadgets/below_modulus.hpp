#ifndef ETHSNARKS_GADGETS_BELOW_MODULUS_HPP_
#define ETHSNARKS_GADGETS_BELOW_MODULUS_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {

/// Requires that num_bits (254) bits, least significant first, encode a value of at most r − 1, so that
/// they are the unique canonical decomposition of a field value: 254 bits can also hold v + r for every
/// v < 2^254 − r, and a packing constraint alone cannot tell the two apart.
///
/// The bits are compared with those of r − 1 from the top bit down: `prefix_equal` holds, for each 1 bit of
/// r − 1 below the top one, whether the bits from the top down to that position all equal those of r − 1,
/// and wherever the prefix above a run of 0 bits of r − 1 is still equal, every bit of the run must be 0.
/// The bits must be constrained to be bits elsewhere; the products here rely on it.
///
/// Allocates `prefix_equal` (99 variables) and adds 152 constraints from the top down: one product per 1
/// bit of r − 1 below the top, one per run of 0 bits. These counts and orders are part of every circuit
/// that holds the gadget and so of its keys. Copies name the same variables.
class below_modulus_gadget : public libsnark::gadget<FieldT> {
  public:
    VariableArrayT bits;
    VariableArrayT prefix_equal;

    /// `bits` must hold exactly num_bits variables (process-ending check: circuit code chooses them).
    below_modulus_gadget(ProtoboardT& pb, const VariableArrayT& bits, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// `prefix_equal` from the values of the bits, which must be set.
    void generate_r1cs_witness();
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_BELOW_MODULUS_HPP_
