#ifndef LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_SCALAR_MUL_HPP_
#define LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_SCALAR_MUL_HPP_

#include <cstddef>

#include "libff/algebra/fields/bigint.hpp"

namespace libff {

// scalar * base by double-and-add from bit 64*m - 1 down to bit 0: leading zero bits are skipped, then
// every further bit doubles and every set bit adds base. A zero scalar gives GroupT::zero(). Variable
// time (the work follows the bits of scalar); runs on the calling thread; allocates nothing.
template <typename GroupT, mp_size_t m>
GroupT scalar_mul(const GroupT& base, const bigint<m>& scalar) {
    GroupT result = GroupT::zero();
    bool found_one = false;
    for (size_t i = bigint<m>::max_bits(); i-- > 0;) {
        if (found_one) {
            result = result.dbl();
        }
        if (scalar.test_bit(i)) {
            found_one = true;
            result = result + base;
        }
    }
    return result;
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_SCALAR_MUL_HPP_
