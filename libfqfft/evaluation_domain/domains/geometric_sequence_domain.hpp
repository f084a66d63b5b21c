#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_GEOMETRIC_SEQUENCE_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_GEOMETRIC_SEQUENCE_DOMAIN_HPP_

#include <cstddef>
#include <iostream>
#include <vector>

#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/point_sequence_domain.hpp"
#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"
#include "libfqfft/polynomial_arithmetic/basis_change.hpp"

namespace libfqfft {

/// The m points 1, 2, 4, .., 2^(m-1) (powers of FieldT::geometric_generator()), transformed by Newton
/// interpolation and one polynomial product. Leaves the staged FFT state empty.
///
/// The tables are built lazily by the first operation that needs them, without synchronisation: a fresh
/// domain must not be used from several threads at once; afterwards get_domain_element,
/// compute_vanishing_polynomial and evaluate_all_lagrange_polynomials only read it.
/// Size limits: FFT and iFFT multiply two m-entry polynomials, so they throw std::invalid_argument for m
/// above 2^(FieldT::s - 1) (before `a` changes); add_poly_Z does so for m >= 2^FieldT::s.
template <typename FieldT>
class geometric_sequence_domain : public point_sequence_domain<FieldT> {
  public:
    using point_sequence_domain<FieldT>::points;
    using point_sequence_domain<FieldT>::precomputed;

    std::vector<FieldT> point_products;

    /// Builds no table. Failure: InvalidSizeException "geometric(): expected m > 1" for m < 2.
    explicit geometric_sequence_domain(size_t m) : point_sequence_domain<FieldT>(m, "geometric") {
        if (FieldT::geometric_generator() == FieldT::zero()) {
            throw InvalidSizeException(
                "geometric(): expected FieldT::geometric_generator() != FieldT::zero()");
        }
    }

    /// points[i] = 2^i; point_products[i] = points[0] * .. * points[i-1].
    void do_precomputation() override {
        const size_t m = this->m;
        points.assign(m, FieldT::zero());
        point_products.assign(m, FieldT::zero());
        points[0] = FieldT::one();
        point_products[0] = FieldT::one();
        for (size_t i = 1; i < m; ++i) {
            points[i] = points[i - 1] * FieldT::geometric_generator();
            point_products[i] = point_products[i - 1] * points[i - 1];
        }
        precomputed = true;
    }

    /// `a` must hold exactly m entries, else DomainSizeException "geometric: expected a.size() == this->m"
    /// with `a` unchanged and nothing precomputed.
    void FFT(std::vector<FieldT>& a) override {
        check_size(a);
        precompute();
        const size_t m = this->m;
        std::vector<FieldT> newton(a);
        monomial_to_newton_basis_geometric(newton, points, point_products, m);

        std::vector<FieldT> T(m, FieldT::zero());
        std::vector<FieldT> g(m, FieldT::zero());
        T[0] = FieldT::one();
        g[0] = newton[0];
        for (size_t i = 1; i < m; ++i) {
            T[i] = T[i - 1] * (points[i] - FieldT::one()).inverse();
            g[i] = point_products[i] * newton[i];
        }
        _polynomial_multiplication_on_fft(g, g, T);
        g.resize(m, FieldT::zero());
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i < m; ++i) {
            g[i] *= T[i].inverse();
        }
        a = std::move(g);
    }

    /// Writes the trace line "call geometric_sequence_domain..." first (also when it then fails), then
    /// the size test of FFT; returns the m coefficients (trailing zeros included).
    void iFFT(std::vector<FieldT>& a) override {
        std::cout << "call geometric_sequence_domain..." << std::endl;
        check_size(a);
        precompute();
        const size_t m = this->m;
        std::vector<FieldT> T(m, FieldT::zero());
        std::vector<FieldT> W(m, FieldT::zero());
        T[0] = FieldT::one();
        W[0] = a[0];
        FieldT prev_T = FieldT::one();
        for (size_t i = 1; i < m; ++i) {
            prev_T *= (points[i] - FieldT::one()).inverse();
            W[i] = a[i] * prev_T;
            T[i] = point_products[i] * prev_T;
            if (i % 2 == 1) {
                T[i] = -T[i];
            }
        }
        _polynomial_multiplication_on_fft(W, W, T);
        W.resize(m, FieldT::zero());
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i < m; ++i) {
            W[i] *= point_products[i].inverse();
        }
        newton_to_monomial_basis_geometric(W, points, point_products, m);
        a = std::move(W);
    }

    std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) override {
        precompute();
        return this->lagrange_from_barycentric_weights(t, [this] {
            // With points 2^i the weights follow from the products of (1 - points[i]) and powers of
            // 1 / points[m-1].
            const size_t m = this->m;
            std::vector<FieldT> gg(m, FieldT::zero());
            FieldT G = FieldT::one();
            for (size_t i = 1; i < m; ++i) {
                gg[i] = FieldT::one() - points[i];
                G *= gg[i];
            }
            const FieldT rho = points[m - 1].inverse();
            FieldT c = G.inverse();
            std::vector<FieldT> w(m);
            w[0] = c;
            FieldT rho_i = rho;
            for (size_t i = 1; i < m; ++i) {
                c = c * gg[m - i] * (-gg[i].inverse()) * points[i];
                w[i] = rho_i * c;
                rho_i *= rho;
            }
            return w;
        });
    }

    /// P[i] *= Z(multiplicative_generator)^-1 for i < m, the same factor for every entry; entries from m
    /// on are untouched.
    /// Failure: DomainSizeException "geometric: expected P.size() >= this->m"; DomainSizeException
    /// "geometric: Z vanishes at the coset element" when multiplicative_generator is itself a point.
    /// P unchanged in both cases.
    void divide_by_Z_on_coset(std::vector<FieldT>& P) override {
        if (P.size() < this->m) {
            throw DomainSizeException("geometric: expected P.size() >= this->m");
        }
        const FieldT Z = this->compute_vanishing_polynomial(FieldT::multiplicative_generator);
        if (Z.is_zero()) {
            throw DomainSizeException("geometric: Z vanishes at the coset element");
        }
        const FieldT Z_inverse = Z.inverse();
        for (size_t i = 0; i < this->m; ++i) {
            P[i] *= Z_inverse;
        }
    }

  private:
    using point_sequence_domain<FieldT>::check_size;
    using point_sequence_domain<FieldT>::precompute;
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_GEOMETRIC_SEQUENCE_DOMAIN_HPP_
