#ifndef LIBSNARK_COMMON_GET_CPU_RANGES_HPP_
#define LIBSNARK_COMMON_GET_CPU_RANGES_HPP_

#include <utility>
#include <vector>

namespace libsnark {

/// Cuts [begin, end) into min(omp_get_max_threads(), end - begin) contiguous ranges (first, one past
/// last) in ascending order, without gaps; the first (end - begin) mod count ranges are one index
/// longer than the others. begin >= end gives an empty list. Reads the OpenMP runtime's current
/// maximum thread count, so a caller can size one parallel team per range; safe on any thread.
/// Allocates the result only.
std::vector<std::pair<unsigned, unsigned>> get_cpu_ranges(unsigned begin, unsigned end);

}  // namespace libsnark

#endif  // LIBSNARK_COMMON_GET_CPU_RANGES_HPP_
