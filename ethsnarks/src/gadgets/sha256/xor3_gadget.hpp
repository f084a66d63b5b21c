#ifndef ETHSNARKS_GADGETS_SHA256_XOR3_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_XOR3_GADGET_HPP_

#include <string>

#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// result = x ⊕ y ⊕ z for bits, or x ⊕ y when `z_is_zero` (the third input is a bit shifted in from
/// beyond a word and `z` is ignored). Allocates the intermediate `x_xor_y` only when there are three
/// inputs; adds 2 constraints (1 with `z_is_zero`). The inputs are not constrained to be bits.
template <typename FieldT>
class XOR3_gadget : public gadget<FieldT> {
  public:
    pb_variable<FieldT> x_xor_y;
    pb_linear_combination<FieldT> x;
    pb_linear_combination<FieldT> y;
    pb_linear_combination<FieldT> z;
    bool z_is_zero;
    pb_linear_combination<FieldT> result;

    XOR3_gadget(protoboard<FieldT>& pb, const pb_linear_combination<FieldT>& x,
                const pb_linear_combination<FieldT>& y, const pb_linear_combination<FieldT>& z,
                bool z_is_zero, const pb_linear_combination<FieldT>& result,
                const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), x(x), y(y), z(z), z_is_zero(z_is_zero), result(result) {
        if (!z_is_zero) {
            x_xor_y.allocate(pb);
        }
    }

    /// (2x) · y = x + y − result; or (2x) · y = x + y − x_xor_y, then (2 x_xor_y) · z = x_xor_y + z − result.
    void generate_r1cs_constraints() {
        const FieldT two(2);
        if (z_is_zero) {
            this->pb.constraint_system.add_constraint(r1cs_constraint<FieldT>(x * two, y, x + y - result));
            return;
        }
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(x * two, y, x + y - linear_combination<FieldT>(x_xor_y)));
        this->pb.constraint_system.add_constraint(r1cs_constraint<FieldT>(
            linear_combination<FieldT>(x_xor_y) * two, z, linear_combination<FieldT>(x_xor_y) + z - result));
    }

    /// Sets the intermediate and the result from the input values (bits expected).
    void generate_r1cs_witness() {
        const FieldT vx = this->pb.lc_val(x);
        const FieldT vy = this->pb.lc_val(y);
        const FieldT two(2);
        const FieldT xy = vx + vy - two * vx * vy;
        if (z_is_zero) {
            this->pb.lc_val(result) = xy;
            return;
        }
        this->pb.val(x_xor_y) = xy;
        const FieldT vz = this->pb.lc_val(z);
        this->pb.lc_val(result) = xy + vz - two * xy * vz;
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_XOR3_GADGET_HPP_
