#ifndef LIBFQFFT_POLYNOMIAL_ARITHMETIC_BASIC_OPERATIONS_HPP_
#define LIBFQFFT_POLYNOMIAL_ARITHMETIC_BASIC_OPERATIONS_HPP_

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "libff/algebra/fields/field_utils.hpp"
#include "libff/common/utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"

// Dense polynomials are vectors of coefficients, lowest degree first; the empty vector is the zero
// polynomial and trailing zero coefficients are allowed. "Condensed" results carry no trailing zeros.
// An output argument may be the same vector as an input.

namespace libfqfft {

/// True when every coefficient is zero (also for the empty vector).
template <typename FieldT>
bool _is_zero(const std::vector<FieldT>& a) {
    return std::all_of(a.begin(), a.end(), [](const FieldT& x) { return x.is_zero(); });
}

/// Removes trailing zero coefficients.
template <typename FieldT>
void _condense(std::vector<FieldT>& a) {
    while (!a.empty() && a.back().is_zero()) {
        a.pop_back();
    }
}

/// c = a + b, condensed.
template <typename FieldT>
void _polynomial_addition(std::vector<FieldT>& c, const std::vector<FieldT>& a,
                          const std::vector<FieldT>& b) {
    std::vector<FieldT> sum;
    if (_is_zero(a)) {
        sum = b;
    } else if (_is_zero(b)) {
        sum = a;
    } else {
        const std::vector<FieldT>& longer = a.size() > b.size() ? a : b;
        const std::vector<FieldT>& shorter = a.size() > b.size() ? b : a;
        sum = longer;
        for (size_t i = 0; i < shorter.size(); ++i) {
            sum[i] += shorter[i];
        }
    }
    _condense(sum);
    c = std::move(sum);
}

/// c = a - b, condensed.
template <typename FieldT>
void _polynomial_subtraction(std::vector<FieldT>& c, const std::vector<FieldT>& a,
                             const std::vector<FieldT>& b) {
    std::vector<FieldT> difference;
    if (_is_zero(b)) {
        difference = a;
    } else {
        difference.assign(std::max(a.size(), b.size()), FieldT::zero());
        for (size_t i = 0; i < a.size(); ++i) {
            difference[i] = a[i];
        }
        for (size_t i = 0; i < b.size(); ++i) {
            difference[i] -= b[i];
        }
    }
    _condense(difference);
    c = std::move(difference);
}

/// c = a * b by radix-2 FFTs of N = the smallest power of two >= |a| + |b| - 1 points, condensed.
/// Failure: std::invalid_argument from libff::get_root_of_unity, with c unchanged, when N is 0 (one
/// operand empty and the other of one coefficient, or both empty) or above 2^FieldT::s.
template <typename FieldT>
void _polynomial_multiplication_on_fft(std::vector<FieldT>& c, const std::vector<FieldT>& a,
                                       const std::vector<FieldT>& b) {
    const size_t n = libff::get_power_of_two(a.size() + b.size() - 1);
    const FieldT omega = libff::get_root_of_unity<FieldT>(n);

    std::vector<FieldT> u(a);
    std::vector<FieldT> v(b);
    u.resize(n, FieldT::zero());
    v.resize(n, FieldT::zero());
    _basic_parallel_radix2_FFT(u, omega);
    _basic_parallel_radix2_FFT(v, omega);
    for (size_t i = 0; i < n; ++i) {
        u[i] *= v[i];
    }
    _basic_parallel_radix2_FFT(u, omega.inverse());
    const FieldT n_inverse = FieldT(static_cast<long>(n)).inverse();
    for (FieldT& x : u) {
        x *= n_inverse;
    }
    _condense(u);
    c = std::move(u);
}

/// The middle product: coefficients m - 1 .. m - 1 + n of reverse(a) * c (m = |a|), n + 1 of them,
/// positions beyond the product reading as zero.
/// Failure: InvalidSizeException "expected c.size() - 1 <= m + n" when |c| - 1 > m + n or c is empty;
/// the product's std::invalid_argument (see _polynomial_multiplication_on_fft).
template <typename FieldT>
std::vector<FieldT> _polynomial_multiplication_transpose(const size_t n, const std::vector<FieldT>& a,
                                                         const std::vector<FieldT>& c) {
    const size_t m = a.size();
    if (c.size() - 1 > m + n) {
        throw InvalidSizeException("expected c.size() - 1 <= m + n");
    }
    std::vector<FieldT> r(a.rbegin(), a.rend());
    _polynomial_multiplication_on_fft(r, r, c);

    std::vector<FieldT> result(n + 1, FieldT::zero());
    for (size_t k = 0; k <= n; ++k) {
        const size_t index = m - 1 + k;
        if (index < r.size()) {
            result[k] = r[index];
        }
    }
    return result;
}

/// a = q * b + r with deg r < deg b; q condensed. When deg a < deg b, q is empty and r an untrimmed copy
/// of a. Trailing zero coefficients of b are ignored.
/// Failure: std::invalid_argument "_polynomial_division: division by the zero polynomial" when b is zero;
/// q and r unchanged.
template <typename FieldT>
void _polynomial_division(std::vector<FieldT>& q, std::vector<FieldT>& r, const std::vector<FieldT>& a,
                          const std::vector<FieldT>& b) {
    std::vector<FieldT> divisor(b);
    _condense(divisor);
    if (divisor.empty()) {
        throw std::invalid_argument("_polynomial_division: division by the zero polynomial");
    }
    const size_t d = divisor.size() - 1;
    const FieldT leading_inverse = divisor.back().inverse();

    std::vector<FieldT> remainder(a);
    std::vector<FieldT> quotient(remainder.size(), FieldT::zero());
    while (!_is_zero(remainder) && remainder.size() - 1 >= d) {
        const size_t shift = (remainder.size() - 1) - d;
        const FieldT lead = remainder.back() * leading_inverse;
        quotient[shift] += lead;
        for (size_t k = 0; k < divisor.size(); ++k) {
            remainder[shift + k] -= divisor[k] * lead;
        }
        _condense(remainder);
    }
    _condense(quotient);
    q = std::move(quotient);
    r = std::move(remainder);
}

}  // namespace libfqfft

#endif  // LIBFQFFT_POLYNOMIAL_ARITHMETIC_BASIC_OPERATIONS_HPP_
