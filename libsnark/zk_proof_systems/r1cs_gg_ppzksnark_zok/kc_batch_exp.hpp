#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_KC_BATCH_EXP_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_KC_BATCH_EXP_HPP_

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "kestro/utils/interrupt.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/common/data_structures/sparse_vector.hpp"
#include "libsnark/knowledge_commitment/knowledge_commitment.hpp"

namespace libsnark {

// The commitments (T1 coefficient * s_i * g_T1, T2 coefficient * s_i * g_T2) of the non-zero scalars s_i
// at positions first .. end - 1, in increasing position order, with those positions as indices; room for
// `reserve` entries is reserved up front. The domain size of the result is left at 0. The tables must
// have been built for scalar_size and the given windows. Reads its arguments only; runs on the calling
// thread. Throws kestro::utils::InterruptError when the process stops meanwhile.
template <typename T1, typename T2, typename FieldT>
sparse_vector<knowledge_commitment<T1, T2>> kc_batch_exp_internal(
    size_t scalar_size, size_t T1_window, size_t T2_window, const libff::window_table<T1>& T1_table,
    const libff::window_table<T2>& T2_table, const FieldT& T1_coeff, const FieldT& T2_coeff,
    const std::vector<FieldT>& v, size_t first, size_t end, size_t reserve) {
    sparse_vector<knowledge_commitment<T1, T2>> res;
    res.indices.reserve(reserve);
    res.values.reserve(reserve);
    for (size_t i = first; i < end; ++i) {
        if (v[i].is_zero()) {
            continue;
        }
        // A chunk can hold a million G2 points: a stop is seen within a few thousand of them.
        if (res.values.size() % 4096 == 0) {
            kestro::utils::interrupt_point();
        }
        knowledge_commitment<T1, T2> kc;
        kc.g2_part = libff::windowed_exp(scalar_size, T1_window, T1_table, T1_coeff * v[i]);
        kc.g1_part = libff::windowed_exp(scalar_size, T2_window, T2_table, T2_coeff * v[i]);
        res.values.push_back(kc);
        res.indices.push_back(i);
    }
    return res;
}

// kc_batch_exp_internal over all scalars, split into at most `chunk_limit` chunks (at least one) of about
// equally many non-zero scalars, which an OpenMP loop computes in parallel; the chunks are joined in order
// and the domain size of the result is the number of scalars. Zero scalars cost nothing and get no entry.
// Unless libff::inhibit_profiling_info is set, writes the non-zero count line on standard output.
// Reads its arguments only; each chunk writes only its own result. Memory exhaustion in a chunk reaches
// the caller as std::bad_alloc, a stop as kestro::utils::InterruptError.
template <typename T1, typename T2, typename FieldT>
sparse_vector<knowledge_commitment<T1, T2>> kc_batch_exp(size_t scalar_size, size_t T1_window,
                                                         size_t T2_window,
                                                         const libff::window_table<T1>& T1_table,
                                                         const libff::window_table<T2>& T2_table,
                                                         const FieldT& T1_coeff, const FieldT& T2_coeff,
                                                         const std::vector<FieldT>& v, size_t chunk_limit) {
    size_t nonzero = 0;
    for (const FieldT& s : v) {
        if (!s.is_zero()) {
            ++nonzero;
        }
    }
    const size_t chunks = std::max<size_t>(1, std::min(nonzero, chunk_limit));
    if (!libff::inhibit_profiling_info) {
        libff::print_indent();
        std::printf("Non-zero coordinate count: %zu/%zu (%0.2f%%)\n", nonzero, v.size(),
                    v.empty() ? 0.0 : 100.0 * static_cast<double>(nonzero) / static_cast<double>(v.size()));
    }

    const size_t base_size = nonzero / chunks;
    const size_t last_size = nonzero - base_size * (chunks - 1);
    std::vector<size_t> boundaries{0};
    boundaries.reserve(chunks + 1);
    size_t count = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_zero()) {
            continue;
        }
        ++count;
        if (count == base_size && boundaries.size() < chunks) {
            boundaries.push_back(i);
            count = 0;
        }
    }
    boundaries.push_back(v.size());

    std::vector<sparse_vector<knowledge_commitment<T1, T2>>> parts(chunks);
    // An exception may not leave an OpenMP region; the first one is carried out of it.
    std::exception_ptr failure;
#pragma omp parallel for schedule(static)
    for (size_t c = 0; c < chunks; ++c) {
        try {
            parts[c] = kc_batch_exp_internal(scalar_size, T1_window, T2_window, T1_table, T2_table, T1_coeff,
                                             T2_coeff, v, boundaries[c], boundaries[c + 1],
                                             c == chunks - 1 ? last_size : base_size);
        } catch (...) {
#pragma omp critical(libsnark_kc_batch_exp_failure)
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }

    if (chunks == 1) {
        parts[0].domain_size_ = v.size();
        return std::move(parts[0]);
    }
    sparse_vector<knowledge_commitment<T1, T2>> res;
    res.domain_size_ = v.size();
    res.indices.reserve(nonzero);
    res.values.reserve(nonzero);
    for (auto& part : parts) {
        res.indices.insert(res.indices.end(), part.indices.begin(), part.indices.end());
        res.values.insert(res.values.end(), part.values.begin(), part.values.end());
    }
    return res;
}

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_KC_BATCH_EXP_HPP_
