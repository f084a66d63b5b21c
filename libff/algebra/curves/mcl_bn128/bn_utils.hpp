#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_

#include <vector>

#include "libff/algebra/fields/montgomery_batch_invert.hpp"

namespace libff {

// Replaces every element of vec by its inverse with a single field inversion (Montgomery's trick), for
// the mcl field types (mcl::bn::Fp, mcl::bn::Fp2). Every element must be non-zero: a zero element is a
// fault of the caller and ends the process ("!el.isZero()") before any element has changed. Allocates
// one vector of vec.size() prefix products; an empty vector is left as it is.
template <typename FieldT>
void bn_batch_invert(std::vector<FieldT>& vec) {
    montgomery_batch_invert(
        vec, "!el.isZero()", [](const FieldT& el) { return el.isZero(); },
        [](const FieldT& el) {
            FieldT inverse;
            FieldT::inv(inverse, el);
            return inverse;
        });
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_
