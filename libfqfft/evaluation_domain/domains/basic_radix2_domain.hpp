#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_BASIC_RADIX2_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_BASIC_RADIX2_DOMAIN_HPP_

#include <cstddef>
#include <iostream>
#include <vector>

#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/evaluation_domain/domains/unstaged_domain.hpp"

namespace libfqfft {

/// The m-th roots of unity omega^0 .. omega^(m-1), m = 2^k with 2 <= m <= 2^FieldT::s, on the classic
/// radix-2 transforms. Leaves the staged FFT state empty. Immutable after construction; concurrent calls
/// on different vectors are allowed.
template <typename FieldT>
class basic_radix2_domain : public unstaged_domain<FieldT> {
  public:
    FieldT omega;

    /// Failure: InvalidSizeException "basic_radix2(): expected m > 1" for m < 2; DomainSizeException
    /// "basic_radix2(): expected logm <= FieldT::s" for m above 2^s; DomainSizeException with the root
    /// finder's message for m not a power of two.
    explicit basic_radix2_domain(size_t m) : unstaged_domain<FieldT>(m) {
        omega = _roots_of_unity_domain_omega<FieldT>(m, "basic_radix2");
    }

    /// omega^i.
    FieldT get_domain_element(size_t i) override { return omega ^ static_cast<unsigned long>(i); }

    /// `a` must hold exactly m entries, else DomainSizeException "basic_radix2: expected a.size() ==
    /// this->m" with `a` unchanged. Runs the parallel radix-2 FFT.
    void FFT(std::vector<FieldT>& a) override {
        check_size(a);
        _basic_parallel_radix2_FFT(a, omega);
    }

    /// Writes the trace line "call basic_radix2_domain..." first (also when it then fails), then as FFT
    /// with omega^-1 and a scaling by 1/m.
    void iFFT(std::vector<FieldT>& a) override {
        std::cout << "call basic_radix2_domain..." << std::endl;
        check_size(a);
        _basic_parallel_radix2_FFT(a, omega.inverse());
        const FieldT sconst = FieldT(static_cast<long>(a.size())).inverse();
        for (FieldT& x : a) {
            x *= sconst;
        }
    }

    std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) override {
        return _basic_radix2_evaluate_all_lagrange_polynomials(this->m, t);
    }

    /// t^m - 1.
    FieldT compute_vanishing_polynomial(const FieldT& t) override {
        return _roots_of_unity_vanishing_polynomial(this->m, t);
    }

    /// H.size() must be m + 1, else DomainSizeException "basic_radix2: expected H.size() == this->m+1"
    /// with H unchanged; then H[m] += coeff and H[0] -= coeff.
    void add_poly_Z(const FieldT& coeff, std::vector<FieldT>& H) override {
        _add_roots_of_unity_poly_Z(this->m, coeff, H, "basic_radix2");
    }

    /// P must hold at least m entries, else DomainSizeException "basic_radix2: expected P.size() >=
    /// this->m" with P unchanged; entries from m on are left alone.
    void divide_by_Z_on_coset(std::vector<FieldT>& P) override {
        if (P.size() < this->m) {
            throw DomainSizeException("basic_radix2: expected P.size() >= this->m");
        }
        const FieldT coset = FieldT::multiplicative_generator;
        const FieldT Z_inverse_at_coset = this->compute_vanishing_polynomial(coset).inverse();
        for (size_t i = 0; i < this->m; ++i) {
            P[i] *= Z_inverse_at_coset;
        }
    }

  private:
    void check_size(const std::vector<FieldT>& a) const {
        if (a.size() != this->m) {
            throw DomainSizeException("basic_radix2: expected a.size() == this->m");
        }
    }
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_BASIC_RADIX2_DOMAIN_HPP_
