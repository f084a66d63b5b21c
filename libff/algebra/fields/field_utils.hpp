#ifndef LIBFF_ALGEBRA_FIELDS_FIELD_UTILS_HPP_
#define LIBFF_ALGEBRA_FIELDS_FIELD_UTILS_HPP_

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/common/utils.hpp"

namespace libff {

// base^exponent by square-and-multiply over the exponent's bits from the top; an exponent of zero gives
// one (also for a zero base). Variable time; no allocation.
template <typename FieldT, mp_size_t m>
FieldT power(const FieldT& base, const bigint<m>& exponent) {
    FieldT result = FieldT::one();
    bool found_one = false;
    for (size_t i = exponent.max_bits(); i-- > 0;) {
        if (found_one) {
            result = result.squared();
        }
        if (exponent.test_bit(i)) {
            found_one = true;
            result = result * base;
        }
    }
    return result;
}

// A primitive n-th root of unity of FieldT: FieldT::root_of_unity squared s - log2(n) times. n must be a
// power of two below 2^32 with log2(n) <= FieldT::s; other sizes throw std::invalid_argument (domain
// constructors rely on the exception to reject a size).
template <typename FieldT>
FieldT get_root_of_unity(size_t n) {
    const size_t logn = log2(n);
    if (n != (static_cast<uint32_t>(1) << (logn % 32))) {
        throw std::invalid_argument("libff::get_root_of_unity: expected n == (1u << logn)");
    }
    if (logn > FieldT::s) {
        throw std::invalid_argument("libff::get_root_of_unity: expected logn <= FieldT::s");
    }
    FieldT omega = FieldT::root_of_unity;
    for (size_t i = FieldT::s; i > logn; --i) {
        omega *= omega;
    }
    return omega;
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_FIELD_UTILS_HPP_
