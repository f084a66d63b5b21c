#ifndef LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_SPARSE_ACCUMULATION_HPP_
#define LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_SPARSE_ACCUMULATION_HPP_

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/scalar_multiplication/multiexp.hpp"
#include "libsnark/common/config.hpp"

namespace libff {

// Folds scalars into the terms of a sparse vector (point values[p] standing at position indices[p],
// indices strictly increasing): a term whose index lies in [offset, offset + (scalar_end -
// scalar_start)) is multiplied by the scalar at scalar_start + (index - offset) and summed; every other
// term is appended, index and point, to rest_indices and rest_values in order. Returns the sum (the
// zero point when nothing matches).
//
// Runs of matching terms with consecutive indices go to the CPU multi-exponentiation in one call each,
// with default settings and a fresh exponent list; a gap in the indices starts a new run, so every term
// meets its own scalar. Throws std::invalid_argument when indices and values differ in length, and
// what multi_exp throws. Reads its inputs only; the multi-exponentiations run OpenMP teams.
template <typename T, typename FieldT>
T accumulate_sparse_terms(const std::vector<size_t>& indices, const std::vector<T>& values,
                          typename std::vector<FieldT>::const_iterator scalar_start,
                          typename std::vector<FieldT>::const_iterator scalar_end, size_t offset,
                          std::vector<size_t>& rest_indices, std::vector<T>& rest_values) {
    if (indices.size() != values.size()) {
        throw std::invalid_argument("accumulate_sparse_terms: indices and values differ in length");
    }
    const size_t len = static_cast<size_t>(scalar_end - scalar_start);
    const auto matches = [&](size_t p) { return indices[p] >= offset && indices[p] - offset < len; };
    T sum = T::zero();
    size_t p = 0;
    while (p < indices.size()) {
        if (!matches(p)) {
            rest_indices.push_back(indices[p]);
            rest_values.push_back(values[p]);
            ++p;
            continue;
        }
        size_t last = p;
        while (last + 1 < indices.size() && matches(last + 1) && indices[last + 1] == indices[last] + 1) {
            ++last;
        }
        const auto first_scalar = scalar_start + static_cast<std::ptrdiff_t>(indices[p] - offset);
        std::vector<bigint<4>> exponents;
        sum = sum + multi_exp<T, FieldT, multi_exp_method_cpu>(
                        values.begin() + static_cast<std::ptrdiff_t>(p),
                        values.begin() + static_cast<std::ptrdiff_t>(last + 1), first_scalar,
                        first_scalar + static_cast<std::ptrdiff_t>(last + 1 - p), exponents,
                        libsnark::Config());
        p = last + 1;
    }
    return sum;
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_SCALAR_MULTIPLICATION_SPARSE_ACCUMULATION_HPP_
