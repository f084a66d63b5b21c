#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_BATCH_INVERT_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_BATCH_INVERT_HPP_

#include <cstddef>
#include <vector>

#include "libff/common/invariant.hpp"

namespace libff {

// Replaces every element of vec by its inverse with one field inversion and 3n products (Montgomery's
// simultaneous inversion); used on vectors of alt_bn128_Fq and alt_bn128_Fq2. Every element must be
// non-zero: a zero element is a fault of the caller and ends the process ("!el.is_zero()") before any
// element has changed. An empty vector stays empty. Allocates the prefix products.
template <typename FieldT>
void batch_invert(std::vector<FieldT>& vec) {
    std::vector<FieldT> prefix;
    prefix.reserve(vec.size());
    FieldT acc = FieldT::one();
    for (const FieldT& el : vec) {
        enforce_invariant(!el.is_zero(), "!el.is_zero()");
        prefix.push_back(acc);
        acc = acc * el;
    }
    FieldT inv = acc.inverse();
    for (size_t i = vec.size(); i-- > 0;) {
        const FieldT old_el = vec[i];
        vec[i] = inv * prefix[i];
        inv = inv * old_el;
    }
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_BATCH_INVERT_HPP_
