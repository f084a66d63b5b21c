#ifndef LIBSNARK_GADGETLIB1_PB_VARIABLE_HPP_
#define LIBSNARK_GADGETLIB1_PB_VARIABLE_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libff/common/invariant.hpp"
#include "libff/common/utils.hpp"
#include "libsnark/gadgetlib1/variable.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"

namespace libsnark {

template <typename FieldT>
class protoboard;

/// Number of a linear-combination value slot on a protoboard.
using lc_index_t = uint64_t;

/// A variable allocated on a protoboard.
template <typename FieldT>
class pb_variable : public variable<FieldT> {
  public:
    explicit pb_variable(var_index_t index = 0) : variable<FieldT>(index) {}

    /// Makes this the next fresh variable of `pb` (value 0). The annotation is ignored.
    void allocate(protoboard<FieldT>& pb, const std::string& annotation = "");
};

/// An ordered array of protoboard variables; as bits, element i weighs 2^i.
template <typename FieldT>
class pb_variable_array : public std::vector<pb_variable<FieldT>> {
  public:
    using std::vector<pb_variable<FieldT>>::vector;

    /// Resizes to n entries and gives every entry a fresh variable, in order: n consecutive new indices.
    void allocate(protoboard<FieldT>& pb, size_t n, const std::string& annotation = "");

    /// Value of element i := 1 if bits[i] else 0. The sizes must match (process-ending check: our own
    /// circuit code chooses both).
    void fill_with_bits(protoboard<FieldT>& pb, const libff::bit_vector& bits) const;

    /// Value of element i := bit i of x's canonical value (0 beyond bit 255); a shorter array receives
    /// only the low bits.
    void fill_with_bits_of_field_element(protoboard<FieldT>& pb, const FieldT& x) const;

    /// Entry i true when element i's value is 1. Throws WitnessError when a value is neither 0 nor 1.
    libff::bit_vector get_bits(const protoboard<FieldT>& pb) const;

    /// Sum of value(element i) · 2^i, reduced; 0 for an empty array. Throws WitnessError when a value is
    /// neither 0 nor 1.
    FieldT get_field_element_from_bits(const protoboard<FieldT>& pb) const;
};

/// A linear combination bound to a protoboard. In variable form (`is_variable`) it stands for variable
/// `index`; otherwise `index` numbers its own value slot on the protoboard (see `assign`).
template <typename FieldT>
class pb_linear_combination : public linear_combination<FieldT> {
  public:
    bool is_variable = false;
    lc_index_t index = 0;

    /// No terms, not in variable form, index 0.
    pb_linear_combination() = default;
    /// Variable form of `var`: terms [(var, one)]. Implicit, like the combination algebra's conversions.
    pb_linear_combination(const pb_variable<FieldT>& var)
        : linear_combination<FieldT>(var), is_variable(true), index(var.index) {}

    /// Takes a fresh value slot of `pb` and the terms of `lc`. Must not be in variable form
    /// (process-ending check).
    void assign(protoboard<FieldT>& pb, const linear_combination<FieldT>& lc);

    /// Stores the combination's value in its slot; writes nothing in variable form.
    void evaluate(protoboard<FieldT>& pb) const;
};

/// An ordered array of bound combinations; as bits, entry i weighs 2^i.
template <typename FieldT>
class pb_linear_combination_array : public std::vector<pb_linear_combination<FieldT>> {
  public:
    using std::vector<pb_linear_combination<FieldT>>::vector;

    /// One variable-form entry per variable, in order. Implicit, like the combination algebra's
    /// conversions.
    pb_linear_combination_array(const pb_variable_array<FieldT>& vars) {
        this->reserve(vars.size());
        for (const pb_variable<FieldT>& var : vars) {
            this->emplace_back(var);
        }
    }

    /// As pb_variable_array::fill_with_bits_of_field_element, through the entries' value slots.
    void fill_with_bits_of_field_element(protoboard<FieldT>& pb, const FieldT& x) const;

    /// As pb_variable_array::get_field_element_from_bits, through the entries' value slots.
    FieldT get_field_element_from_bits(const protoboard<FieldT>& pb) const;
};

/// A combination whose value is the sum of 2^i times the value of entry i: every entry's terms scaled by
/// its weight, in the canonical form (sorted, indices folded). Empty for an empty array.
template <typename FieldT>
linear_combination<FieldT> pb_packing_sum(const pb_linear_combination_array<FieldT>& entries) {
    FieldT weight = FieldT::one();
    std::vector<linear_term<FieldT>> all_terms;
    for (const pb_linear_combination<FieldT>& entry : entries) {
        for (const linear_term<FieldT>& term : entry.terms) {
            all_terms.emplace_back(variable<FieldT>(term.index), weight * term.coeff);
        }
        weight += weight;
    }
    return linear_combination<FieldT>(all_terms);
}

namespace detail {

// A value read as a bit: bad witness data, not a fault of the circuit, when it is neither 0 nor 1.
template <typename FieldT>
bool witness_bit(const FieldT& value) {
    if (value == FieldT::one()) {
        return true;
    }
    if (!value.is_zero()) {
        throw WitnessError("value is not a bit (0 or 1)");
    }
    return false;
}

}  // namespace detail

}  // namespace libsnark

#include "libsnark/gadgetlib1/protoboard.hpp"

namespace libsnark {

template <typename FieldT>
void pb_variable<FieldT>::allocate(protoboard<FieldT>& pb, const std::string& annotation) {
    this->index = pb.allocate_var_index(annotation);
}

template <typename FieldT>
void pb_variable_array<FieldT>::allocate(protoboard<FieldT>& pb, size_t n, const std::string& annotation) {
    this->resize(n);
    for (pb_variable<FieldT>& var : *this) {
        var.allocate(pb, annotation);
    }
}

template <typename FieldT>
void pb_variable_array<FieldT>::fill_with_bits(protoboard<FieldT>& pb, const libff::bit_vector& bits) const {
    libff::enforce_invariant(this->size() == bits.size(), "this->size() == bits.size()");
    for (size_t i = 0; i < bits.size(); ++i) {
        pb.val((*this)[i]) = bits[i] ? FieldT::one() : FieldT::zero();
    }
}

template <typename FieldT>
void pb_variable_array<FieldT>::fill_with_bits_of_field_element(protoboard<FieldT>& pb,
                                                                const FieldT& x) const {
    const auto canonical = x.as_bigint();
    for (size_t i = 0; i < this->size(); ++i) {
        pb.val((*this)[i]) = canonical.test_bit(i) ? FieldT::one() : FieldT::zero();
    }
}

template <typename FieldT>
libff::bit_vector pb_variable_array<FieldT>::get_bits(const protoboard<FieldT>& pb) const {
    libff::bit_vector bits;
    bits.reserve(this->size());
    for (const pb_variable<FieldT>& var : *this) {
        bits.push_back(detail::witness_bit(pb.val(var)));
    }
    return bits;
}

template <typename FieldT>
FieldT pb_variable_array<FieldT>::get_field_element_from_bits(const protoboard<FieldT>& pb) const {
    FieldT result = FieldT::zero();
    for (size_t i = this->size(); i-- > 0;) {
        const FieldT v = pb.val((*this)[i]);
        detail::witness_bit(v);
        result += result + v;
    }
    return result;
}

template <typename FieldT>
void pb_linear_combination<FieldT>::assign(protoboard<FieldT>& pb, const linear_combination<FieldT>& lc) {
    libff::enforce_invariant(!is_variable, "this->is_variable == false");
    index = pb.allocate_lc_index();
    this->terms = lc.terms;
}

template <typename FieldT>
void pb_linear_combination<FieldT>::evaluate(protoboard<FieldT>& pb) const {
    if (is_variable) {
        return;
    }
    FieldT sum = FieldT::zero();
    for (const linear_term<FieldT>& term : this->terms) {
        sum += term.coeff * pb.val(pb_variable<FieldT>(term.index));
    }
    pb.lc_val(*this) = sum;
}

template <typename FieldT>
void pb_linear_combination_array<FieldT>::fill_with_bits_of_field_element(protoboard<FieldT>& pb,
                                                                          const FieldT& x) const {
    const auto canonical = x.as_bigint();
    for (size_t i = 0; i < this->size(); ++i) {
        pb.lc_val((*this)[i]) = canonical.test_bit(i) ? FieldT::one() : FieldT::zero();
    }
}

template <typename FieldT>
FieldT pb_linear_combination_array<FieldT>::get_field_element_from_bits(const protoboard<FieldT>& pb) const {
    FieldT result = FieldT::zero();
    for (size_t i = this->size(); i-- > 0;) {
        const FieldT v = pb.lc_val((*this)[i]);
        detail::witness_bit(v);
        result += result + v;
    }
    return result;
}

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_PB_VARIABLE_HPP_
