#ifndef LIBSNARK_COMMON_DATA_STRUCTURES_ACCUMULATOR_VECTOR_HPP_
#define LIBSNARK_COMMON_DATA_STRUCTURES_ACCUMULATOR_VECTOR_HPP_

#include <cstddef>

#include "libsnark/common/data_structures/sparse_vector.hpp"

namespace libsnark {

// The input-term vector of a verification key: the term of the constant-one variable and one term per
// primary input, input i at position i of input_terms. A plain value that copies deeply.
template <typename T>
struct accumulator_vector {
    T constant_term;
    sparse_vector<T> input_terms;

    // The number of primary inputs the vector stands for.
    size_t domain_size() const { return input_terms.domain_size(); }
};

}  // namespace libsnark

#endif  // LIBSNARK_COMMON_DATA_STRUCTURES_ACCUMULATOR_VECTOR_HPP_
