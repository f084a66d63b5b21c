#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_BATCH_INVERT_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_BATCH_INVERT_HPP_

#include <vector>

#include "libff/algebra/fields/montgomery_batch_invert.hpp"

namespace libff {

// Replaces every element of vec by its inverse with one field inversion and 3n products (Montgomery's
// simultaneous inversion); used on vectors of alt_bn128_Fq and alt_bn128_Fq2. Every element must be
// non-zero: a zero element is a fault of the caller and ends the process ("!el.is_zero()") before any
// element has changed. An empty vector stays empty. Allocates the prefix products.
template <typename FieldT>
void batch_invert(std::vector<FieldT>& vec) {
    montgomery_batch_invert(
        vec, "!el.is_zero()", [](const FieldT& el) { return el.is_zero(); },
        [](const FieldT& el) { return el.inverse(); });
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_BATCH_INVERT_HPP_
