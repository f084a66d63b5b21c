#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_ARITHMETIC_SEQUENCE_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_ARITHMETIC_SEQUENCE_DOMAIN_HPP_

#include <cstddef>
#include <iostream>
#include <vector>

#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/evaluation_domain/domains/point_sequence_domain.hpp"
#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"
#include "libfqfft/polynomial_arithmetic/basis_change.hpp"

namespace libfqfft {

/// The m points 0, g, 2g, .., (m-1)g with g = FieldT::arithmetic_generator() (1, so the points are
/// 0 .. m-1), transformed by Newton interpolation over a subproduct tree and one polynomial product.
/// The tree covers 2^floor(log2 m) points, so FFT and iFFT serve only sizes that are powers of two;
/// Lagrange values, Z and the coset division serve every m >= 2. Leaves the staged FFT state empty.
///
/// The tables are built lazily by the first operation that needs them, without synchronisation: a fresh
/// domain must not be used from several threads at once; afterwards get_domain_element,
/// compute_vanishing_polynomial and evaluate_all_lagrange_polynomials only read it.
/// Size limits: precomputation throws std::invalid_argument for m >= 2^FieldT::s (the tree's last
/// product), FFT and iFFT for m above 2^(FieldT::s - 1).
template <typename FieldT>
class arithmetic_sequence_domain : public point_sequence_domain<FieldT> {
  public:
    using point_sequence_domain<FieldT>::points;
    using point_sequence_domain<FieldT>::precomputed;

    subproduct_tree_t<FieldT> subproduct_tree;
    FieldT generator;

    /// Builds no table. Failure: InvalidSizeException "arithmetic(): expected m > 1" for m < 2.
    explicit arithmetic_sequence_domain(size_t m) : point_sequence_domain<FieldT>(m, "arithmetic") {
        if (FieldT::arithmetic_generator() == FieldT::zero()) {
            throw InvalidSizeException(
                "arithmetic(): expected FieldT::arithmetic_generator() != FieldT::zero()");
        }
    }

    /// The subproduct tree of the first 2^floor(log2 m) points and the m points.
    void do_precomputation() override {
        compute_subproduct_tree(detail::floor_log2(this->m), subproduct_tree);
        generator = FieldT::arithmetic_generator();
        points.assign(this->m, FieldT::zero());
        for (size_t i = 0; i < this->m; ++i) {
            points[i] = generator * FieldT(static_cast<long>(i));
        }
        precomputed = true;
    }

    /// `a` must hold exactly m entries, else DomainSizeException "arithmetic: expected a.size() ==
    /// this->m"; m must be a power of two, else DomainSizeException "arithmetic: expected m to be a power
    /// of two". `a` unchanged on failure.
    void FFT(std::vector<FieldT>& a) override {
        check_size(a);
        check_power_of_two();
        precompute();
        const size_t m = this->m;
        std::vector<FieldT> values(a);
        monomial_to_newton_basis(values, subproduct_tree, m);

        const std::vector<FieldT> S = inverse_factorials();
        _polynomial_multiplication_on_fft(values, values, S);
        values.resize(m, FieldT::zero());
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i < m; ++i) {
            values[i] *= S[i].inverse();
        }
        a = std::move(values);
    }

    /// Writes the trace line "call arithmetic_sequence_domain..." first (also when it then fails), then
    /// the checks of FFT. The result carries no trailing zero coefficients (at most m entries; all-zero
    /// values give an empty vector).
    void iFFT(std::vector<FieldT>& a) override {
        std::cout << "call arithmetic_sequence_domain..." << std::endl;
        check_size(a);
        check_power_of_two();
        precompute();
        const size_t m = this->m;
        std::vector<FieldT> S = inverse_factorials();
        std::vector<FieldT> W(m, FieldT::zero());
        for (size_t i = 0; i < m; ++i) {
            W[i] = a[i] * S[i];
            if (i % 2 == 1) {
                S[i] = -S[i];
            }
        }
        _polynomial_multiplication_on_fft(W, W, S);
        W.resize(m, FieldT::zero());
        newton_to_monomial_basis(W, subproduct_tree, m);
        a = std::move(W);
    }

    std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) override {
        precompute();
        return this->lagrange_from_barycentric_weights(t, [this] {
            // With points i * generator the weights follow from one another by one product each.
            const size_t m = this->m;
            FieldT G = FieldT::one();
            for (size_t i = 1; i < m; ++i) {
                G *= -points[i];
            }
            std::vector<FieldT> w(m);
            w[0] = G.inverse() * (generator ^ static_cast<unsigned long>(m - 1));
            for (size_t i = 1; i < m; ++i) {
                w[i] = w[i - 1] * (points[i - 1] - points[m - 1]) * points[i].inverse();
            }
            return w;
        });
    }

    /// P[i] *= Z(-1)^-1 for i < m, the same factor for every entry: -1 lies outside the points 0 .. m-1
    /// for every m below the field size, so Z does not vanish there (the generator and zero, the usual
    /// coset elements, are points of this domain). Entries from m on are untouched.
    /// Failure: DomainSizeException "arithmetic: expected P.size() >= this->m", P unchanged.
    void divide_by_Z_on_coset(std::vector<FieldT>& P) override {
        if (P.size() < this->m) {
            throw DomainSizeException("arithmetic: expected P.size() >= this->m");
        }
        const FieldT Z_inverse = this->compute_vanishing_polynomial(-FieldT::one()).inverse();
        for (size_t i = 0; i < this->m; ++i) {
            P[i] *= Z_inverse;
        }
    }

  private:
    using point_sequence_domain<FieldT>::check_size;
    using point_sequence_domain<FieldT>::precompute;

    // The subproduct tree covers 2^floor(log2 m) points only.
    void check_power_of_two() const {
        if (!detail::is_power_of_two(this->m)) {
            throw DomainSizeException("arithmetic: expected m to be a power of two");
        }
    }

    // S[0] = 1, S[i] = (i! * generator)^-1.
    std::vector<FieldT> inverse_factorials() const {
        std::vector<FieldT> S(this->m, FieldT::zero());
        S[0] = FieldT::one();
        FieldT factorial = FieldT::one();
        for (size_t i = 1; i < this->m; ++i) {
            factorial *= FieldT(static_cast<long>(i));
            S[i] = (factorial * generator).inverse();
        }
        return S;
    }
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_ARITHMETIC_SEQUENCE_DOMAIN_HPP_
