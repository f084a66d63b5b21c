#ifndef LIBFQFFT_POLYNOMIAL_ARITHMETIC_BASIS_CHANGE_HPP_
#define LIBFQFFT_POLYNOMIAL_ARITHMETIC_BASIS_CHANGE_HPP_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"
#include "libfqfft/polynomial_arithmetic/xgcd.hpp"

// Conversions between the monomial basis and the Newton basis of a set of points x_0, x_1, ...: the
// Newton coefficients of f are the a_k with f = a_0 + a_1 (X - x_0) + a_2 (X - x_0)(X - x_1) + ...

namespace libfqfft {

/// A subproduct tree of depth M: row i holds 2^(M-i) polynomials, T[i][j] the product of (X - l) over
/// the 2^i points l = j*2^i .. (j+1)*2^i - 1; row 0 holds X - j, row M the product over all 2^M points.
template <typename FieldT>
using subproduct_tree_t = std::vector<std::vector<std::vector<FieldT>>>;

namespace detail {

// n = 2^M with M = T.size() - 1; the tree-based conversions are defined for such n only.
template <typename FieldT>
size_t checked_tree_depth(const subproduct_tree_t<FieldT>& T, size_t n) {
    if (!is_power_of_two(n)) {
        throw DomainSizeException("expected n == 1ul<<log2(n)");
    }
    const size_t M = floor_log2(n);
    if (T.size() != M + 1) {
        throw DomainSizeException("expected T.size() == m + 1");
    }
    return M;
}

}  // namespace detail

/// Fills T with the subproduct tree of the points 0 .. 2^M - 1 (M < 32).
/// Failure: the products' std::invalid_argument once a row's polynomials pass 2^FieldT::s coefficients;
/// T then holds the rows completed so far.
template <typename FieldT>
void compute_subproduct_tree(const size_t M, subproduct_tree_t<FieldT>& T) {
    T.resize(M + 1);
    const size_t points = size_t(1) << M;
    T[0].assign(points, std::vector<FieldT>());
    for (size_t j = 0; j < points; ++j) {
        T[0][j] = {-FieldT(static_cast<long>(j)), FieldT::one()};
    }
    for (size_t i = 1; i <= M; ++i) {
        const size_t count = size_t(1) << (M - i);
        T[i].assign(count, std::vector<FieldT>());
        for (size_t j = 0; j < count; ++j) {
            _polynomial_multiplication_on_fft(T[i][j], T[i - 1][2 * j], T[i - 1][2 * j + 1]);
        }
    }
}

/// Newton coefficients for the points 0 .. n-1 to monomial coefficients, in place; T is the subproduct
/// tree of depth log2 n. `a` takes the condensed length of the result.
/// Failure: DomainSizeException "expected n == 1ul<<log2(n)" for n not a power of two, "expected T.size()
/// == m + 1" for a tree of another depth; `a` unchanged.
template <typename FieldT>
void newton_to_monomial_basis(std::vector<FieldT>& a, const subproduct_tree_t<FieldT>& T, const size_t n) {
    const size_t M = detail::checked_tree_depth(T, n);
    std::vector<std::vector<FieldT>> f(n);
    for (size_t i = 0; i < n; ++i) {
        f[i] = std::vector<FieldT>(1, a[i]);
    }
    // Leaves upwards: f[j] := f[2j] + (X - x_{2j*2^k}) .. * f[2j+1].
    std::vector<FieldT> t;
    for (size_t k = 0; k < M; ++k) {
        const size_t count = size_t(1) << (M - 1 - k);
        for (size_t j = 0; j < count; ++j) {
            _polynomial_multiplication_on_fft(t, T[k][2 * j], f[2 * j + 1]);
            _polynomial_addition(f[j], f[2 * j], t);
        }
    }
    a = std::move(f[0]);
}

/// Monomial coefficients (the first n entries of `a`) to Newton coefficients for the points 0 .. n-1,
/// written into a[0 .. n-1]; `a` keeps its length. T is the subproduct tree of depth log2 n.
/// Failure: as newton_to_monomial_basis; the products' exceptions for n above 2^(FieldT::s - 1).
template <typename FieldT>
void monomial_to_newton_basis(std::vector<FieldT>& a, const subproduct_tree_t<FieldT>& T, const size_t n) {
    const size_t M = detail::checked_tree_depth(T, n);

    // I = reverse(prod (X - x_i)) without its last entry (the constant term, zero as 0 is a point),
    // inverted modulo X^n.
    std::vector<FieldT> I(T[M][0].rbegin(), T[M][0].rend());
    I.resize(n, FieldT::zero());
    std::vector<FieldT> X_to_n(n + 1, FieldT::zero());
    X_to_n[n] = FieldT::one();
    std::vector<FieldT> g;
    std::vector<FieldT> u;
    _polynomial_xgcd(X_to_n, I, g, u, I);
    I.resize(n, FieldT::zero());

    std::vector<FieldT> Q = _polynomial_multiplication_transpose(n - 1, I, a);
    std::reverse(Q.begin(), Q.end());
    Q.resize(n, FieldT::zero());

    std::vector<std::vector<FieldT>> c(n);
    c[0] = std::move(Q);
    for (size_t i = M; i-- > 0;) {
        const size_t half = size_t(1) << i;
        for (size_t j = (size_t(1) << (M - 1 - i)); j-- > 0;) {
            c[2 * j + 1] =
                _polynomial_multiplication_transpose(half - 1, T[i][T[i].size() - 1 - 2 * j], c[j]);
            c[2 * j] = c[j];
            c[2 * j].resize(half, FieldT::zero());
        }
    }
    for (size_t k = 0; k < n; ++k) {
        a[k] = c[n - 1 - k][0];
    }
}

/// Monomial to Newton coefficients, in place on n entries, for the geometric points G[0 .. n-1] (G[0] = 1,
/// G[i] = G[i-1] * ratio, no G[i] equal to 1 for i >= 1) with P[i] = G[0] * .. * G[i-1] (P[0] = 1).
/// `a` is written only after the product has succeeded.
template <typename FieldT>
void monomial_to_newton_basis_geometric(std::vector<FieldT>& a, const std::vector<FieldT>& G,
                                        const std::vector<FieldT>& P, const size_t n) {
    std::vector<FieldT> u(n, FieldT::zero());
    std::vector<FieldT> w(n, FieldT::zero());
    std::vector<FieldT> z(n, FieldT::zero());
    std::vector<FieldT> f(n, FieldT::zero());
    u[0] = FieldT::one();
    w[0] = a[0];
    z[0] = FieldT::one();
    f[0] = a[0];
    for (size_t i = 1; i < n; ++i) {
        u[i] = u[i - 1] * G[i] * (FieldT::one() - G[i]).inverse();
        w[i] = a[i] * u[i].inverse();
        z[i] = u[i] * P[i].inverse();
        f[i] = w[i] * P[i];
        if (i % 2 == 1) {
            z[i] = -z[i];
            f[i] = -f[i];
        }
    }
    w = _polynomial_multiplication_transpose(n - 1, z, f);
#pragma omp parallel for schedule(static)
    for (size_t i = 0; i < n; ++i) {
        a[i] = w[i] * z[i];
    }
}

/// Newton to monomial coefficients for the same geometric points; `a` keeps its n entries and is written
/// only after the product has succeeded.
template <typename FieldT>
void newton_to_monomial_basis_geometric(std::vector<FieldT>& a, const std::vector<FieldT>& G,
                                        const std::vector<FieldT>& P, const size_t n) {
    std::vector<FieldT> v(n, FieldT::zero());
    std::vector<FieldT> u(n, FieldT::zero());
    std::vector<FieldT> w(n, FieldT::zero());
    std::vector<FieldT> z(n, FieldT::zero());
    v[0] = a[0];
    u[0] = FieldT::one();
    w[0] = a[0];
    z[0] = FieldT::one();
    for (size_t i = 1; i < n; ++i) {
        v[i] = a[i] * P[i];
        if (i % 2 == 1) {
            v[i] = -v[i];
        }
        u[i] = u[i - 1] * G[i] * (FieldT::one() - G[i]).inverse();
        w[i] = v[i] * u[i].inverse();
        z[i] = u[i] * P[i].inverse();
        if (i % 2 == 1) {
            z[i] = -z[i];
        }
    }
    w = _polynomial_multiplication_transpose(n - 1, u, w);
#pragma omp parallel for schedule(static)
    for (size_t i = 0; i < n; ++i) {
        a[i] = w[i] * z[i];
    }
}

}  // namespace libfqfft

#endif  // LIBFQFFT_POLYNOMIAL_ARITHMETIC_BASIS_CHANGE_HPP_
