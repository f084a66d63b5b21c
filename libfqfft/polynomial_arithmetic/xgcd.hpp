#ifndef LIBFQFFT_POLYNOMIAL_ARITHMETIC_XGCD_HPP_
#define LIBFQFFT_POLYNOMIAL_ARITHMETIC_XGCD_HPP_

#include <utility>
#include <vector>

#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"

namespace libfqfft {

/// Extended Euclid: g = u * a + v * b with g the monic greatest common divisor. When b is zero: g = a
/// (untrimmed, not normalised), u = (1), v = (0). The outputs may be the same vectors as the inputs and
/// are written only after every product has succeeded.
/// Failure: when b is not zero, a must have at least the degree of b; otherwise the first product
/// throws std::invalid_argument (see _polynomial_multiplication_on_fft) and no output is written.
template <typename FieldT>
void _polynomial_xgcd(const std::vector<FieldT>& a, const std::vector<FieldT>& b, std::vector<FieldT>& g,
                      std::vector<FieldT>& u, std::vector<FieldT>& v) {
    if (_is_zero(b)) {
        std::vector<FieldT> a_copy(a);
        g = std::move(a_copy);
        u = std::vector<FieldT>(1, FieldT::one());
        v = std::vector<FieldT>(1, FieldT::zero());
        return;
    }

    std::vector<FieldT> U(1, FieldT::one());
    std::vector<FieldT> V1(1, FieldT::zero());
    std::vector<FieldT> G(a);
    std::vector<FieldT> V3(b);
    std::vector<FieldT> Q;
    std::vector<FieldT> R;
    std::vector<FieldT> T;
    while (!_is_zero(V3)) {
        _polynomial_division(Q, R, G, V3);
        _polynomial_multiplication_on_fft(G, V1, Q);
        _polynomial_subtraction(T, U, G);
        U = std::move(V1);
        G = std::move(V3);
        V1 = std::move(T);
        V3 = std::move(R);
    }

    // v follows from g = u * a + v * b.
    _polynomial_multiplication_on_fft(V3, a, U);
    _polynomial_subtraction(V3, G, V3);
    _polynomial_division(V1, R, V3, b);

    // The first divisor is b as given, which may carry trailing zeros.
    _condense(G);
    const FieldT lead_inverse = G.back().inverse();
    for (FieldT& x : G) {
        x *= lead_inverse;
    }
    for (FieldT& x : U) {
        x *= lead_inverse;
    }
    for (FieldT& x : V1) {
        x *= lead_inverse;
    }
    g = std::move(G);
    u = std::move(U);
    v = std::move(V1);
}

}  // namespace libfqfft

#endif  // LIBFQFFT_POLYNOMIAL_ARITHMETIC_XGCD_HPP_
