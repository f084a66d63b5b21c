#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_POINT_SEQUENCE_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_POINT_SEQUENCE_DOMAIN_HPP_

#include <cstddef>
#include <string>
#include <vector>

#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/unstaged_domain.hpp"
#include "libfqfft/polynomial_arithmetic/basic_operations.hpp"

namespace libfqfft {

/// The common base of the domains on a sequence of m distinct points that they list on first use (the
/// arithmetic and the geometric one): the point list and its lazy construction, the vanishing polynomial
/// Z = prod (X - points[i]) and the barycentric form of the Lagrange values. The derived domain's name
/// ("arithmetic", "geometric") heads every message. The lazy construction is not synchronised: a fresh
/// domain must not be used from several threads at once.
template <typename FieldT>
class point_sequence_domain : public unstaged_domain<FieldT> {
  public:
    bool precomputed = false;
    std::vector<FieldT> points;

    /// Fills points with the m points and whatever tables the domain keeps, then sets precomputed.
    virtual void do_precomputation() = 0;

    /// points[i], 0 <= i < m (not tested).
    FieldT get_domain_element(size_t i) override {
        precompute();
        return points[i];
    }

    /// prod (t - points[i]).
    FieldT compute_vanishing_polynomial(const FieldT& t) override {
        precompute();
        FieldT Z = FieldT::one();
        for (const FieldT& x : points) {
            Z *= t - x;
        }
        return Z;
    }

    /// H += coeff * Z, with Z built by one polynomial product per further point. H.size() must be m + 1,
    /// else DomainSizeException "<name>: expected H.size() == this->m+1" with H unchanged; the products
    /// throw std::invalid_argument for m >= 2^FieldT::s, H then unchanged.
    void add_poly_Z(const FieldT& coeff, std::vector<FieldT>& H) override {
        if (H.size() != this->m + 1) {
            throw DomainSizeException(std::string(name) + ": expected H.size() == this->m+1");
        }
        precompute();
        const size_t m = this->m;
        std::vector<FieldT> Z{-points[0], FieldT::one()};
        for (size_t i = 1; i < m; ++i) {
            _polynomial_multiplication_on_fft(Z, Z, std::vector<FieldT>{-points[i], FieldT::one()});
        }
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i <= m; ++i) {
            H[i] += Z[i] * coeff;
        }
    }

  protected:
    /// Builds no table. Failure: InvalidSizeException "<name>(): expected m > 1" for m < 2.
    point_sequence_domain(size_t m, const char* name) : unstaged_domain<FieldT>(m), name(name) {
        if (m <= 1) {
            throw InvalidSizeException(std::string(name) + "(): expected m > 1");
        }
    }

    void precompute() {
        if (!precomputed) {
            do_precomputation();
        }
    }

    /// DomainSizeException "<name>: expected a.size() == this->m" unless `a` holds exactly m entries.
    void check_size(const std::vector<FieldT>& a) const {
        if (a.size() != this->m) {
            throw DomainSizeException(std::string(name) + ": expected a.size() == this->m");
        }
    }

    /// Entry i is the i-th Lagrange basis polynomial of the points at t, in barycentric form: the unit
    /// vector at the point when t is one of them, otherwise Z(t) / (t - points[i]) * w[i] with
    /// w = weights(), the m barycentric weights 1 / prod_{j != i} (points[i] - points[j]) that each domain
    /// derives from its own sequence. weights is called only when t is not a point. Needs the points.
    template <typename Weights>
    std::vector<FieldT> lagrange_from_barycentric_weights(const FieldT& t, Weights weights) const {
        const size_t m = this->m;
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

  private:
    const char* name;
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_POINT_SEQUENCE_DOMAIN_HPP_
