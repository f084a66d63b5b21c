#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_

#include <cstddef>
#include <utility>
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

// Brings every point of vec (an mcl_bn128_G1 or mcl_bn128_G2, whose Jacobian point pt has coordinates x,
// y, z) to z = one with a single field inversion: the z values in vector order go through bn_batch_invert,
// then x <- x * w^2, y <- y * w^3 for each inverse w. Every point must be non-zero: a zero point ends the
// process ("!el.isZero()") before any point has changed. Allocates the z values and the prefix products.
template <typename PointT>
void bn_batch_to_affine_all_non_zeros(std::vector<PointT>& vec) {
    using FieldT = decltype(std::declval<PointT&>().pt.z);
    std::vector<FieldT> z_vec;
    z_vec.reserve(vec.size());
    for (const PointT& el : vec) {
        z_vec.push_back(el.pt.z);
    }
    bn_batch_invert(z_vec);
    for (size_t i = 0; i < vec.size(); ++i) {
        FieldT w2;
        FieldT::sqr(w2, z_vec[i]);
        FieldT::mul(vec[i].pt.x, vec[i].pt.x, w2);
        FieldT::mul(w2, w2, z_vec[i]);
        FieldT::mul(vec[i].pt.y, vec[i].pt.y, w2);
        vec[i].pt.z = FieldT::one();
    }
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_
