#include "ethsnarks/src/gadgets/below_modulus.hpp"

#include <cstddef>

#include "ethsnarks/src/utils.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace ethsnarks {

namespace {

// r − 1, whose bits the value is compared with; its top bit, num_bits − 1, is set.
libff::bigint<FieldT::num_limbs> r_minus_one() {
    return (-FieldT::one()).as_bigint();
}

size_t count_one_bits_below_top(const libff::bigint<FieldT::num_limbs>& value) {
    size_t count = 0;
    for (size_t i = 0; i + 1 < FieldT::num_bits; ++i) {
        count += value.test_bit(i) ? 1 : 0;
    }
    return count;
}

}  // namespace

below_modulus_gadget::below_modulus_gadget(ProtoboardT& pb, const VariableArrayT& bits,
                                           const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), bits(bits) {
    libff::enforce_invariant(bits.size() == FieldT::num_bits, "bits.size() == FieldT::num_bits");
    const auto r_minus_1 = r_minus_one();
    libff::enforce_invariant(r_minus_1.test_bit(FieldT::num_bits - 1), "top bit of r - 1 is set");
    prefix_equal = make_var_array(pb, count_one_bits_below_top(r_minus_1), "");
}

void below_modulus_gadget::generate_r1cs_constraints() {
    const auto r_minus_1 = r_minus_one();
    // Every variable on the walk is 0 or 1, so `equal_above` times the sum of a run of bits is 0 exactly
    // when the prefix differs already or every bit of the run is 0.
    VariableT equal_above = bits[FieldT::num_bits - 1];
    size_t next = 0;
    libsnark::linear_combination<FieldT> zero_run;
    const auto close_zero_run = [&]() {
        if (!zero_run.terms.empty()) {
            pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
                equal_above, zero_run, libsnark::linear_combination<FieldT>(0)));
            zero_run.terms.clear();
        }
    };
    for (size_t i = FieldT::num_bits - 1; i-- > 0;) {
        if (r_minus_1.test_bit(i)) {
            close_zero_run();
            pb.constraint_system.add_constraint(
                libsnark::r1cs_constraint<FieldT>(equal_above, bits[i], prefix_equal[next]));
            equal_above = prefix_equal[next++];
        } else {
            zero_run.add_term(bits[i]);
        }
    }
    close_zero_run();
}

void below_modulus_gadget::generate_r1cs_witness() {
    const auto r_minus_1 = r_minus_one();
    FieldT equal_above = pb.val(bits[FieldT::num_bits - 1]);
    size_t next = 0;
    for (size_t i = FieldT::num_bits - 1; i-- > 0;) {
        if (r_minus_1.test_bit(i)) {
            equal_above *= pb.val(bits[i]);
            pb.val(prefix_equal[next++]) = equal_above;
        }
    }
}

}  // namespace ethsnarks
