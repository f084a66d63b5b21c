#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_BASIC_RADIX2_DOMAIN_AUX_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_BASIC_RADIX2_DOMAIN_AUX_HPP_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <omp.h>

#include "libff/algebra/fields/field_utils.hpp"
#include "libff/common/utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"

namespace libfqfft {

namespace detail {

inline bool is_power_of_two(size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

/// floor(log2 n) for n >= 1.
inline size_t floor_log2(size_t n) {
    size_t r = 0;
    while (n > 1) {
        n >>= 1;
        ++r;
    }
    return r;
}

}  // namespace detail

/// In-place radix-2 FFT: a := (sum_j a[j] * omega^(i*j))_i, n = a.size() a power of two and omega of
/// order n. Serial, allocates nothing.
/// Failure: DomainSizeException "expected n == (1u << logn)" when n is not a power of two (or is 0),
/// before `a` is changed.
template <typename FieldT>
void _basic_serial_radix2_FFT(std::vector<FieldT>& a, const FieldT& omega) {
    const size_t n = a.size();
    if (!detail::is_power_of_two(n)) {
        throw DomainSizeException("expected n == (1u << logn)");
    }
    const size_t logn = detail::floor_log2(n);

    for (size_t k = 0; k < n; ++k) {
        const size_t rk = libff::bitreverse(k, logn);
        if (k < rk) {
            std::swap(a[k], a[rk]);
        }
    }

    for (size_t s = 1; s <= logn; ++s) {
        const size_t half = size_t(1) << (s - 1);
        const FieldT w_m = omega ^ static_cast<unsigned long>(n / (2 * half));
        for (size_t k = 0; k < n; k += 2 * half) {
            FieldT w = FieldT::one();
            for (size_t j = 0; j < half; ++j) {
                const FieldT t = w * a[k + j + half];
                a[k + j + half] = a[k + j] - t;
                a[k + j] += t;
                w *= w_m;
            }
        }
    }
}

/// Same result as _basic_serial_radix2_FFT with 2^log_cpus interleaved parts: the first log_cpus
/// butterfly levels become per-part sums computed independently, then each part is transformed serially.
/// Runs three OpenMP loops one after another; allocates the parts.
/// Failure: DomainSizeException "expected m == 1ul<<log_m" when a.size() is not a power of two, before
/// `a` is changed.
template <typename FieldT>
void _basic_parallel_radix2_FFT_inner(std::vector<FieldT>& a, const FieldT& omega, size_t log_cpus) {
    const size_t n = a.size();
    if (!detail::is_power_of_two(n)) {
        throw DomainSizeException("expected m == 1ul<<log_m");
    }
    const size_t log_m = detail::floor_log2(n);
    if (log_m < log_cpus) {
        _basic_serial_radix2_FFT(a, omega);
        return;
    }

    const size_t parts = size_t(1) << log_cpus;
    const size_t q = size_t(1) << (log_m - log_cpus);
    std::vector<std::vector<FieldT>> tmp(parts, std::vector<FieldT>(q, FieldT::zero()));

#pragma omp parallel for schedule(static)
    for (size_t j = 0; j < parts; ++j) {
        const FieldT omega_j = omega ^ static_cast<unsigned long>(j);
        const FieldT omega_step = omega ^ static_cast<unsigned long>(j * q);
        FieldT elt = FieldT::one();
        for (size_t i = 0; i < q; ++i) {
            for (size_t s = 0; s < parts; ++s) {
                tmp[j][i] += a[i + s * q] * elt;
                elt *= omega_step;
            }
            elt *= omega_j;
        }
    }

    const FieldT omega_parts = omega ^ static_cast<unsigned long>(parts);
#pragma omp parallel for schedule(static)
    for (size_t j = 0; j < parts; ++j) {
        _basic_serial_radix2_FFT(tmp[j], omega_parts);
    }

#pragma omp parallel for schedule(static)
    for (size_t i = 0; i < parts; ++i) {
        for (size_t j = 0; j < q; ++j) {
            a[j * parts + i] = tmp[i][j];
        }
    }
}

/// Same result as _basic_serial_radix2_FFT, split over the OpenMP threads: with c threads, 2^floor(log2 c)
/// parts when c is a power of two, otherwise half as many (6 threads give 2 parts, 3 give 1, which runs
/// serially). Failure: as _basic_parallel_radix2_FFT_inner.
template <typename FieldT>
void _basic_parallel_radix2_FFT(std::vector<FieldT>& a, const FieldT& omega) {
    const size_t cpus = static_cast<size_t>(omp_get_max_threads());
    const size_t floor_log = detail::floor_log2(cpus);
    const size_t log_cpus = detail::is_power_of_two(cpus) ? floor_log : (floor_log == 0 ? 0 : floor_log - 1);
    if (log_cpus == 0) {
        _basic_serial_radix2_FFT(a, omega);
    } else {
        _basic_parallel_radix2_FFT_inner(a, omega, log_cpus);
    }
}

/// The m Lagrange basis polynomials of the m-th roots of unity (in the order omega^0, omega^1, ...)
/// evaluated at t; m = 1 gives (1). When t is itself a root of unity the result is a unit vector.
/// Allocates m entries.
/// Failure: DomainSizeException "expected m == (1u << log2(m))" for m not a power of two;
/// std::invalid_argument from libff::get_root_of_unity for m above 2^FieldT::s.
template <typename FieldT>
std::vector<FieldT> _basic_radix2_evaluate_all_lagrange_polynomials(size_t m, const FieldT& t) {
    if (m == 1) {
        return std::vector<FieldT>(1, FieldT::one());
    }
    if (!detail::is_power_of_two(m)) {
        throw DomainSizeException("expected m == (1u << log2(m))");
    }
    const FieldT omega = libff::get_root_of_unity<FieldT>(m);
    std::vector<FieldT> u(m, FieldT::zero());

    const FieldT t_to_m = t ^ static_cast<unsigned long>(m);
    if (t_to_m == FieldT::one()) {
        FieldT omega_i = FieldT::one();
        for (size_t i = 0; i < m; ++i) {
            if (omega_i == t) {
                u[i] = FieldT::one();
                return u;
            }
            omega_i *= omega;
        }
    }

    // L_i(t) = (t^m - 1) / m * omega^i / (t - omega^i)
    const FieldT Z = t_to_m - FieldT::one();
    FieldT l = Z * FieldT(static_cast<long>(m)).inverse();
    FieldT r = FieldT::one();
    for (size_t i = 0; i < m; ++i) {
        u[i] = l * (t - r).inverse();
        l *= omega;
        r *= omega;
    }
    return u;
}

/// a[i] *= g^i for 1 <= i < a.size(); entry 0 is never changed. Serial; empty and one-element vectors
/// are left as they are.
template <typename FieldT>
void _multiply_by_coset(std::vector<FieldT>& a, const FieldT& g) {
    FieldT u = g;
    for (size_t i = 1; i < a.size(); ++i) {
        a[i] *= u;
        u *= g;
    }
}

/// libff::get_root_of_unity<FieldT>(n), with its refusal (std::invalid_argument: n not a power of two,
/// zero, or above 2^FieldT::s) reported as the DomainSizeException with the same message that domain
/// constructors throw, so that the domain factory moves on to the next kind of domain.
template <typename FieldT>
FieldT _domain_root_of_unity(size_t n) {
    try {
        return libff::get_root_of_unity<FieldT>(n);
    } catch (const std::invalid_argument& e) {
        throw DomainSizeException(e.what());
    }
}

/// The checks and the root omega of a domain of the m-th roots of unity omega^0 .. omega^(m-1); `name`
/// names the domain in the messages.
/// Failure: InvalidSizeException "<name>(): expected m > 1" for m < 2; DomainSizeException "<name>():
/// expected logm <= FieldT::s" for m above 2^s; DomainSizeException with the root finder's message for m
/// not a power of two.
template <typename FieldT>
FieldT _roots_of_unity_domain_omega(size_t m, const std::string& name) {
    if (m <= 1) {
        throw InvalidSizeException(name + "(): expected m > 1");
    }
    if (libff::log2(m) > FieldT::s) {
        throw DomainSizeException(name + "(): expected logm <= FieldT::s");
    }
    return _domain_root_of_unity<FieldT>(m);
}

/// Z(t) = t^m - 1, the polynomial that vanishes on the m-th roots of unity.
template <typename FieldT>
FieldT _roots_of_unity_vanishing_polynomial(size_t m, const FieldT& t) {
    return (t ^ static_cast<unsigned long>(m)) - FieldT::one();
}

/// H += coeff * (X^m - 1), that is H[m] += coeff and H[0] -= coeff, for H given by its m + 1
/// coefficients; `name` names the domain in the message.
/// Failure: DomainSizeException "<name>: expected H.size() == this->m+1" with H unchanged.
template <typename FieldT>
void _add_roots_of_unity_poly_Z(size_t m, const FieldT& coeff, std::vector<FieldT>& H,
                                const std::string& name) {
    if (H.size() != m + 1) {
        throw DomainSizeException(name + ": expected H.size() == this->m+1");
    }
    H[m] += coeff;
    H[0] -= coeff;
}

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_BASIC_RADIX2_DOMAIN_AUX_HPP_
