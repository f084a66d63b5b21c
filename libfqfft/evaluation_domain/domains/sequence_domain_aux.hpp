#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_SEQUENCE_DOMAIN_AUX_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_SEQUENCE_DOMAIN_AUX_HPP_

#include <cstddef>
#include <vector>

#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"

namespace libfqfft {

/// Z(t) = prod (t - points[i]), Z the monic polynomial that vanishes on the points (one for no points).
template <typename FieldT>
FieldT _vanishing_polynomial_at(const std::vector<FieldT>& points, const FieldT& t) {
    FieldT Z = FieldT::one();
    for (const FieldT& x : points) {
        Z *= t - x;
    }
    return Z;
}

/// H[i] += coeff * Z[i] for 0 <= i <= m, Z = prod (X - points[i]) over the m >= 1 points, built by one
/// polynomial product per further point. H must hold m + 1 entries (the caller checks). The products
/// throw std::invalid_argument for m >= 2^FieldT::s, H then unchanged.
template <typename FieldT>
void _add_vanishing_polynomial(const std::vector<FieldT>& points, const FieldT& coeff,
                               std::vector<FieldT>& H) {
    const size_t m = points.size();
    std::vector<FieldT> Z{-points[0], FieldT::one()};
    for (size_t i = 1; i < m; ++i) {
        _polynomial_multiplication_on_fft(Z, Z, std::vector<FieldT>{-points[i], FieldT::one()});
    }
#pragma omp parallel for schedule(static)
    for (size_t i = 0; i <= m; ++i) {
        H[i] += Z[i] * coeff;
    }
}

/// Entry i is the i-th Lagrange basis polynomial of the distinct points at t, in barycentric form:
/// the unit vector at the point when t is one of them, otherwise Z(t) / (t - points[i]) * w[i] with
/// w = weights(), the m barycentric weights 1 / prod_{j != i} (points[i] - points[j]) that each domain
/// derives from its own sequence. weights is called only when t is not a point.
template <typename FieldT, typename Weights>
std::vector<FieldT> _lagrange_from_barycentric_weights(const std::vector<FieldT>& points, const FieldT& t,
                                                       Weights weights) {
    const size_t m = points.size();
    std::vector<FieldT> u(m, FieldT::zero());
    for (size_t i = 0; i < m; ++i) {
        if (points[i] == t) {
            u[i] = FieldT::one();
            return u;
        }
    }

    std::vector<FieldT> l(m);
    FieldT L = FieldT::one();
    for (size_t i = 0; i < m; ++i) {
        l[i] = t - points[i];
        L *= l[i];
    }
    const std::vector<FieldT> w = weights();
    for (size_t i = 0; i < m; ++i) {
        u[i] = L * l[i].inverse() * w[i];
    }
    return u;
}

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_SEQUENCE_DOMAIN_AUX_HPP_
