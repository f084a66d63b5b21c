#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_MULTI_EXP_GPU_MCL_PREPARE_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_MULTI_EXP_GPU_MCL_PREPARE_HPP_

// The CPU side of a query's GPU multi-exponentiation before the pre-pass and the driver: the cut of a
// sparse query at the number of scalars, the staging of points and scalars, the conversion of scalars to
// canonical exponents, the constants, the sizing of the window buffers and the complete preparation of
// the dense (L) query.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_mcl_data.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cgbn_mem.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/common/get_cpu_ranges.hpp"
#include "mcl/fp.hpp"

namespace libsnark {

/// The range cut of a sparse query (A and B): the positions 0 .. e-1 of `indices` (e = indices.size(),
/// increasing) are split by get_cpu_ranges(0, e), and entry r of the result is the first position of range
/// r whose index is at least `num_scalars`, or -1 when the range has none. Ranges are scanned by an OpenMP
/// team. Only reads `indices`.
/// Failure: std::invalid_argument when e does not fit a 32-bit position.
inline std::vector<int32_t> kc_multi_exp_with_mixed_addition_mcl_preprocess(
    const std::vector<size_t>& indices, size_t num_scalars) {
    if (indices.size() > static_cast<size_t>(INT32_MAX)) {
        throw std::invalid_argument("range cut: more sparse entries than 32-bit positions");
    }
    const std::vector<std::pair<unsigned, unsigned>> ranges =
        get_cpu_ranges(0, static_cast<unsigned>(indices.size()));
    std::vector<int32_t> first_beyond(ranges.size(), -1);
#pragma omp parallel for schedule(static)
    for (size_t r = 0; r < ranges.size(); ++r) {
        for (unsigned pos = ranges[r].first; pos < ranges[r].second; ++pos) {
            if (indices[pos] >= num_scalars) {
                first_beyond[r] = static_cast<int32_t>(pos);
                break;
            }
        }
    }
    return first_beyond;
}

/// The number of usable entries d of a sparse query of `entries` entries from its range cut: the marker
/// of the first range (in range order) that holds one, or all entries when none does.
inline size_t sparse_query_usable_entries(const std::vector<int32_t>& first_beyond, size_t entries) {
    for (const int32_t marker : first_beyond) {
        if (marker >= 0) {
            return static_cast<size_t>(marker);
        }
    }
    return entries;
}

}  // namespace libsnark

namespace libff {

/// Point i of [vec_start, vec_end) into element i of every coordinate array of `values_host` (host
/// memory holding at least that many points), 32 bytes per coordinate without conversion; an OpenMP team.
template <typename T>
void stage_points_gpu_mcl(typename std::vector<T>::const_iterator vec_start,
                          typename std::vector<T>::const_iterator vec_end,
                          typename gpu_mcl_group<T>::device_type& values_host) {
    const long n = static_cast<long>(std::distance(vec_start, vec_end));
    const auto arrays = gpu_mcl_group<T>::arrays(values_host);
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
        const char* point = reinterpret_cast<const char*>(&*(vec_start + i));
        for (size_t k = 0; k < arrays.size(); ++k) {
            std::memcpy(arrays[k]->mont_repr_data + i, point + 32 * k, 32);
        }
    }
}

/// Scalar i of [scalar_start, scalar_end) (Montgomery form) into element i of `scalars_host` (host memory
/// holding at least that many), byte for byte; an OpenMP team.
template <typename FieldT>
void stage_scalars_gpu_mcl(typename std::vector<FieldT>::const_iterator scalar_start,
                           typename std::vector<FieldT>::const_iterator scalar_end,
                           gpu::Fp_model& scalars_host) {
    static_assert(sizeof(FieldT) == sizeof(cgbn_mem_t<256>), "scalars cross byte for byte");
    const long n = static_cast<long>(std::distance(scalar_start, scalar_end));
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
        std::memcpy(scalars_host.mont_repr_data + i, (scalar_start + i)->mont_repr.data, 32);
    }
}

namespace multi_exp_gpu_detail {

// The exponent conversion numbers its scalars with 32-bit positions.
inline void require_exponent_positions(size_t n) {
    if (n > static_cast<size_t>(UINT32_MAX)) {
        throw std::invalid_argument("exponent conversion: more scalars than 32-bit positions");
    }
}

}  // namespace multi_exp_gpu_detail

/// The exponent conversion of the H query: the 32 bytes at `out` + 32·i become the canonical value of scalar
/// i (its four 64-bit limbs, as libff::bigint<4> holds them) for every scalar of [scalar_start, scalar_end),
/// over the ranges of get_cpu_ranges in an OpenMP team; `out` holds room for that many, other bytes are
/// untouched. Writing straight into a host staging array spares a copy.
/// Failure: std::invalid_argument when there are more scalars than 32-bit positions, before any write.
template <typename FieldT>
void multi_exp_gpu_mcl_preprocess(typename std::vector<FieldT>::const_iterator scalar_start,
                                  typename std::vector<FieldT>::const_iterator scalar_end, void* out) {
    static_assert(sizeof(bigint<4>) == 32, "an exponent is 32 bytes");
    const size_t n = static_cast<size_t>(std::distance(scalar_start, scalar_end));
    multi_exp_gpu_detail::require_exponent_positions(n);
    unsigned char* const bytes = static_cast<unsigned char*>(out);
    const std::vector<std::pair<unsigned, unsigned>> ranges =
        libsnark::get_cpu_ranges(0, static_cast<unsigned>(n));
#pragma omp parallel for schedule(static)
    for (size_t r = 0; r < ranges.size(); ++r) {
        for (unsigned i = ranges[r].first; i < ranges[r].second; ++i) {
            const bigint<4> exponent = (scalar_start + i)->as_bigint();
            std::memcpy(bytes + 32 * size_t(i), exponent.data, 32);
        }
    }
}

/// The same into entry i of `exponents`, which grows to the number of scalars when shorter; other entries
/// are untouched.
template <typename FieldT>
void multi_exp_gpu_mcl_preprocess(typename std::vector<FieldT>::const_iterator scalar_start,
                                  typename std::vector<FieldT>::const_iterator scalar_end,
                                  std::vector<bigint<4>>& exponents) {
    const size_t n = static_cast<size_t>(std::distance(scalar_start, scalar_end));
    multi_exp_gpu_detail::require_exponent_positions(n);
    if (exponents.size() < n) {
        exponents.resize(n);
    }
    multi_exp_gpu_mcl_preprocess<FieldT>(scalar_start, scalar_end, static_cast<void*>(exponents.data()));
}

/// Queues on the query's stream, in this order: `t_zero` <- the group's zero point, `field_zero` <- the
/// scalar field's zero, `field_one` <- its one (Montgomery form), `modulus` <- r, and `one`, `p`, `a` <-
/// mcl's base-field one, modulus and the group's curve coefficient a (32 bytes per field element).
template <typename T, typename FieldT, typename DeviceT>
void copy_gpu_mcl_constants(GpuMclData<T, FieldT, DeviceT>& data) {
    const T zero = T::zero();
    const FieldT field_zero = FieldT::zero();
    const FieldT field_one = FieldT::one();
    copy_t(zero, data.t_zero, 0, data.stream);
    gpu::copy_cpu_to_gpu(data.field_zero.mont_repr_data, field_zero.mont_repr.data, 32, data.stream);
    gpu::copy_cpu_to_gpu(data.field_one.mont_repr_data, field_one.mont_repr.data, 32, data.stream);
    gpu::copy_cpu_to_gpu(data.modulus.ptr, mcl_bn128_modulus_r.data, 32, data.stream);
    gpu::copy_cpu_to_gpu(data.one.mont_repr_data, mcl::bn::Fp::one().d, 32, data.stream);
    gpu::copy_cpu_to_gpu(data.p.mont_repr_data, mcl::bn::Fp::params().p, 32, data.stream);
    gpu_mcl_group<T>::put_coeff(data.a, data.stream);
}

/// Sizes the window buffers of `data` for n points and window width c (B = 2^c): the first records of
/// `sorted_values` n, `buckets` B, `bucket_sums` B, `block_sums` B/32, `block_sums2` B/1024 points;
/// `bucket_counters` 4·B, `starts` 8·(B+1), `ends` 8·B, `ids` 8·(B+1), `instance_bucket_ids` 8·(n+1)
/// bytes. Grows only; contents are not kept. Refused device memory throws gpu::gpu_alloc_error and leaves
/// the record that could not grow empty.
template <typename T, typename FieldT, typename DeviceT>
void resize_gpu_mcl_window_buffers(GpuMclData<T, FieldT, DeviceT>& data, size_t n, int c) {
    const size_t B = size_t(1) << c;
    data.sorted_values[0].resize(static_cast<int>(n));
    data.buckets[0].resize(static_cast<int>(B));
    data.bucket_sums[0].resize(static_cast<int>(B));
    data.block_sums[0].resize(static_cast<int>(B / 32));
    data.block_sums2[0].resize(static_cast<int>(B / 1024));
    data.bucket_counters.resize(4 * B);
    data.starts.resize(8 * (B + 1));
    data.ends.resize(8 * B);
    data.ids.resize(8 * (B + 1));
    data.instance_bucket_ids.resize(8 * (n + 1));
}

/// The complete preparation of the dense (L) query on `data`: n points [vec_start, vec_end) with the n
/// scalars [scalar_start, scalar_end). Grows `exponents` to n when shorter (x = its length afterwards),
/// queues the constants (copy_gpu_mcl_constants), sizes `values_host`, `values`, `scalars_host`,
/// `scalars`, `partial` to n, `bn_exponents` and `bn_exponents_host` to x, the window buffers for n and
/// c = gpu_multi_exp_window_width(config, n), `density` and `flags` to n bytes, clears `flags`, `density` and
/// `bn_exponents` on the stream and stages the scalars into `scalars_host`. The points are staged by the
/// caller (stage_points_gpu_mcl). Failure: before any GPU work, std::invalid_argument when the numbers of
/// points and scalars differ, multi_exp_c is not served (gpu_multi_exp_window_width) or there are more points
/// or exponents than gpu::kMaxDeviceElements; std::bad_alloc from host staging arrays and
/// gpu::gpu_alloc_error from device and pinned ones (the record that could not grow is left empty).
template <typename T, typename FieldT>
void multi_exp_with_mixed_addition_gpu_mcl_preprocess(
    typename std::vector<T>::const_iterator vec_start, typename std::vector<T>::const_iterator vec_end,
    typename std::vector<FieldT>::const_iterator scalar_start,
    typename std::vector<FieldT>::const_iterator scalar_end, std::vector<bigint<4>>& exponents,
    const libsnark::Config& config, GpuMclData<T, FieldT, gpu::mcl_bn128_g1>& data) {
    const auto points = std::distance(vec_start, vec_end);
    const auto scalars = std::distance(scalar_start, scalar_end);
    if (points != scalars) {
        throw std::invalid_argument("L query: " + std::to_string(points) + " points but " +
                                    std::to_string(scalars) + " scalars");
    }
    const size_t n = static_cast<size_t>(points);
    const int c = gpu_multi_exp_window_width(config, n);
    if (std::max(n, exponents.size()) > static_cast<size_t>(gpu::kMaxDeviceElements)) {
        throw std::invalid_argument("L query: more points or exponents than the kernels address (at most " +
                                    std::to_string(gpu::kMaxDeviceElements) + ")");
    }
    if (exponents.size() < n) {
        exponents.resize(n);
    }
    const int x = static_cast<int>(exponents.size());
    const int ni = static_cast<int>(n);

    copy_gpu_mcl_constants(data);
    data.values_host.resize_host(ni);
    data.values.resize(ni);
    data.scalars_host.resize_host(ni);
    data.scalars.resize(ni);
    data.partial.resize(ni);
    data.bn_exponents.resize(x);
    data.bn_exponents_host.resize_host(x);
    resize_gpu_mcl_window_buffers(data, n, c);
    data.density.resize(n);
    data.flags.resize(n);

    gpu::gpu_set_zero(data.flags.ptr, n, data.stream);
    gpu::gpu_set_zero(data.density.ptr, n, data.stream);
    gpu::gpu_set_zero(data.bn_exponents.ptr, sizeof(cgbn_mem_t<256>) * static_cast<size_t>(x), data.stream);
    stage_scalars_gpu_mcl<FieldT>(scalar_start, scalar_end, data.scalars_host);
}

}  // namespace libff

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_MULTI_EXP_GPU_MCL_PREPARE_HPP_
