#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_

#include <vector>

#include "libff/common/invariant.hpp"

namespace libff {

// Replaces every element of vec by its inverse with a single field inversion (Montgomery's trick), for
// the mcl field types (mcl::bn::Fp, mcl::bn::Fp2). Every element must be non-zero: a zero element is a
// fault of the caller and ends the process ("!el.isZero()"). Allocates one vector of vec.size()
// prefix products; an empty vector is left as it is.
template <typename FieldT>
void bn_batch_invert(std::vector<FieldT>& vec) {
    std::vector<FieldT> prefix;
    prefix.reserve(vec.size());
    FieldT acc = FieldT::one();
    for (const FieldT& el : vec) {
        enforce_invariant(!el.isZero(), "!el.isZero()");
        prefix.push_back(acc);
        FieldT::mul(acc, acc, el);
    }
    FieldT inv;
    FieldT::inv(inv, acc);
    for (size_t i = vec.size(); i-- > 0;) {
        const FieldT old = vec[i];
        FieldT::mul(vec[i], inv, prefix[i]);
        FieldT::mul(inv, inv, old);
    }
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_BN_UTILS_HPP_
