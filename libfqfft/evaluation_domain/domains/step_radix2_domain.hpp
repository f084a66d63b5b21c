#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_STEP_RADIX2_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_STEP_RADIX2_DOMAIN_HPP_

#include <cstddef>
#include <iostream>
#include <vector>

#include "libff/algebra/fields/field_utils.hpp"
#include "libff/common/utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/evaluation_domain/domains/unstaged_domain.hpp"

namespace libfqfft {

/// m = big_m + small_m points with big_m = 2^(ceil(log2 m) - 1) and small_m a power of two: the big_m-th
/// roots of unity (omega^2)^i, then omega * small_omega^i, omega a primitive 2^ceil(log2 m)-th root and
/// small_omega a primitive small_m-th root. Transforms run as two radix-2 FFTs. Leaves the staged FFT
/// state empty. Immutable after construction; concurrent calls on different vectors are allowed.
template <typename FieldT>
class step_radix2_domain : public unstaged_domain<FieldT> {
  public:
    size_t big_m;
    size_t small_m;
    FieldT omega;
    FieldT big_omega;
    FieldT small_omega;

    /// Failure: InvalidSizeException "step_radix2(): expected m > 1" for m < 2; DomainSizeException
    /// "step_radix2(): expected small_m == 1ul<<log2(small_m)" when m - big_m is not a power of two;
    /// DomainSizeException with the root finder's message when 2^ceil(log2 m) exceeds 2^FieldT::s.
    explicit step_radix2_domain(size_t m) : unstaged_domain<FieldT>(m) {
        if (m <= 1) {
            throw InvalidSizeException("step_radix2(): expected m > 1");
        }
        const size_t logm = libff::log2(m);
        big_m = size_t(1) << (logm - 1);
        small_m = m - big_m;
        if (!detail::is_power_of_two(small_m)) {
            throw DomainSizeException("step_radix2(): expected small_m == 1ul<<log2(small_m)");
        }
        // A size above 2^63 has no power of two in size_t; 0 makes the root finder refuse it.
        omega = _domain_root_of_unity<FieldT>(logm < 64 ? size_t(1) << logm : 0);
        big_omega = omega.squared();
        small_omega = libff::get_root_of_unity<FieldT>(small_m);
    }

    /// big_omega^i for i < big_m, omega * small_omega^(i - big_m) otherwise.
    FieldT get_domain_element(size_t i) override {
        if (i < big_m) {
            return big_omega ^ static_cast<unsigned long>(i);
        }
        return omega * (small_omega ^ static_cast<unsigned long>(i - big_m));
    }

    /// `a` must hold exactly m entries, else DomainSizeException "step_radix2: expected a.size() ==
    /// this->m" with `a` unchanged. Allocates the half-size work vectors.
    void FFT(std::vector<FieldT>& a) override {
        if (a.size() != this->m) {
            throw DomainSizeException("step_radix2: expected a.size() == this->m");
        }
        std::vector<FieldT> c(big_m, FieldT::zero());
        std::vector<FieldT> d(big_m, FieldT::zero());
        FieldT omega_i = FieldT::one();
        for (size_t i = 0; i < big_m; ++i) {
            if (i < small_m) {
                c[i] = a[i] + a[i + big_m];
                d[i] = omega_i * (a[i] - a[i + big_m]);
            } else {
                c[i] = a[i];
                d[i] = omega_i * a[i];
            }
            omega_i *= omega;
        }

        // The odd points omega * small_omega^i only see d folded modulo X^small_m - 1.
        std::vector<FieldT> e(small_m, FieldT::zero());
        const size_t compr = size_t(1) << (libff::log2(big_m) - libff::log2(small_m));
        for (size_t i = 0; i < small_m; ++i) {
            for (size_t j = 0; j < compr; ++j) {
                e[i] += d[i + j * small_m];
            }
        }

        _basic_parallel_radix2_FFT(c, omega * omega);
        _basic_parallel_radix2_FFT(e, libff::get_root_of_unity<FieldT>(small_m));
        for (size_t i = 0; i < big_m; ++i) {
            a[i] = c[i];
        }
        for (size_t i = 0; i < small_m; ++i) {
            a[big_m + i] = e[i];
        }
    }

    /// Writes the trace line "call step_radix2_domain.." first (also when it then fails), then the size
    /// test of FFT and the inverse transform.
    void iFFT(std::vector<FieldT>& a) override {
        std::cout << "call step_radix2_domain.." << std::endl;
        if (a.size() != this->m) {
            throw DomainSizeException("step_radix2: expected a.size() == this->m");
        }
        std::vector<FieldT> U0(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(big_m));
        std::vector<FieldT> U1(a.begin() + static_cast<std::ptrdiff_t>(big_m), a.end());
        _basic_parallel_radix2_FFT(U0, (omega * omega).inverse());
        _basic_parallel_radix2_FFT(U1, libff::get_root_of_unity<FieldT>(small_m).inverse());

        const FieldT U0_size_inverse = FieldT(static_cast<long>(big_m)).inverse();
        for (size_t i = 0; i < big_m; ++i) {
            U0[i] *= U0_size_inverse;
        }
        const FieldT U1_size_inverse = FieldT(static_cast<long>(small_m)).inverse();
        for (size_t i = 0; i < small_m; ++i) {
            U1[i] *= U1_size_inverse;
        }

        std::vector<FieldT> tmp = U0;
        FieldT omega_i = FieldT::one();
        for (size_t i = 0; i < big_m; ++i) {
            tmp[i] *= omega_i;
            omega_i *= omega;
        }

        for (size_t i = small_m; i < big_m; ++i) {
            a[i] = U0[i];
        }

        const size_t compr = size_t(1) << (libff::log2(big_m) - libff::log2(small_m));
        for (size_t i = 0; i < small_m; ++i) {
            for (size_t j = 1; j < compr; ++j) {
                U1[i] -= tmp[i + j * small_m];
            }
        }

        const FieldT omega_inverse = omega.inverse();
        FieldT omega_inverse_i = FieldT::one();
        for (size_t i = 0; i < small_m; ++i) {
            U1[i] *= omega_inverse_i;
            omega_inverse_i *= omega_inverse;
        }

        const FieldT over_two = FieldT(2).inverse();
        for (size_t i = 0; i < small_m; ++i) {
            a[i] = (U0[i] + U1[i]) * over_two;
        }
        for (size_t i = 0; i < small_m; ++i) {
            a[big_m + i] = (U0[i] - U1[i]) * over_two;
        }
    }

    std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) override {
        const std::vector<FieldT> inner_big = _basic_radix2_evaluate_all_lagrange_polynomials(big_m, t);
        const std::vector<FieldT> inner_small =
            _basic_radix2_evaluate_all_lagrange_polynomials(small_m, t * omega.inverse());

        std::vector<FieldT> result(this->m, FieldT::zero());
        const FieldT omega_to_small_m = omega ^ static_cast<unsigned long>(small_m);
        const FieldT L0 = (t ^ static_cast<unsigned long>(small_m)) - omega_to_small_m;
        const FieldT big_omega_to_small_m = big_omega ^ static_cast<unsigned long>(small_m);
        FieldT elt = FieldT::one();
        for (size_t i = 0; i < big_m; ++i) {
            result[i] = inner_big[i] * L0 * (elt - omega_to_small_m).inverse();
            elt *= big_omega_to_small_m;
        }

        const FieldT L1 = ((t ^ static_cast<unsigned long>(big_m)) - FieldT::one()) *
                          ((omega ^ static_cast<unsigned long>(big_m)) - FieldT::one()).inverse();
        for (size_t i = 0; i < small_m; ++i) {
            result[big_m + i] = L1 * inner_small[i];
        }
        return result;
    }

    /// (t^big_m - 1) * (t^small_m - omega^small_m).
    FieldT compute_vanishing_polynomial(const FieldT& t) override {
        return ((t ^ static_cast<unsigned long>(big_m)) - FieldT::one()) *
               ((t ^ static_cast<unsigned long>(small_m)) - (omega ^ static_cast<unsigned long>(small_m)));
    }

    /// H.size() must be m + 1, else DomainSizeException "step_radix2: expected H.size() == this->m+1" with
    /// H unchanged.
    void add_poly_Z(const FieldT& coeff, std::vector<FieldT>& H) override {
        if (H.size() != this->m + 1) {
            throw DomainSizeException("step_radix2: expected H.size() == this->m+1");
        }
        const FieldT omega_to_small_m = omega ^ static_cast<unsigned long>(small_m);
        H[this->m] += coeff;
        H[big_m] -= coeff * omega_to_small_m;
        H[small_m] -= coeff;
        H[0] += coeff * omega_to_small_m;
    }

    /// P must hold at least m entries, else DomainSizeException "step_radix2: expected P.size() >=
    /// this->m"; entries from m on are left alone.
    void divide_by_Z_on_coset(std::vector<FieldT>& P) override {
        if (P.size() < this->m) {
            throw DomainSizeException("step_radix2: expected P.size() >= this->m");
        }
        const FieldT coset = FieldT::multiplicative_generator;
        const FieldT omega_to_small_m = omega ^ static_cast<unsigned long>(small_m);

        // (c * big_omega^i)^big_m = c^big_m, so Z there is Z0 * (c^small_m * q^i - omega^small_m).
        const FieldT Z0 = (coset ^ static_cast<unsigned long>(big_m)) - FieldT::one();
        const FieldT coset_to_small_m_times_Z0 = (coset ^ static_cast<unsigned long>(small_m)) * Z0;
        const FieldT omega_to_small_m_times_Z0 = omega_to_small_m * Z0;
        const FieldT omega_to_2small_m = omega ^ static_cast<unsigned long>(2 * small_m);
        FieldT elt = FieldT::one();
        for (size_t i = 0; i < big_m; ++i) {
            P[i] *= (coset_to_small_m_times_Z0 * elt - omega_to_small_m_times_Z0).inverse();
            elt *= omega_to_2small_m;
        }

        // On c * omega * small_omega^i both factors are the same for every i.
        const FieldT coset_omega = coset * omega;
        const FieldT H0 = (coset_omega ^ static_cast<unsigned long>(big_m)) - FieldT::one();
        const FieldT H1 = (coset_omega ^ static_cast<unsigned long>(small_m)) - omega_to_small_m;
        const FieldT H_inverse = (H0 * H1).inverse();
        for (size_t i = 0; i < small_m; ++i) {
            P[big_m + i] *= H_inverse;
        }
    }
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_STEP_RADIX2_DOMAIN_HPP_
