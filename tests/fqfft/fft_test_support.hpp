#ifndef TESTS_FQFFT_FFT_TEST_SUPPORT_HPP_
#define TESTS_FQFFT_FFT_TEST_SUPPORT_HPP_

#include <cstddef>
#include <cstring>
#include <ostream>
#include <vector>

#include <gmp.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/fields/bigint.hpp"

namespace libff {

// Failure messages show elements as canonical decimals rather than their raw bytes.
template <mp_size_t n, const bigint<n>& modulus>
void PrintTo(const Fp_model<n, modulus>& x, std::ostream* os) {
    mpz_t z;
    mpz_init(z);
    x.as_bigint().to_mpz(z);
    char* text = mpz_get_str(nullptr, 10, z);
    *os << text;
    void (*free_function)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &free_function);
    free_function(text, std::strlen(text) + 1);
    mpz_clear(z);
}

}  // namespace libff

namespace fqfft_test {

using FieldT = libff::mcl_bn128_Fr;

inline FieldT from_decimal(const char* text) {
    return FieldT(libff::bigint<4>(text));
}

template <typename F = FieldT>
std::vector<F> random_vector(size_t n) {
    std::vector<F> v(n);
    for (F& x : v) {
        x = F::random_element();
    }
    return v;
}

/// f(t) for the polynomial with coefficients f.
template <typename F>
F evaluate(const std::vector<F>& f, const F& t) {
    F acc = F::zero();
    for (size_t n = f.size(); n-- > 0;) {
        acc = acc * t + f[n];
    }
    return acc;
}

/// X[k] = sum_n a[n] * w^(n*k), straight from the definition (Horner per output point).
template <typename F>
std::vector<F> naive_dft(const std::vector<F>& a, const F& w) {
    std::vector<F> out(a.size());
    F point = F::one();
    for (size_t k = 0; k < a.size(); ++k) {
        out[k] = evaluate(a, point);
        point *= w;
    }
    return out;
}

/// a[i] * g^i for every i.
template <typename F>
std::vector<F> scaled_by_powers(std::vector<F> a, const F& g) {
    F u = F::one();
    for (F& x : a) {
        x *= u;
        u *= g;
    }
    return a;
}

/// The first m entries of v.
template <typename F>
std::vector<F> head(const std::vector<F>& v, size_t m) {
    return std::vector<F>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(m));
}

/// w is a primitive m-th root of unity (m a power of two >= 2).
inline bool is_primitive_root(const FieldT& w, size_t m) {
    return (w ^ static_cast<unsigned long>(m)) == FieldT::one() &&
           (w ^ static_cast<unsigned long>(m / 2)) == -FieldT::one();
}

}  // namespace fqfft_test

#endif  // TESTS_FQFFT_FFT_TEST_SUPPORT_HPP_
