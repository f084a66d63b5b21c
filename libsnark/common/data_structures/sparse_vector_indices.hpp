#ifndef LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_INDICES_HPP_
#define LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_INDICES_HPP_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

#include "libff/common/checked_stream.hpp"
#include "libsnark/common/data_structures/sparse_vector.hpp"

namespace libsnark {

// Empty when `index` may follow the index at `previous` (null for the first index) in a sparse vector of
// the given domain size, being below the domain size and above the previous index; else the fault.
inline std::string sparse_index_fault(uint64_t index, const size_t* previous, uint64_t domain_size) {
    if (index >= domain_size) {
        return "index " + std::to_string(index) + " is not below the domain size " +
               std::to_string(domain_size);
    }
    if (previous != nullptr && index <= *previous) {
        return "index " + std::to_string(index) + " does not follow " + std::to_string(*previous) +
               " in increasing order";
    }
    return std::string();
}

// Empty when `values` values may go with `indices` indices in a domain of `domain_size`, else the fault.
inline std::string sparse_count_fault(uint64_t values, uint64_t indices, uint64_t domain_size) {
    if (indices > domain_size) {
        return std::to_string(indices) + " indices in a domain of " + std::to_string(domain_size);
    }
    if (values != indices) {
        return std::to_string(values) + " values for " + std::to_string(indices) + " indices";
    }
    return std::string();
}

// Checks the invariants of a sparse vector built from outside data; throws std::runtime_error
// "<what>: <fault>" (the faults of sparse_count_fault and sparse_index_fault) at the first broken one.
template <class T>
void validate_sparse_vector(const sparse_vector<T>& v, const std::string& what) {
    std::string fault = sparse_count_fault(v.values.size(), v.indices.size(), v.domain_size());
    for (size_t k = 0; fault.empty() && k < v.indices.size(); ++k) {
        fault = sparse_index_fault(v.indices[k], k == 0 ? nullptr : &v.indices[k - 1], v.domain_size());
    }
    if (!fault.empty()) {
        throw std::runtime_error(what + ": " + fault);
    }
}

// Reads the part of a sparse vector that the key files write before its values, as decimal lines: the
// domain size, the index count, the indices, strictly increasing and each below the domain size, and the
// value count, which must equal the index count. Fills v.domain_size_ and v.indices (room for the indices
// is reserved by libff::room_for, so a damaged count reserves nothing the stream cannot fill) and returns
// the value count; the values that follow are the caller's to read.
// Every fault goes to fail(context, reason), which must throw: context is "<what> domain size",
// "<what> index count", "<what> index <i>" or "<what> value count" when a number cannot be read (reason
// being libff::read_decimal_line's), and `what` itself when a rule above is broken.
template <class T, class Fail>
uint64_t read_sparse_indices(std::istream& in, sparse_vector<T>& v, const std::string& what, Fail&& fail) {
    // The shortest index line: one digit and its line end.
    constexpr size_t kIndexLineBytes = 2;
    const auto read_number = [&](const std::string& context) {
        uint64_t n = 0;
        try {
            n = libff::read_decimal_line(in);
        } catch (const std::runtime_error& e) {
            fail(context, e.what());
        }
        return n;
    };
    v.domain_size_ = read_number(what + " domain size");
    const uint64_t index_count = read_number(what + " index count");
    // The value count is not known yet; the index count stands in for it until it is.
    const std::string count_fault = sparse_count_fault(index_count, index_count, v.domain_size_);
    if (!count_fault.empty()) {
        fail(what, count_fault);
    }
    v.indices.reserve(libff::room_for(in, index_count, kIndexLineBytes));
    for (uint64_t i = 0; i < index_count; ++i) {
        const uint64_t index = read_number(what + " index " + std::to_string(i));
        const std::string index_fault =
            sparse_index_fault(index, v.indices.empty() ? nullptr : &v.indices.back(), v.domain_size_);
        if (!index_fault.empty()) {
            fail(what, index_fault);
        }
        v.indices.push_back(index);
    }
    const uint64_t value_count = read_number(what + " value count");
    const std::string value_fault = sparse_count_fault(value_count, index_count, v.domain_size_);
    if (!value_fault.empty()) {
        fail(what, value_fault);
    }
    return value_count;
}

}  // namespace libsnark

#endif  // LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_INDICES_HPP_
