#ifndef LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_HPP_
#define LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_HPP_

#include <cstddef>
#include <utility>
#include <vector>

#include "libff/algebra/scalar_multiplication/sparse_accumulation.hpp"

namespace libsnark {

// A vector of domain_size() group elements of which only some are stored: value k stands at position
// indices[k], and every position that is not listed holds the group's zero. A plain value that owns its
// two lists and copies deeply.
//
// Invariants, kept by whoever fills it: indices and values have the same length, indices is strictly
// increasing and every index is below domain_size(). The readers of key files check them; the
// multi-exponentiation range cuts and accumulate rely on them.
template <typename T>
struct sparse_vector {
    std::vector<size_t> indices;
    std::vector<T> values;
    size_t domain_size_ = 0;

    size_t domain_size() const { return domain_size_; }

    // Folds the scalars [begin, end) into the stored terms, scalar j belonging to position offset + j:
    // returns the sum of value * scalar over the terms whose position lies in [offset, offset + (end -
    // begin)) (the zero point when none does) and a sparse vector of the terms outside that range, in
    // order, with the same domain size. Consecutive positions are summed by one CPU multi-exponentiation
    // each. Reads this vector and the scalars only; runs OpenMP teams. Throws std::invalid_argument when
    // indices and values differ in length.
    template <typename FieldT>
    std::pair<T, sparse_vector<T>> accumulate(typename std::vector<FieldT>::const_iterator begin,
                                              typename std::vector<FieldT>::const_iterator end,
                                              size_t offset) const {
        sparse_vector<T> rest;
        rest.domain_size_ = domain_size_;
        T sum = libff::accumulate_sparse_terms<T, FieldT>(indices, values, begin, end, offset, rest.indices,
                                                          rest.values);
        return {sum, std::move(rest)};
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_HPP_
