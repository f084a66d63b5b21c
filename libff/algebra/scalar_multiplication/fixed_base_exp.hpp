#ifndef LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_FIXED_BASE_EXP_HPP_
#define LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_FIXED_BASE_EXP_HPP_

#include <cstdint>
#include <cstdio>
#include <vector>

#include "libff/common/profiling.hpp"

namespace libff {

// Scalar multiplication of one fixed base point g by many scalars, for key generation: g is expanded
// once into a window table of its multiples, and every scalar then costs one point addition per window.
// T is a point type with zero(), operator+ and a static fixed_base_exp_window_table(); FieldT is a
// scalar field whose as_bigint() yields the bits. Nothing is validated: the table must have been built
// for the same scalar size b and window width w, and 1 <= w < 32.

// Rows of a window table: row o holds j * 2^(w*o) * g at index j.
template <typename T>
using window_table = std::vector<std::vector<T>>;

// The window width for n scalars from T's window-size table: the largest i + 1 whose non-zero entry i is
// at most n, else 1; 17 while the table is empty (before the curve set-up). Unless inhibit_profiling_info
// is set, writes "Choosing window size ..." on standard output.
template <typename T>
size_t get_exp_window_size(size_t num_scalars) {
    const std::vector<size_t>& table = T::fixed_base_exp_window_table();
    if (table.empty()) {
        return 17;
    }
    size_t window = 1;
    for (size_t i = table.size(); i-- > 0;) {
        if (table[i] != 0 && num_scalars >= table[i]) {
            window = i + 1;
            break;
        }
    }
    if (!inhibit_profiling_info) {
        print_indent();
        std::printf("Choosing window size %zu for %zu elements\n", window, num_scalars);
    }
    return window;
}

// The window table of g for b-bit scalars and width w: ceil(b/w) rows of 2^w points; in the last row only
// the first 2^(b - (rows - 1)*w) entries are multiples, the rest stay zero(). Costs about rows * 2^w
// additions and as many points of memory; runs on the calling thread.
template <typename T>
window_table<T> get_window_table(size_t scalar_size, size_t window, const T& g) {
    const size_t in_window = size_t(1) << window;
    const size_t outerc = (scalar_size + window - 1) / window;
    const size_t last_in_window = size_t(1) << (scalar_size - (outerc - 1) * window);

    window_table<T> powers_of_g(outerc, std::vector<T>(in_window, T::zero()));
    T gouter = g;
    for (size_t outer = 0; outer < outerc; ++outer) {
        T ginner = T::zero();
        const size_t cur_in_window = outer == outerc - 1 ? last_in_window : in_window;
        for (size_t inner = 0; inner < cur_in_window; ++inner) {
            powers_of_g[outer][inner] = ginner;
            ginner = ginner + gouter;
        }
        for (size_t i = 0; i < window; ++i) {
            gouter = gouter + gouter;
        }
    }
    return powers_of_g;
}

// pow * g from g's window table: the sum over the rows of the entry that the row's w bits of pow select
// (bits beyond the scalar's limbs read as 0). Runs on the calling thread; allocates nothing.
template <typename T, typename FieldT>
T windowed_exp(size_t scalar_size, size_t window, const window_table<T>& powers_of_g, const FieldT& pow) {
    const size_t outerc = (scalar_size + window - 1) / window;
    const auto pow_val = pow.as_bigint();

    T res = powers_of_g[0][0];
    for (size_t outer = 0; outer < outerc; ++outer) {
        uint32_t inner = 0;
        for (size_t i = 0; i < window; ++i) {
            if (pow_val.test_bit(outer * window + i)) {
                inner |= uint32_t(1) << i;
            }
        }
        res = res + powers_of_g[outer][inner];
    }
    return res;
}

namespace detail {

// res[i] = windowed_exp of scalar_of(i) for 0 <= i < count, in one OpenMP loop (static schedule;
// iterations write disjoint entries and only read the table and what scalar_of reads). Unless
// inhibit_profiling_info is set, writes a "." for every index divisible by 10000 (threads interleave
// them) and " DONE!" at the end.
template <typename T, typename ScalarOf>
std::vector<T> batch_windowed_exp(size_t scalar_size, size_t window, const window_table<T>& table,
                                  size_t count, ScalarOf scalar_of) {
    if (!inhibit_profiling_info) {
        print_indent();
    }
    std::vector<T> res(count, table[0][0]);

#pragma omp parallel for schedule(static)
    for (size_t i = 0; i < count; ++i) {
        res[i] = windowed_exp(scalar_size, window, table, scalar_of(i));
        if (!inhibit_profiling_info && (i % 10000 == 0)) {
            std::printf(".");
            std::fflush(stdout);
        }
    }

    if (!inhibit_profiling_info) {
        std::printf(" DONE!\n");
    }
    return res;
}

}  // namespace detail

// v[i] * g for every scalar, in one OpenMP loop (static schedule; iterations write disjoint entries and
// only read the table and the scalars). Unless inhibit_profiling_info is set, writes a "." for every
// index divisible by 10000 (threads interleave them) and " DONE!" at the end.
template <typename T, typename FieldT>
std::vector<T> batch_exp(size_t scalar_size, size_t window, const window_table<T>& table,
                         const std::vector<FieldT>& v) {
    return detail::batch_windowed_exp(scalar_size, window, table, v.size(),
                                      [&v](size_t i) -> const FieldT& { return v[i]; });
}

// (coeff * v[i]) * g for every scalar; otherwise as batch_exp.
template <typename T, typename FieldT>
std::vector<T> batch_exp_with_coeff(size_t scalar_size, size_t window, const window_table<T>& table,
                                    const FieldT& coeff, const std::vector<FieldT>& v) {
    return detail::batch_windowed_exp(scalar_size, window, table, v.size(),
                                      [&coeff, &v](size_t i) { return coeff * v[i]; });
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_FIXED_BASE_EXP_HPP_
