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
inline void PrintTo(const mcl_bn128_Fr& x, std::ostream* os) {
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

inline std::vector<FieldT> random_vector(size_t n) {
    std::vector<FieldT> v(n);
    for (FieldT& x : v) {
        x = FieldT::random_element();
    }
    return v;
}

/// f(t) for the polynomial with coefficients f.
inline FieldT evaluate(const std::vector<FieldT>& f, const FieldT& t) {
    FieldT acc = FieldT::zero();
    for (size_t n = f.size(); n-- > 0;) {
        acc = acc * t + f[n];
    }
    return acc;
}

/// X[k] = sum_n a[n] * w^(n*k), straight from the definition (Horner per output point).
inline std::vector<FieldT> naive_dft(const std::vector<FieldT>& a, const FieldT& w) {
    std::vector<FieldT> out(a.size());
    FieldT point = FieldT::one();
    for (size_t k = 0; k < a.size(); ++k) {
        out[k] = evaluate(a, point);
        point *= w;
    }
    return out;
}

/// a[i] * g^i for every i.
inline std::vector<FieldT> scaled_by_powers(std::vector<FieldT> a, const FieldT& g) {
    FieldT u = FieldT::one();
    for (FieldT& x : a) {
        x *= u;
        u *= g;
    }
    return a;
}

/// The first m entries of v.
inline std::vector<FieldT> head(const std::vector<FieldT>& v, size_t m) {
    return std::vector<FieldT>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(m));
}

/// w is a primitive m-th root of unity (m a power of two >= 2).
inline bool is_primitive_root(const FieldT& w, size_t m) {
    return (w ^ static_cast<unsigned long>(m)) == FieldT::one() &&
           (w ^ static_cast<unsigned long>(m / 2)) == -FieldT::one();
}

}  // namespace fqfft_test

#endif  // TESTS_FQFFT_FFT_TEST_SUPPORT_HPP_
