#ifndef LIBSNARK_GADGETLIB1_GADGETS_PACKING_GADGET_HPP_
#define LIBSNARK_GADGETLIB1_GADGETS_PACKING_GADGET_HPP_

#include <string>

#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"

namespace libsnark {

/// Proves that `packed` is the number whose bits are `bits` (entry i weighs 2^i). Allocates nothing.
template <typename FieldT>
class packing_gadget : public gadget<FieldT> {
  public:
    const pb_linear_combination_array<FieldT> bits;
    const pb_linear_combination<FieldT> packed;

    packing_gadget(protoboard<FieldT>& pb, const pb_linear_combination_array<FieldT>& bits,
                   const pb_linear_combination<FieldT>& packed, const std::string& annotation_prefix = "")
        : gadget<FieldT>(pb, annotation_prefix), bits(bits), packed(packed) {}

    /// Adds 1 · (Σ 2^i · bits_i) = packed, then, with `enforce_bitness`, the booleanity of every entry
    /// in order: 1 constraint, or 1 + bits.size().
    void generate_r1cs_constraints(bool enforce_bitness) {
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(linear_combination<FieldT>(1), pb_packing_sum<FieldT>(bits), packed));
        if (enforce_bitness) {
            for (const pb_linear_combination<FieldT>& bit : bits) {
                generate_boolean_r1cs_constraint<FieldT>(this->pb, bit);
            }
        }
    }

    /// Evaluates `packed` and writes bit i of its value into entry i. Throws WitnessError when the value
    /// needs more bits than there are entries (bad witness data); the bits are then left unchanged.
    void generate_r1cs_witness_from_packed() {
        packed.evaluate(this->pb);
        const FieldT value = this->pb.lc_val(packed);
        if (value.as_bigint().num_bits() > bits.size()) {
            throw WitnessError("value does not fit in " + std::to_string(bits.size()) + " bits");
        }
        bits.fill_with_bits_of_field_element(this->pb, value);
    }

    /// Evaluates every entry and sets `packed` to Σ 2^i · bits_i. Throws WitnessError when an entry's value
    /// is neither 0 nor 1.
    void generate_r1cs_witness_from_bits() {
        for (const pb_linear_combination<FieldT>& bit : bits) {
            bit.evaluate(this->pb);
        }
        this->pb.lc_val(packed) = bits.get_field_element_from_bits(this->pb);
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_GADGETS_PACKING_GADGET_HPP_
