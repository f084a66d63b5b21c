#ifndef LIBSNARK_GADGETLIB1_GADGETS_COMPARISON_GADGET_HPP_
#define LIBSNARK_GADGETLIB1_GADGETS_COMPARISON_GADGET_HPP_

#include <cstddef>
#include <memory>
#include <string>

#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/gadgets/disjunction_gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// Compares two n-bit operands: `less_or_eq` = 1 exactly when A ≤ B and `less` = 1 exactly when A < B,
/// for A and B below 2^n. It proves the n + 1 bits of d = 2^n + B - A: bit n is set exactly when B ≥ A,
/// and then the low n bits are all zero exactly when A = B. Allocates n + 3 variables and adds n + 7
/// constraints; `less` and `less_or_eq` are the caller's.
template <typename FieldT>
class comparison_gadget : public gadget<FieldT> {
  public:
    pb_variable_array<FieldT> diff_bits;
    pb_variable<FieldT> diff_packed;
    std::shared_ptr<packing_gadget<FieldT>> pack_diff;
    std::shared_ptr<disjunction_gadget<FieldT>> nonzero_test;
    pb_variable<FieldT> low_bits_nonzero;
    const size_t n;
    const pb_linear_combination<FieldT> A;
    const pb_linear_combination<FieldT> B;
    const pb_variable<FieldT> less;
    const pb_variable<FieldT> less_or_eq;

    /// Allocates n bits (then takes `less_or_eq` as bit n), `diff_packed`, `low_bits_nonzero`, and the
    /// OR gadget's inverse variable. A width of 0 fails the OR gadget's check.
    comparison_gadget(protoboard<FieldT>& pb, size_t n, const pb_linear_combination<FieldT>& A,
                      const pb_linear_combination<FieldT>& B, const pb_variable<FieldT>& less,
                      const pb_variable<FieldT>& less_or_eq, const std::string& annotation_prefix = "")
        : gadget<FieldT>(pb, annotation_prefix), n(n), A(A), B(B), less(less), less_or_eq(less_or_eq) {
        diff_bits.allocate(pb, n);
        diff_bits.emplace_back(less_or_eq);
        diff_packed.allocate(pb);
        low_bits_nonzero.allocate(pb);
        pack_diff = std::make_shared<packing_gadget<FieldT>>(
            pb, pb_linear_combination_array<FieldT>(diff_bits), pb_linear_combination<FieldT>(diff_packed));
        nonzero_test = std::make_shared<disjunction_gadget<FieldT>>(
            pb, pb_variable_array<FieldT>(diff_bits.begin(), diff_bits.begin() + n), low_bits_nonzero);
    }

    void generate_r1cs_constraints() {
        generate_boolean_r1cs_constraint<FieldT>(this->pb, low_bits_nonzero);
        pack_diff->generate_r1cs_constraints(true);
        this->pb.constraint_system.add_constraint(r1cs_constraint<FieldT>(
            linear_combination<FieldT>(1), (linear_combination<FieldT>(two_to_n()) + B) - A, diff_packed));
        nonzero_test->generate_r1cs_constraints();
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(less_or_eq, low_bits_nonzero, less));
    }

    /// Needs the operands' values. Throws WitnessError when 2^n + B - A does not fit in n + 1 bits (an
    /// operand at or above 2^n).
    void generate_r1cs_witness() {
        A.evaluate(this->pb);
        B.evaluate(this->pb);
        this->pb.val(diff_packed) = (two_to_n() + this->pb.lc_val(B)) - this->pb.lc_val(A);
        pack_diff->generate_r1cs_witness_from_packed();
        nonzero_test->generate_r1cs_witness();
        this->pb.val(less) = this->pb.val(less_or_eq) * this->pb.val(low_bits_nonzero);
    }

  private:
    FieldT two_to_n() const { return FieldT(2) ^ static_cast<unsigned long>(n); }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_GADGETS_COMPARISON_GADGET_HPP_
