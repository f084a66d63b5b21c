#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_INTERRUPTIBLE_BATCH_EXP_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_INTERRUPTIBLE_BATCH_EXP_HPP_

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kestro/utils/interrupt.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"

namespace libsnark {

// Scalars per slice of an interruptible batch: a slice of G1 points takes well under a second on a few
// cores, so a stop is seen soon, and it is long enough for the OpenMP loop of each slice to pay off.
constexpr size_t kInterruptibleSlice = size_t{1} << 14;

// The fixed-base products scalar_of(i) * g for 0 <= i < count, as libff's batch exponentiation computes
// them (same table and window), in slices of kInterruptibleSlice scalars with an interruption point
// before each: a key set-up of millions of points ends within a slice's time after a stop, with
// kestro::utils::InterruptError. Reads its arguments only.
template <typename T, typename ScalarOf>
std::vector<T> interruptible_batch_exp(size_t scalar_size, size_t window, const libff::window_table<T>& table,
                                       size_t count, ScalarOf scalar_of) {
    std::vector<T> res;
    res.reserve(count);
    for (size_t first = 0; first < count; first += kInterruptibleSlice) {
        kestro::utils::interrupt_point();
        const std::vector<T> slice = libff::detail::batch_windowed_exp(
            scalar_size, window, table, std::min(kInterruptibleSlice, count - first),
            [&](size_t i) { return scalar_of(first + i); });
        res.insert(res.end(), slice.begin(), slice.end());
    }
    return res;
}

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_INTERRUPTIBLE_BATCH_EXP_HPP_
