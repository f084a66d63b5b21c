#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_EXTENDED_RADIX2_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_EXTENDED_RADIX2_DOMAIN_HPP_

#include <cstddef>
#include <iostream>
#include <vector>

#include "libff/common/utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/evaluation_domain/domains/unstaged_domain.hpp"

namespace libfqfft {

/// m = 2^(FieldT::s + 1) points, one doubling beyond the largest power-of-two subgroup: the small_m = m/2
/// roots of unity omega^i, then their coset shift * omega^i with shift = multiplicative_generator^2.
/// Transforms run as two radix-2 FFTs of small_m points. Leaves the staged FFT state empty. Immutable
/// after construction; concurrent calls on different vectors are allowed.
template <typename FieldT>
class extended_radix2_domain : public unstaged_domain<FieldT> {
  public:
    size_t small_m;
    FieldT omega;
    FieldT shift;

    /// Failure: InvalidSizeException "extended_radix2(): expected m > 1" for m < 2; DomainSizeException
    /// "extended_radix2(): expected logm == FieldT::s + 1" when ceil(log2 m) is not s + 1;
    /// DomainSizeException "extended_radix2(): expected m == 2 * small_m" for the one other size with that
    /// logarithm whose half is a power of two (2^s + 1), which the two half transforms cannot cover.
    explicit extended_radix2_domain(size_t m) : unstaged_domain<FieldT>(m) {
        if (m <= 1) {
            throw InvalidSizeException("extended_radix2(): expected m > 1");
        }
        if (libff::log2(m) != FieldT::s + 1) {
            throw DomainSizeException("extended_radix2(): expected logm == FieldT::s + 1");
        }
        small_m = m / 2;
        omega = _domain_root_of_unity<FieldT>(small_m);
        if (m != 2 * small_m) {
            throw DomainSizeException("extended_radix2(): expected m == 2 * small_m");
        }
        shift = FieldT::multiplicative_generator.squared();
    }

    /// omega^i for i < small_m, shift * omega^(i - small_m) otherwise.
    FieldT get_domain_element(size_t i) override {
        if (i < small_m) {
            return omega ^ static_cast<unsigned long>(i);
        }
        return shift * (omega ^ static_cast<unsigned long>(i - small_m));
    }

    /// `a` must hold exactly m entries, else DomainSizeException "extended_radix2: expected a.size() ==
    /// this->m" with `a` unchanged. Allocates two half-size work vectors.
    void FFT(std::vector<FieldT>& a) override {
        if (a.size() != this->m) {
            throw DomainSizeException("extended_radix2: expected a.size() == this->m");
        }
        std::vector<FieldT> a0(small_m, FieldT::zero());
        std::vector<FieldT> a1(small_m, FieldT::zero());
        const FieldT shift_to_small_m = shift ^ static_cast<unsigned long>(small_m);
        FieldT shift_i = FieldT::one();
        for (size_t i = 0; i < small_m; ++i) {
            a0[i] = a[i] + a[small_m + i];
            a1[i] = shift_i * (a[i] + shift_to_small_m * a[small_m + i]);
            shift_i *= shift;
        }
        _basic_parallel_radix2_FFT(a0, omega);
        _basic_parallel_radix2_FFT(a1, omega);
        for (size_t i = 0; i < small_m; ++i) {
            a[i] = a0[i];
            a[small_m + i] = a1[i];
        }
    }

    /// Writes the trace line "call extended_radix2_domain.." first (also when it then fails), then the
    /// size test of FFT and the inverse transform.
    void iFFT(std::vector<FieldT>& a) override {
        std::cout << "call extended_radix2_domain.." << std::endl;
        if (a.size() != this->m) {
            throw DomainSizeException("extended_radix2: expected a.size() == this->m");
        }
        std::vector<FieldT> a0(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(small_m));
        std::vector<FieldT> a1(a.begin() + static_cast<std::ptrdiff_t>(small_m), a.end());
        const FieldT omega_inverse = omega.inverse();
        _basic_parallel_radix2_FFT(a0, omega_inverse);
        _basic_parallel_radix2_FFT(a1, omega_inverse);

        const FieldT shift_to_small_m = shift ^ static_cast<unsigned long>(small_m);
        const FieldT sconst =
            (FieldT(static_cast<long>(small_m)) * (FieldT::one() - shift_to_small_m)).inverse();
        const FieldT shift_inverse = shift.inverse();
        FieldT shift_inverse_i = FieldT::one();
        for (size_t i = 0; i < small_m; ++i) {
            a[i] = sconst * (-shift_to_small_m * a0[i] + shift_inverse_i * a1[i]);
            a[small_m + i] = sconst * (a0[i] - shift_inverse_i * a1[i]);
            shift_inverse_i *= shift_inverse;
        }
    }

    std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) override {
        const std::vector<FieldT> T0 = _basic_radix2_evaluate_all_lagrange_polynomials(small_m, t);
        const std::vector<FieldT> T1 =
            _basic_radix2_evaluate_all_lagrange_polynomials(small_m, t * shift.inverse());
        std::vector<FieldT> result(this->m, FieldT::zero());
        const FieldT t_to_small_m = t ^ static_cast<unsigned long>(small_m);
        const FieldT shift_to_small_m = shift ^ static_cast<unsigned long>(small_m);
        const FieldT one_over_denom = (shift_to_small_m - FieldT::one()).inverse();
        const FieldT T0_coeff = (t_to_small_m - shift_to_small_m) * (-one_over_denom);
        const FieldT T1_coeff = (t_to_small_m - FieldT::one()) * one_over_denom;
        for (size_t i = 0; i < small_m; ++i) {
            result[i] = T0[i] * T0_coeff;
            result[small_m + i] = T1[i] * T1_coeff;
        }
        return result;
    }

    /// (t^small_m - 1) * (t^small_m - shift^small_m).
    FieldT compute_vanishing_polynomial(const FieldT& t) override {
        const FieldT t_to_small_m = t ^ static_cast<unsigned long>(small_m);
        return (t_to_small_m - FieldT::one()) *
               (t_to_small_m - (shift ^ static_cast<unsigned long>(small_m)));
    }

    /// H.size() must be m + 1, else DomainSizeException "extended_radix2: expected H.size() == this->m+1"
    /// with H unchanged.
    void add_poly_Z(const FieldT& coeff, std::vector<FieldT>& H) override {
        if (H.size() != this->m + 1) {
            throw DomainSizeException("extended_radix2: expected H.size() == this->m+1");
        }
        const FieldT shift_to_small_m = shift ^ static_cast<unsigned long>(small_m);
        H[this->m] += coeff;
        H[small_m] -= coeff * (shift_to_small_m + FieldT::one());
        H[0] += coeff * shift_to_small_m;
    }

    /// P must hold at least m entries, else DomainSizeException "extended_radix2: expected P.size() >=
    /// this->m"; entries from m on are left alone.
    void divide_by_Z_on_coset(std::vector<FieldT>& P) override {
        if (P.size() < this->m) {
            throw DomainSizeException("extended_radix2: expected P.size() >= this->m");
        }
        const FieldT coset_to_small_m =
            FieldT::multiplicative_generator ^ static_cast<unsigned long>(small_m);
        const FieldT shift_to_small_m = shift ^ static_cast<unsigned long>(small_m);
        const FieldT Z0 = (coset_to_small_m - FieldT::one()) * (coset_to_small_m - shift_to_small_m);
        const FieldT Z1 = (coset_to_small_m * shift_to_small_m - FieldT::one()) *
                          (coset_to_small_m * shift_to_small_m - shift_to_small_m);
        const FieldT Z0_inverse = Z0.inverse();
        const FieldT Z1_inverse = Z1.inverse();
        for (size_t i = 0; i < small_m; ++i) {
            P[i] *= Z0_inverse;
            P[small_m + i] *= Z1_inverse;
        }
    }
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_EXTENDED_RADIX2_DOMAIN_HPP_
