#ifndef ETHSNARKS_GADGETS_FIELD2BITS_STRICT_HPP_
#define ETHSNARKS_GADGETS_FIELD2BITS_STRICT_HPP_

#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/below_modulus.hpp"
#include "ethsnarks/src/gadgets/lookup_1bit.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"

namespace ethsnarks {

/// Decomposes a field variable into its num_bits (254) bits, least significant first, each constrained
/// to be a bit and all packing to the variable. Beside the decomposition every bit goes through a one-bit
/// lookup against the same bit of r − 1 (table {1, 1} where r − 1 has a 1 bit, {0, 1} where it has a 0
/// bit), and the lookup results are multiplied top-down in a chain of product variables; chain[0] is
/// left unconstrained beyond those products.
///
/// The packing alone admits two decompositions of every value y < 2^254 − r (y and y + r), which would let
/// a prover choose the bits of a published value. After the layout above, `below_r` therefore compares
/// the bits with those of r − 1 (below_modulus.hpp): the decomposition is the canonical one and unique.
///
/// Allocates 860 variables in the order bits (254), chain (253), lookup results (254), the comparison's
/// prefix_equal (99) and adds 914 constraints: the packing with booleanity (255), the lookups in bit order
/// (254), the chain from the top down (253), then the comparison with r − 1 (152). The first 761
/// variables and 762 constraints do not depend on the comparison. These counts and orders are part of the
/// circuit and so of its keys.
class field2bits_strict : public libsnark::gadget<FieldT> {
  public:
    VariableArrayT bits;
    libsnark::packing_gadget<FieldT> packer;
    VariableArrayT chain;
    std::vector<lookup_1bit_gadget> lookups;
    below_modulus_gadget below_r;

    field2bits_strict(ProtoboardT& pb, VariableT in_field, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Every value from the value of the input variable, which must be set.
    void generate_r1cs_witness();

    const VariableArrayT& result() const { return bits; }
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_FIELD2BITS_STRICT_HPP_
