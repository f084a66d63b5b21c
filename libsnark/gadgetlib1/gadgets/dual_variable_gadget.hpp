#ifndef LIBSNARK_GADGETLIB1_GADGETS_DUAL_VARIABLE_GADGET_HPP_
#define LIBSNARK_GADGETLIB1_GADGETS_DUAL_VARIABLE_GADGET_HPP_

#include <cstddef>
#include <memory>
#include <string>

#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"

namespace libsnark {

/// A number of fixed width kept both packed and as bits (least significant first), with the packing
/// between them. Copies share one packing gadget.
template <typename FieldT>
class dual_variable_gadget : public gadget<FieldT> {
  public:
    std::shared_ptr<packing_gadget<FieldT>> consistency_check;
    pb_variable<FieldT> packed;
    pb_variable_array<FieldT> bits;

    /// Allocates `packed`, then `width` bits: width + 1 variables, `packed` with the lowest index.
    dual_variable_gadget(protoboard<FieldT>& pb, size_t width, const std::string& annotation_prefix = "")
        : gadget<FieldT>(pb, annotation_prefix) {
        packed.allocate(pb);
        bits.allocate(pb, width);
        make_consistency_check();
    }

    /// Takes the given `packed` and allocates `width` bits.
    dual_variable_gadget(protoboard<FieldT>& pb, const pb_variable<FieldT>& packed, size_t width,
                         const std::string& annotation_prefix = "")
        : gadget<FieldT>(pb, annotation_prefix), packed(packed) {
        bits.allocate(pb, width);
        make_consistency_check();
    }

    /// Takes a copy of the given bits and allocates `packed`: one variable.
    dual_variable_gadget(protoboard<FieldT>& pb, const pb_variable_array<FieldT>& bits,
                         const std::string& annotation_prefix = "")
        : gadget<FieldT>(pb, annotation_prefix), bits(bits) {
        packed.allocate(pb);
        make_consistency_check();
    }

    /// The packing constraint, and with `enforce_bitness` one booleanity constraint per bit.
    void generate_r1cs_constraints(bool enforce_bitness) {
        consistency_check->generate_r1cs_constraints(enforce_bitness);
    }

    /// Bits from the packed value; throws WitnessError when the value does not fit the width.
    void generate_r1cs_witness_from_packed() { consistency_check->generate_r1cs_witness_from_packed(); }

    /// Packed value from the bits; throws WitnessError when a bit's value is neither 0 nor 1.
    void generate_r1cs_witness_from_bits() { consistency_check->generate_r1cs_witness_from_bits(); }

  private:
    void make_consistency_check() {
        consistency_check = std::make_shared<packing_gadget<FieldT>>(
            this->pb, pb_linear_combination_array<FieldT>(bits), pb_linear_combination<FieldT>(packed));
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_GADGETS_DUAL_VARIABLE_GADGET_HPP_
