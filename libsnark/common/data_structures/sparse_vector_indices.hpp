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
    if (index_count > v.domain_size_) {
        fail(what, std::to_string(index_count) + " indices in a domain of " + std::to_string(v.domain_size_));
    }
    v.indices.reserve(libff::room_for(in, index_count, kIndexLineBytes));
    for (uint64_t i = 0; i < index_count; ++i) {
        const uint64_t index = read_number(what + " index " + std::to_string(i));
        if (index >= v.domain_size_) {
            fail(what, "index " + std::to_string(index) + " is not below the domain size " +
                           std::to_string(v.domain_size_));
        }
        if (!v.indices.empty() && index <= v.indices.back()) {
            fail(what, "index " + std::to_string(index) + " does not follow " +
                           std::to_string(v.indices.back()) + " in increasing order");
        }
        v.indices.push_back(index);
    }
    const uint64_t value_count = read_number(what + " value count");
    if (value_count != index_count) {
        fail(what, std::to_string(value_count) + " values for " + std::to_string(index_count) + " indices");
    }
    return value_count;
}

}  // namespace libsnark

#endif  // LIBSNARK_COMMON_DATA_STRUCTURES_SPARSE_VECTOR_INDICES_HPP_
