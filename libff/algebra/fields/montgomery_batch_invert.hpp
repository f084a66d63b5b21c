#ifndef LIBFF_ALGEBRA_FIELDS_MONTGOMERY_BATCH_INVERT_HPP_
#define LIBFF_ALGEBRA_FIELDS_MONTGOMERY_BATCH_INVERT_HPP_

#include <cstddef>
#include <vector>

#include "libff/common/invariant.hpp"

namespace libff {

// Replaces every element of vec by its inverse with one field inversion and 3n products (Montgomery's
// simultaneous inversion). Written once for our own fields and for the pairing layer's, which name the
// zero test and the inversion differently: is_zero(el) and invert(el) return what those do, and FieldT
// has FieldT::one() and operator*. Every element must be non-zero: a zero element is a fault of the
// caller and ends the process with the assertion text zero_fault before any element has changed. An
// empty vector stays empty (the single inversion is then that of one). Allocates the prefix products.
template <typename FieldT, typename IsZero, typename Invert>
void montgomery_batch_invert(std::vector<FieldT>& vec, const char* zero_fault, IsZero is_zero,
                             Invert invert) {
    std::vector<FieldT> prefix;
    prefix.reserve(vec.size());
    FieldT acc = FieldT::one();
    for (const FieldT& el : vec) {
        enforce_invariant(!is_zero(el), zero_fault);
        prefix.push_back(acc);
        acc = acc * el;
    }
    FieldT inv = invert(acc);
    for (size_t i = vec.size(); i-- > 0;) {
        const FieldT old_el = vec[i];
        vec[i] = inv * prefix[i];
        inv = inv * old_el;
    }
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_MONTGOMERY_BATCH_INVERT_HPP_
