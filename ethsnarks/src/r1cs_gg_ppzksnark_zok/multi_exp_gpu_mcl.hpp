#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_MULTI_EXP_GPU_MCL_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_MULTI_EXP_GPU_MCL_HPP_

// The GPU bucket multi-exponentiation over G1 and G2: every c-bit window on the device on one stream,
// the windows combined on the CPU.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_mcl_data.hpp"
#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/cuda_portable.hpp"
#include "gpu/low_func.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libsnark/common/config.hpp"

namespace libff {

/// The number of c-bit windows that cover a 254-bit scalar: (c + 253) / c.
inline int gpu_multi_exp_window_count(int c) {
    return (c + 253) / c;
}

/// The window width c of the GPU multi-exponentiation of n points: `multi_exp_c` when it is not 0; for 0
/// the width of 11..16 that needs the fewest point additions, W·(n + 4·2^c) for W windows (each window adds
/// the n points into their buckets and spends about four additions per bucket on the window sum), the wider
/// of two that need equally many. 16 serves large inputs; a small input with 2^16 buckets would spend
/// nearly all its time on empty ones. The window kernels and their buffers serve 11 <= c <= 16 only (the
/// bucket reversal needs 64 | 2^c, the point prefix sum handles at most 2^16 points and its block sums two
/// levels).
/// Failure: std::invalid_argument for a `multi_exp_c` outside 11..16 other than 0.
inline int gpu_multi_exp_window_width(const libsnark::Config& config, size_t n) {
    const uint32_t set = config.multi_exp_c;
    if (set != 0 && (set < 11 || set > 16)) {
        throw std::invalid_argument(
            "GPU multi-exponentiation: multi_exp_c must be 0 (chosen by size) or lie in 11..16, got " +
            std::to_string(set));
    }
    if (set != 0) {
        return static_cast<int>(set);
    }
    int best = 16;
    double best_cost = 0;
    for (int c = 16; c >= 11; --c) {
        const double cost = double(gpu_multi_exp_window_count(c)) * (double(n) + 4.0 * double(1 << c));
        if (c == 16 || cost < best_cost) {
            best = c;
            best_cost = cost;
        }
    }
    return best;
}

namespace multi_exp_gpu_detail {

inline void require(bool condition, const char* what) {
    if (!condition) {
        throw std::invalid_argument(std::string("GPU multi-exponentiation: ") + what);
    }
}

// Σ e_i·P_i over the n device points by windows of c bits, everything queued on `stream` (see the drivers
// below). The records must hold what c and n need: buffers sized for another width are refused before
// anything is queued.
template <typename T, bool with_density>
T window_pipeline(size_t n, const libsnark::Config& config,
                  const typename gpu_mcl_group<T>::device_type& values, const char* density,
                  const gpu::gpu_buffer& bn_exponents, const typename gpu_mcl_group<T>::device_type& t_zero,
                  const std::vector<typename gpu_mcl_group<T>::device_type>& sorted_values,
                  const std::vector<typename gpu_mcl_group<T>::device_type>& buckets,
                  const std::vector<typename gpu_mcl_group<T>::device_type>& bucket_sums,
                  const std::vector<typename gpu_mcl_group<T>::device_type>& block_sums,
                  const std::vector<typename gpu_mcl_group<T>::device_type>& block_sums2,
                  int* bucket_counters, int* starts, int* ends, int* ids, int* instance_bucket_ids,
                  const gpu::Fp_model& one, const gpu::Fp_model& p,
                  const typename gpu_mcl_group<T>::coeff_type& a, CudaStream stream) {
    typedef gpu_mcl_group<T> group;
    const int c = gpu_multi_exp_window_width(config, n);
    const int W = gpu_multi_exp_window_count(c);
    const int B = 1 << c;
    require(n <= static_cast<size_t>(gpu::kMaxDeviceElements),
            "more points than the kernels address (at most 2147483646)");
    const int count = static_cast<int>(n);
    require(!sorted_values.empty() && !buckets.empty() && !bucket_sums.empty() && !block_sums.empty() &&
                !block_sums2.empty(),
            "a list of point records is empty");
    require(bn_exponents.n >= count, "fewer exponents than points");
    require(group::count(values) >= count, "fewer device points than points");
    require(group::count(t_zero) >= 1, "no zero point");
    require(group::count(sorted_values[0]) >= count, "the sorted points are fewer than the points");
    require(group::count(buckets[0]) >= B, "the bucket array is smaller than the window width needs");
    require(group::count(bucket_sums[0]) >= B, "the bucket sums are smaller than the window width needs");
    require(group::count(block_sums[0]) >= B / 32 && group::count(block_sums2[0]) >= B / 1024,
            "the block sums are smaller than the window width needs");
    require(!with_density || density != nullptr, "no density bytes");
    if (count == 0) {
        return T::zero();
    }

    typename group::device_type window_sum = buckets[0];
    const size_t counter_bytes = sizeof(int) * static_cast<size_t>(B);
    std::vector<T> windows(static_cast<size_t>(W), T::zero());
    for (int k = 0; k < W; ++k) {
        gpu::gpu_set_zero(bucket_counters, counter_bytes, stream);
        gpu::bucket_counter(with_density, density, bn_exponents.ptr, c, k, count, B, bucket_counters, stream);
        gpu::gpu_set_zero(starts, counter_bytes, stream);
        gpu::mcl_prefix_sum(bucket_counters, starts, B, stream);
        gpu::copy_gpu_to_gpu(ends, starts, counter_bytes, stream);
        group::split(values, sorted_values[0], density, bn_exponents.ptr, c, k, count, starts, ends,
                     instance_bucket_ids, with_density, stream);
        group::reduce(sorted_values[0], starts, ends, ids, instance_bucket_ids, buckets[0], B, count, t_zero,
                      one, p, a, stream);
        group::reverse(buckets[0], bucket_sums[0], B, stream);
        group::prefix_sum(bucket_sums[0], block_sums[0], block_sums2[0], B, one, p, a, stream);
        group::fold(bucket_sums[0], buckets[0], static_cast<uint32_t>(B), one, p, a, stream);
        copy_back(windows[static_cast<size_t>(k)], window_sum, 0, stream);
    }
    gpu::sync_checked(stream);

    T result = windows[static_cast<size_t>(W - 1)];
    for (int k = W - 2; k >= 0; --k) {
        for (int j = 0; j < c; ++j) {
            result = result.dbl();
        }
        result = result + windows[static_cast<size_t>(k)];
    }
    return result;
}

}  // namespace multi_exp_gpu_detail

/// Σ e_i·P_i over the n = vec_end - vec_start points of a query (the host points fix only n), by the
/// bucket method on the GPU: the points are `values` on the device, e_i the canonical exponent i of
/// `bn_exponents` (four 64-bit limbs); an exponent of zero contributes nothing. With `with_density`, only
/// points whose byte of `density` is 1 enter the buckets (the others must carry zero exponents anyway,
/// the bucket split reads only the exponents). c = gpu_multi_exp_window_width(config, n);
/// the other arguments are the buffers of the query's GpuMclData sized for c and n: the first record of
/// each list is used, and the raw buffers must hold 4·2^c (bucket_counters), 8·(2^c + 1) (starts, ids),
/// 8·2^c (ends) and 8·(n + 1) (instance_bucket_ids) bytes. One, p and a are mcl's base-field one,
/// modulus and the curve coefficient a. Every copy and kernel is queued on `stream`; the call waits for
/// the stream at every window's copy back and once at the end, so the device work has finished on return.
/// No points give the zero point without GPU work.
/// Failure: before anything is queued, std::invalid_argument for an unserved window width, more than
/// gpu::kMaxDeviceElements points, or records smaller than c and n need. The toolkit scan and sort throw
/// their errors (the stream then holds unfinished work of this call); a CUDA failure of a checked wrapper, a
/// launch or a wait ends the process.
template <typename T, typename FieldT, bool with_density>
T multi_exp_with_density_gpu_mcl(
    typename std::vector<T>::const_iterator vec_start, typename std::vector<T>::const_iterator vec_end,
    const libsnark::Config& config, const gpu::mcl_bn128_g1& values, const char* density,
    const gpu::gpu_buffer& bn_exponents, const gpu::mcl_bn128_g1& t_zero,
    const std::vector<gpu::mcl_bn128_g1>& sorted_values, const std::vector<gpu::mcl_bn128_g1>& buckets,
    const std::vector<gpu::mcl_bn128_g1>& bucket_sums, const std::vector<gpu::mcl_bn128_g1>& block_sums,
    const std::vector<gpu::mcl_bn128_g1>& block_sums2, int* bucket_counters, int* starts, int* ends, int* ids,
    int* instance_bucket_ids, const gpu::Fp_model& one, const gpu::Fp_model& p, const gpu::Fp_model& a,
    CudaStream stream) {
    static_assert(std::is_same<T, mcl_bn128_G1>::value, "the G1 driver");
    return multi_exp_gpu_detail::window_pipeline<T, with_density>(
        static_cast<size_t>(std::distance(vec_start, vec_end)), config, values, density, bn_exponents, t_zero,
        sorted_values, buckets, bucket_sums, block_sums, block_sums2, bucket_counters, starts, ends, ids,
        instance_bucket_ids, one, p, a, stream);
}

/// The G2 form of multi_exp_with_density_gpu_mcl: the same contract with G2 records and `a` the Fp2
/// coefficient.
template <typename T, typename FieldT, bool with_density>
T multi_exp_with_density_gpu_mcl_g2(
    typename std::vector<T>::const_iterator vec_start, typename std::vector<T>::const_iterator vec_end,
    const libsnark::Config& config, const gpu::mcl_bn128_g2& values, const char* density,
    const gpu::gpu_buffer& bn_exponents, const gpu::mcl_bn128_g2& t_zero,
    const std::vector<gpu::mcl_bn128_g2>& sorted_values, const std::vector<gpu::mcl_bn128_g2>& buckets,
    const std::vector<gpu::mcl_bn128_g2>& bucket_sums, const std::vector<gpu::mcl_bn128_g2>& block_sums,
    const std::vector<gpu::mcl_bn128_g2>& block_sums2, int* bucket_counters, int* starts, int* ends, int* ids,
    int* instance_bucket_ids, const gpu::Fp_model& one, const gpu::Fp_model& p, const gpu::Fp_model2& a,
    CudaStream stream) {
    static_assert(std::is_same<T, mcl_bn128_G2>::value, "the G2 driver");
    return multi_exp_gpu_detail::window_pipeline<T, with_density>(
        static_cast<size_t>(std::distance(vec_start, vec_end)), config, values, density, bn_exponents, t_zero,
        sorted_values, buckets, bucket_sums, block_sums, block_sums2, bucket_counters, starts, ends, ids,
        instance_bucket_ids, one, p, a, stream);
}

}  // namespace libff

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_MULTI_EXP_GPU_MCL_HPP_
