#include "libsnark/common/get_cpu_ranges.hpp"

#include <algorithm>

#include <omp.h>

namespace libsnark {

std::vector<std::pair<unsigned, unsigned>> get_cpu_ranges(unsigned begin, unsigned end) {
    std::vector<std::pair<unsigned, unsigned>> ranges;
    if (begin >= end) {
        return ranges;
    }
    const unsigned len = end - begin;
    // The runtime never reports fewer than one thread; the guard keeps the division safe regardless.
    const unsigned threads = static_cast<unsigned>(std::max(1, omp_get_max_threads()));
    const unsigned parts = std::min(threads, len);
    const unsigned base = len / parts;
    const unsigned longer = len % parts;
    ranges.reserve(parts);
    unsigned first = begin;
    for (unsigned i = 0; i < parts; ++i) {
        const unsigned last = first + base + (i < longer ? 1u : 0u);
        ranges.emplace_back(first, last);
        first = last;
    }
    return ranges;
}

}  // namespace libsnark
