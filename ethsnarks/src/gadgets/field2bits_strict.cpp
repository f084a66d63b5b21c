/*
 * Builds the strict field-to-bits decomposition. The constructor initializes bits, packer, chain,
 * lookups and below_r in declaration order, which fixes the order of allocated variables, and the
 * two generate methods add constraints or fill values in that same sequence. Values flow from the
 * input through the packer's bits into the lookups, the product chain and finally the comparison
 * with r − 1.
 */
#include "ethsnarks/src/gadgets/field2bits_strict.hpp"

#include <cstddef>

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace ethsnarks {

namespace {

// One lookup per bit against the same bit of r − 1, allocated in bit order.
std::vector<lookup_1bit_gadget> make_lookups(ProtoboardT& pb, const VariableArrayT& bits) {
    // -1 in the field is r − 1; its bits choose each lookup's table.
    const auto r_minus_1 = (-FieldT::one()).as_bigint();
    std::vector<lookup_1bit_gadget> lookups;
    lookups.reserve(FieldT::num_bits);
    for (size_t i = 0; i < FieldT::num_bits; ++i) {
        // low is 1 where r − 1 has a 1 bit and 0 where it has a 0 bit.
        const FieldT low = r_minus_1.test_bit(i) ? FieldT::one() : FieldT::zero();
        lookups.emplace_back(pb, std::vector<FieldT>{low, FieldT::one()}, bits[i], "");
    }
    return lookups;
}

}  // namespace

field2bits_strict::field2bits_strict(ProtoboardT& pb, VariableT in_field,
                                     const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix),
      bits(make_var_array(pb, FieldT::num_bits, "")),
      packer(pb, libsnark::pb_linear_combination_array<FieldT>(bits),
             libsnark::pb_linear_combination<FieldT>(in_field), ""),
      chain(make_var_array(pb, FieldT::num_bits - 1, "")),
      lookups(make_lookups(pb, bits)),
      below_r(pb, bits, "") {}

void field2bits_strict::generate_r1cs_constraints() {
    // true also constrains every bit to be 0 or 1.
    packer.generate_r1cs_constraints(true);
    for (lookup_1bit_gadget& lookup : lookups) {
        lookup.generate_r1cs_constraints();
    }
    // chain has num_bits − 1 entries, so top is 252 and lookups[top + 1] is the last lookup.
    const size_t top = chain.size() - 1;
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(lookups[top].result(), lookups[top + 1].result(), chain[top]));
    // j-- > 0 walks j from top − 1 down to 0; each chain entry is the product of the one above and
    // lookup j.
    for (size_t j = top; j-- > 0;) {
        pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(lookups[j].result(), chain[j + 1], chain[j]));
    }
    below_r.generate_r1cs_constraints();
}

void field2bits_strict::generate_r1cs_witness() {
    // Fills the bits from the input's value; every later step reads them.
    packer.generate_r1cs_witness_from_packed();
    for (lookup_1bit_gadget& lookup : lookups) {
        lookup.generate_r1cs_witness();
    }
    const size_t top = chain.size() - 1;
    pb.val(chain[top]) = pb.val(lookups[top].result()) * pb.val(lookups[top + 1].result());
    for (size_t j = top; j-- > 0;) {
        pb.val(chain[j]) = pb.val(chain[j + 1]) * pb.val(lookups[j].result());
    }
    // Runs last because it reads the bits the packer set.
    below_r.generate_r1cs_witness();
}

}  // namespace ethsnarks
