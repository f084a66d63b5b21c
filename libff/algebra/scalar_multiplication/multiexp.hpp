#ifndef LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_MULTIEXP_HPP_
#define LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_MULTIEXP_HPP_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/common/get_cpu_ranges.hpp"

// The multi-exponentiation reads the prover settings and splits work with the range splitter of the
// proving layer; it is header-only, so only code that instantiates it links that layer.

namespace libff {

enum multi_exp_method { multi_exp_method_cpu = 2 };

// The window width c of the bucket method: `multi_exp_c`, 0 meaning 16. Widths outside 1..30 (more
// buckets than a window can count) throw std::invalid_argument.
inline unsigned multi_exp_window_width(const libsnark::Config& config) {
    const uint32_t c = config.multi_exp_c == 0 ? 16u : config.multi_exp_c;
    if (c > 30) {
        throw std::invalid_argument("multi_exp: window width multi_exp_c must lie in 1..30, got " +
                                    std::to_string(c));
    }
    return c;
}

// The number of c-bit windows that cover a 254-bit scalar.
inline unsigned multi_exp_window_count(unsigned c) {
    return (c + 253) / c;
}

// Bits k*c .. k*c + c - 1 of exponent e. A window that reaches past bit 255 is cut there.
inline uint64_t multi_exp_window_value(const bigint<4>& e, unsigned c, unsigned k) {
    const unsigned off = k * c;
    const unsigned j = off / 64;
    const unsigned d = off % 64;
    const uint64_t mask = (uint64_t{1} << c) - 1;
    const uint64_t low = (e.data[j] & (mask << d)) >> d;
    if (c + d < 64 || j >= 3) {
        return low;
    }
    return low | ((e.data[j + 1] & (mask >> (64 - d))) << (64 - d));
}

// The bucket sum of window k: every point i whose exponent has window value v != 0 goes into bucket v,
// and the result is the sum over v of v * bucket[v]. exponents must hold an entry for every point.
// Allocates 2^c points; reads the points and exponents only, so windows may run concurrently.
template <typename T, typename FieldT>
T multi_exp_inner_bellman_with_density(typename std::vector<T>::const_iterator vec_start,
                                       typename std::vector<T>::const_iterator vec_end,
                                       const std::vector<bigint<4>>& exponents, unsigned c, unsigned k) {
    std::vector<T> buckets(size_t{1} << c);
    const size_t n = static_cast<size_t>(vec_end - vec_start);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t v = multi_exp_window_value(exponents[i], c, k);
        if (v != 0) {
            buckets[v] = buckets[v] + vec_start[i];
        }
    }
    T running = T::zero();
    T sum = T::zero();
    for (size_t b = buckets.size() - 1; b >= 1; --b) {
        running = running + buckets[b];
        sum = sum + running;
    }
    return sum;
}

// Sum of exponents[i] * point i over the points [vec_start, vec_end), by the bucket method over windows
// of `multi_exp_c` bits (0 meaning 16; see multi_exp_window_width), one OpenMP task team over the
// windows. exponents must hold an entry for every point (extra entries are ignored) and each must be
// below 2^254; density is not read. No points give the zero point. Reads its arguments only.
// Throws std::invalid_argument for an unusable window width, std::bad_alloc when the buckets of a
// window cannot be allocated.
template <typename T, typename FieldT, bool with_density, multi_exp_method Method>
T multi_exp_with_density(typename std::vector<T>::const_iterator vec_start,
                         typename std::vector<T>::const_iterator vec_end,
                         const std::vector<bigint<4>>& exponents, const std::vector<bool>& /*density*/,
                         const libsnark::Config& config) {
    static_assert(Method == multi_exp_method_cpu, "the bucket method is the only CPU method");
    const unsigned c = multi_exp_window_width(config);
    const unsigned windows = multi_exp_window_count(c);
    if (exponents.size() < static_cast<size_t>(vec_end - vec_start)) {
        throw std::invalid_argument("multi_exp: fewer exponents than points");
    }
    std::vector<T> partial(windows, T::zero());
    // An exception may not leave an OpenMP region; the first one is carried out of it.
    std::exception_ptr failure;
#pragma omp parallel for schedule(static)
    for (unsigned k = 0; k < windows; ++k) {
        try {
            partial[k] = multi_exp_inner_bellman_with_density<T, FieldT>(vec_start, vec_end, exponents, c, k);
        } catch (...) {
#pragma omp critical(libff_multi_exp_failure)
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    T result = partial[windows - 1];
    for (unsigned k = windows - 1; k-- > 0;) {
        for (unsigned i = 0; i < c; ++i) {
            result = result.dbl();
        }
        result = result + partial[k];
    }
    return result;
}

// Sum of scalar i * point i over the points [vec_start, vec_end), scalar i read at scalar_start + i
// (scalar_end is not read: the points fix the count). The scalars' canonical values are written into
// scratch_exponents, which grows to the number of points when shorter and is never shrunk; its other
// entries are untouched. Opens the timing block "Convert to bigint" on the calling thread; the
// conversion and the windows run in OpenMP teams. Throws as multi_exp_with_density does, and
// std::length_error for more points than an unsigned index can count.
template <typename T, typename FieldT, multi_exp_method Method>
T multi_exp(typename std::vector<T>::const_iterator vec_start,
            typename std::vector<T>::const_iterator vec_end,
            typename std::vector<FieldT>::const_iterator scalar_start,
            typename std::vector<FieldT>::const_iterator /*scalar_end*/,
            std::vector<bigint<4>>& scratch_exponents, const libsnark::Config& config) {
    const size_t n = static_cast<size_t>(vec_end - vec_start);
    if (n > std::numeric_limits<unsigned>::max()) {
        throw std::length_error("multi_exp: more points than an unsigned index can count");
    }
    if (scratch_exponents.size() < n) {
        scratch_exponents.resize(n);
    }
    enter_block("Convert to bigint");
    const std::vector<std::pair<unsigned, unsigned>> ranges =
        libsnark::get_cpu_ranges(0, static_cast<unsigned>(n));
#pragma omp parallel for schedule(static)
    for (size_t r = 0; r < ranges.size(); ++r) {
        for (unsigned i = ranges[r].first; i < ranges[r].second; ++i) {
            scratch_exponents[i] = scalar_start[i].as_bigint();
        }
    }
    leave_block("Convert to bigint");
    return multi_exp_with_density<T, FieldT, false, Method>(vec_start, vec_end, scratch_exponents,
                                                            std::vector<bool>(), config);
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_MULTIEXP_HPP_
