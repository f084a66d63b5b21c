#ifndef LIBSNARK_GADGETLIB1_GADGETS_DISJUNCTION_GADGET_HPP_
#define LIBSNARK_GADGETLIB1_GADGETS_DISJUNCTION_GADGET_HPP_

#include <string>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// `output` = 1 when the inputs' values sum to a non-zero value (for bit inputs: when any is 1), else 0.
/// Allocates one variable, `sum_inverse`; `output` is the caller's.
template <typename FieldT>
class disjunction_gadget : public gadget<FieldT> {
  public:
    pb_variable<FieldT> sum_inverse;
    const pb_variable_array<FieldT> inputs;
    const pb_variable<FieldT> output;

    /// Needs at least one input (process-ending check: circuit code chooses the inputs).
    disjunction_gadget(protoboard<FieldT>& pb, const pb_variable_array<FieldT>& inputs,
                       const pb_variable<FieldT>& output, const std::string& annotation_prefix = "")
        : gadget<FieldT>(pb, annotation_prefix), inputs(inputs), output(output) {
        libff::enforce_invariant(inputs.size() >= 1, "inputs.size() >= 1");
        sum_inverse.allocate(pb);
    }

    /// sum_inverse · Σ inputs = output, then (1 - output) · Σ inputs = 0; the input terms in input order.
    void generate_r1cs_constraints() {
        linear_combination<FieldT> sum;
        for (const pb_variable<FieldT>& input : inputs) {
            sum.add_term(input);
        }
        this->pb.constraint_system.add_constraint(r1cs_constraint<FieldT>(sum_inverse, sum, output));
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(linear_combination<FieldT>(1) - linear_combination<FieldT>(output), sum,
                                    linear_combination<FieldT>(0)));
    }

    /// From the inputs' sum s: sum_inverse = s⁻¹ and output = 1 when s ≠ 0, both 0 otherwise.
    void generate_r1cs_witness() {
        FieldT sum = FieldT::zero();
        for (const pb_variable<FieldT>& input : inputs) {
            sum += this->pb.val(input);
        }
        if (sum.is_zero()) {
            this->pb.val(sum_inverse) = FieldT::zero();
            this->pb.val(output) = FieldT::zero();
        } else {
            this->pb.val(sum_inverse) = sum.inverse();
            this->pb.val(output) = FieldT::one();
        }
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_GADGETS_DISJUNCTION_GADGET_HPP_
