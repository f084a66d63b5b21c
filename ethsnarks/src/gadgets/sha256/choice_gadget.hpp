#ifndef ETHSNARKS_GADGETS_SHA256_CHOICE_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_CHOICE_GADGET_HPP_

#include <memory>
#include <string>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// Ch(x, y, z): bit i is y[i] where x[i] is 1 and z[i] where it is 0, on three 32-bit words given as bit
/// combinations (bit j at element j), packed into `result`. Allocates the 32 result bits; 33 constraints.
/// The result bits are bits whenever the inputs are, so no booleanity is added. Copies share the packer.
template <typename FieldT>
class choice_gadget : public gadget<FieldT> {
  public:
    pb_variable_array<FieldT> result_bits;
    pb_linear_combination_array<FieldT> x;
    pb_linear_combination_array<FieldT> y;
    pb_linear_combination_array<FieldT> z;
    pb_variable<FieldT> result;
    std::shared_ptr<packing_gadget<FieldT>> packer;

    /// Each word has 32 entries (process-ending check).
    choice_gadget(protoboard<FieldT>& pb, const pb_linear_combination_array<FieldT>& x,
                  const pb_linear_combination_array<FieldT>& y, const pb_linear_combination_array<FieldT>& z,
                  const pb_variable<FieldT>& result, const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), x(x), y(y), z(z), result(result) {
        libff::enforce_invariant(x.size() == 32 && y.size() == 32 && z.size() == 32, "three 32-bit words");
        result_bits.allocate(pb, 32);
        packer = std::make_shared<packing_gadget<FieldT>>(pb, result_bits, result, "");
    }

    /// x[i] · (y[i] − z[i]) = result_bits[i] − z[i] for each bit, then the packing without booleanity.
    void generate_r1cs_constraints() {
        for (size_t i = 0; i < 32; ++i) {
            this->pb.constraint_system.add_constraint(r1cs_constraint<FieldT>(
                x[i], y[i] - z[i], linear_combination<FieldT>(result_bits[i]) - z[i]));
        }
        packer->generate_r1cs_constraints(false);
    }

    /// The result bits from the input values (bits expected), then the packed result.
    void generate_r1cs_witness() {
        for (size_t i = 0; i < 32; ++i) {
            const FieldT vx = this->pb.lc_val(x[i]);
            this->pb.val(result_bits[i]) =
                vx * this->pb.lc_val(y[i]) + (FieldT::one() - vx) * this->pb.lc_val(z[i]);
        }
        packer->generate_r1cs_witness_from_bits();
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_CHOICE_GADGET_HPP_
