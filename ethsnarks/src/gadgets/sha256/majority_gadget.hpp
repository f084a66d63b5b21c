#ifndef ETHSNARKS_GADGETS_SHA256_MAJORITY_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_MAJORITY_GADGET_HPP_

#include <cstdint>
#include <memory>
#include <string>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// Maj(x, y, z): bit i is 1 when at least two of x[i], y[i], z[i] are 1, on three 32-bit words given as bit
/// combinations (bit j at element j), packed into `result`. Allocates the 32 result bits; 65 constraints.
/// Copies share the packer.
template <typename FieldT>
class majority_gadget : public gadget<FieldT> {
  public:
    pb_variable_array<FieldT> result_bits;
    std::shared_ptr<packing_gadget<FieldT>> packer;
    pb_linear_combination_array<FieldT> x;
    pb_linear_combination_array<FieldT> y;
    pb_linear_combination_array<FieldT> z;
    pb_variable<FieldT> result;

    /// Each word has 32 entries (process-ending check).
    majority_gadget(protoboard<FieldT>& pb, const pb_linear_combination_array<FieldT>& x,
                    const pb_linear_combination_array<FieldT>& y,
                    const pb_linear_combination_array<FieldT>& z, const pb_variable<FieldT>& result,
                    const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), x(x), y(y), z(z), result(result) {
        libff::enforce_invariant(x.size() == 32 && y.size() == 32 && z.size() == 32, "three 32-bit words");
        result_bits.allocate(pb, 32);
        packer = std::make_shared<packing_gadget<FieldT>>(pb, result_bits, result, "");
    }

    /// Per bit: the result bit is a bit, and t = x + y + z − 2·result is one too (so the result is the
    /// carry of the three-bit sum); then the packing without booleanity.
    void generate_r1cs_constraints() {
        for (size_t i = 0; i < 32; ++i) {
            generate_boolean_r1cs_constraint<FieldT>(this->pb, result_bits[i]);
            const linear_combination<FieldT> t =
                x[i] + y[i] + z[i] - linear_combination<FieldT>(result_bits[i]) * FieldT(2);
            this->pb.constraint_system.add_constraint(
                r1cs_constraint<FieldT>(t, linear_combination<FieldT>(1) - t, linear_combination<FieldT>(0)));
        }
        packer->generate_r1cs_constraints(false);
    }

    /// Result bit = (x + y + z) div 2 on the low 64 bits of the canonical sum (0 to 3 for bits), then the
    /// packed result.
    void generate_r1cs_witness() {
        for (size_t i = 0; i < 32; ++i) {
            const FieldT sum = this->pb.lc_val(x[i]) + this->pb.lc_val(y[i]) + this->pb.lc_val(z[i]);
            const uint64_t n = sum.as_bigint().as_ulong();
            this->pb.val(result_bits[i]) = FieldT(static_cast<long>(n / 2), true);
        }
        packer->generate_r1cs_witness_from_bits();
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_MAJORITY_GADGET_HPP_
