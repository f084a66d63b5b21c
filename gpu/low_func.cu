#include "gpu/low_func.hpp"

#include "gpu/bigint256.hpp"
#include "gpu/bigint256_fr.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/gpu_support.hpp"
#include "gpu/kernel_curve.hpp"
#include "gpu/pair_sort.hpp"
#include "gpu/prefix_scan.hpp"
#include "gpu/window_digit.hpp"

namespace gpu {

namespace {

constexpr int kRangeThreads = 64;     // sparse pre-pass
constexpr int kRangeSpan = 4096;      // positions of a range per classification block (64 per thread)
constexpr int kDenseThreads = 128;    // dense pre-pass
constexpr int kDigitThreads = 512;    // one thread per exponent
constexpr int kGatherThreads = 256;   // four threads per point, 64 points per block
constexpr int kBucketThreads = 256;   // one thread per bucket
constexpr int kInstanceThreads = 64;  // one thread per addition
constexpr int kLimbsPerPoint = 4;

// ---- device bodies shared by the G1 and G2 kernels ----

// A scalar equal to zero is skipped; one sets its flag; any other gets its density byte and exponent.
__device__ __forceinline__ void dev_classify(const Fp_model& scalars, int64_t k, int64_t pos,
                                             const Fp_model& field_zero, const Fp_model& field_one,
                                             char* flags, char* density, cgbn_mem_t<256>* bn_exponents,
                                             const cgbn_mem_t<256>* field_modulus, uint64_t field_inv) {
    const BigInt256::Int256 s = dev_load(scalars, k);
    if (BigInt256::equal4(s.limb, dev_load(field_zero, 0).limb)) {
        return;
    }
    if (BigInt256::equal4(s.limb, dev_load(field_one, 0).limb)) {
        flags[k] = 1;
        return;
    }
    density[pos] = 1;
    const BigInt256::Int256 unit{{1, 0, 0, 0}};
    const BigInt256::Int256 e = BigInt256::dev_mul_reduce(s, unit, dev_words(field_modulus, 0), field_inv);
    uint64_t* out = dev_words(bn_exponents, pos);
    for (int l = 0; l < 4; ++l) {
        out[l] = e.limb[l];
    }
}

template <class Curve>
__device__ __forceinline__ void dev_range_first_halving(
    const Curve& curve, const typename Curve::Points& values, const size_t* index_it,
    const typename Curve::Points& partial, uint32_t ranges_size, uint32_t range_offset,
    const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    const typename Curve::Points& t_zero) {
    const uint32_t r = blockIdx.y + range_offset;
    if (r >= ranges_size) {
        return;
    }
    const int64_t first = firsts[r];
    const int64_t end = seconds[r];
    const int64_t h = (end - first + 1) / 2;
    const int64_t i = dev_thread_index();
    if (i >= h) {
        return;
    }
    const int64_t pos = first + i;
    typename Curve::Value sum = flags[index_it[pos]] != 0 ? Curve::load(values, pos) : Curve::load(t_zero, 0);
    if (pos + h < end && flags[index_it[pos + h]] != 0) {
        curve.add_into(sum, Curve::load(values, pos + h));
    }
    Curve::store(partial, pos, sum);
}

template <class Curve>
__device__ __forceinline__ void dev_range_halving(const Curve& curve, const typename Curve::Points& partial,
                                                  uint32_t ranges_size, uint32_t range_offset,
                                                  const uint32_t* firsts, const uint32_t* seconds) {
    const uint32_t r = blockIdx.y + range_offset;
    if (r >= ranges_size) {
        return;
    }
    const int64_t first = firsts[r];
    const int64_t end = seconds[r];
    const int64_t len = end - first;
    if (len < 2) {
        return;
    }
    const int64_t h = (len + 1) / 2;
    const int64_t i = dev_thread_index();
    if (i >= h) {
        return;
    }
    const int64_t pos = first + i;
    typename Curve::Value sum = Curve::load(partial, pos);
    if (pos + h < end) {
        curve.add_into(sum, Curve::load(partial, pos + h));
    }
    Curve::store(partial, pos, sum);
}

template <class Curve>
__device__ __forceinline__ void dev_ranges_total(const Curve& curve, const typename Curve::Points& partial,
                                                 uint32_t ranges_size, const uint32_t* firsts,
                                                 const uint32_t* counters) {
    if (dev_thread_index() != 0) {
        return;
    }
    typename Curve::Value sum{};
    for (uint32_t r = 0; r < ranges_size; ++r) {
        if (counters[r] != 0) {
            curve.add_into(sum, Curve::load(partial, firsts[r]));
        }
    }
    Curve::store(partial, 0, sum);
}

template <class Curve>
__device__ __forceinline__ void dev_strided_sum(const Curve& curve, const typename Curve::Points& data,
                                                const typename Curve::Points& out, int half, int length) {
    const int64_t i = dev_thread_index();
    if (i >= half) {
        return;
    }
    typename Curve::Value sum{};
    for (int64_t j = i; j < length; j += half) {
        curve.add_into(sum, Curve::load(data, j));
    }
    Curve::store(out, i, sum);
}

template <class Curve>
__device__ __forceinline__ void dev_gather_to_buckets(const typename Curve::Points& data,
                                                      const typename Curve::Points& out, int data_length,
                                                      int bucket_num, const int* value_ids,
                                                      const int* bucket_ids) {
    const int64_t g = dev_thread_index();
    const int64_t j = g / kLimbsPerPoint;
    if (j >= data_length) {
        return;
    }
    const int id = bucket_ids[j];
    if (id >= 1 && id < bucket_num) {
        Curve::copy_limb(data, value_ids[j], out, j, int(g % kLimbsPerPoint));
    }
}

// No instance is ever made for a bucket of fewer than two points; the guard keeps stray ones harmless.
template <class Curve>
__device__ __forceinline__ void dev_bucket_halving(const Curve& curve, const typename Curve::Points& data,
                                                   const int* starts, const int* ends, const int* bucket_ids,
                                                   const int* bucket_tids, int count) {
    const int64_t i = dev_thread_index();
    if (i >= count) {
        return;
    }
    const int b = bucket_ids[i];
    const int t = bucket_tids[i];
    const int s = starts[b];
    const int size = ends[b] - s;
    if (size < 2) {
        return;
    }
    const int h = (size + 1) / 2;
    const int64_t at = int64_t(s) + t;
    typename Curve::Value sum = Curve::load(data, at);
    if (t + h < size) {
        curve.add_into(sum, Curve::load(data, at + h));
    }
    Curve::store(data, at, sum);
}

template <class Curve>
__device__ __forceinline__ void dev_copy_buckets(const typename Curve::Points& data, const int* starts,
                                                 const int* ends, const typename Curve::Points& buckets,
                                                 const typename Curve::Points& zero, int bucket_num) {
    const int64_t g = dev_thread_index();
    const int64_t i = g / kLimbsPerPoint;
    if (i >= bucket_num) {
        return;
    }
    if (ends[i] == starts[i]) {
        Curve::copy_limb(zero, 0, buckets, i, int(g % kLimbsPerPoint));
    } else {
        Curve::copy_limb(data, starts[i], buckets, i, int(g % kLimbsPerPoint));
    }
}

template <class Curve>
__device__ __forceinline__ void dev_reverse(const typename Curve::Points& in,
                                            const typename Curve::Points& out, int n, int offset) {
    const int64_t g = dev_thread_index();
    const int64_t i = g / kLimbsPerPoint;
    if (i >= n) {
        return;
    }
    Curve::copy_limb(in, i * offset, out, n - 1 - i, int(g % kLimbsPerPoint));
}

}  // namespace

// ---- pre-pass kernels ----

__global__ void kernel_mcl_bn128_g1_reduce_sum_pre_new(
    Fp_model scalars, const size_t* index_it, uint32_t* counters, char* flags, uint32_t ranges_size,
    const uint32_t* firsts, const uint32_t* seconds, Fp_model field_zero, Fp_model field_one, char* density,
    cgbn_mem_t<256>* bn_exponents, const cgbn_mem_t<256>* field_modulus, uint64_t field_inv) {
    const uint32_t r = blockIdx.y;
    if (r >= ranges_size) {
        return;
    }
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        counters[r] = seconds[r] > firsts[r] ? 1 : 0;
    }
    const int64_t stride = dev_grid_threads();
    for (int64_t pos = firsts[r] + dev_thread_index(); pos < seconds[r]; pos += stride) {
        dev_classify(scalars, int64_t(index_it[pos]), pos, field_zero, field_one, flags, density,
                     bn_exponents, field_modulus, field_inv);
    }
}

__global__ void kernel_mcl_bn128_g1_reduce_sum_one_range5_new(
    mcl_bn128_g1 values, Fp_model, const size_t* index_it, mcl_bn128_g1 partial, uint32_t ranges_size,
    uint32_t range_offset, const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    mcl_bn128_g1 t_zero, Fp_model one, Fp_model p, Fp_model a, int specialA_, int, uint64_t rp) {
    dev_range_first_halving(KernelCurveG1(one, p, a, specialA_, rp), values, index_it, partial, ranges_size,
                            range_offset, firsts, seconds, flags, t_zero);
}

__global__ void kernel_mcl_bn128_g2_reduce_sum_one_range5(
    mcl_bn128_g2 values, Fp_model, const size_t* index_it, mcl_bn128_g2 partial, uint32_t ranges_size,
    uint32_t range_offset, const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    mcl_bn128_g2 t_zero, Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp) {
    dev_range_first_halving(KernelCurveG2(one, p, a, specialA_, mode_, rp), values, index_it, partial,
                            ranges_size, range_offset, firsts, seconds, flags, t_zero);
}

__global__ void kernel_mcl_bn128_g1_reduce_sum_one_range7_new(mcl_bn128_g1, Fp_model, const size_t*,
                                                              mcl_bn128_g1 partial, uint32_t ranges_size,
                                                              uint32_t range_offset, const uint32_t* firsts,
                                                              const uint32_t* seconds, const char*,
                                                              mcl_bn128_g1, Fp_model one, Fp_model p,
                                                              Fp_model a, int specialA_, int, uint64_t rp) {
    dev_range_halving(KernelCurveG1(one, p, a, specialA_, rp), partial, ranges_size, range_offset, firsts,
                      seconds);
}

__global__ void kernel_mcl_bn128_g2_reduce_sum_one_range7(mcl_bn128_g2, Fp_model, const size_t*,
                                                          mcl_bn128_g2 partial, uint32_t ranges_size,
                                                          uint32_t range_offset, const uint32_t* firsts,
                                                          const uint32_t* seconds, const char*, mcl_bn128_g2,
                                                          Fp_model one, Fp_model p, Fp_model2 a,
                                                          int specialA_, int mode_, uint64_t rp) {
    dev_range_halving(KernelCurveG2(one, p, a, specialA_, mode_, rp), partial, ranges_size, range_offset,
                      firsts, seconds);
}

__global__ void kernel_mcl_update_seconds(const uint32_t* firsts, uint32_t* seconds, uint32_t ranges_size) {
    const int64_t r = dev_thread_index();
    if (r >= ranges_size) {
        return;
    }
    const uint32_t len = seconds[r] - firsts[r];
    seconds[r] = len >= 2 ? firsts[r] + (len + 1) / 2 : firsts[r];
}

__global__ void kernel_mcl_bn128_g1_reduce_sum_one_range6_new(mcl_bn128_g1 partial, uint32_t ranges_size,
                                                              const uint32_t* firsts,
                                                              const uint32_t* counters, Fp_model one,
                                                              Fp_model p, Fp_model a, int specialA_, int,
                                                              uint64_t rp) {
    dev_ranges_total(KernelCurveG1(one, p, a, specialA_, rp), partial, ranges_size, firsts, counters);
}

__global__ void kernel_mcl_bn128_g2_reduce_sum_one_range6(mcl_bn128_g2 partial, uint32_t ranges_size,
                                                          const uint32_t* firsts, const uint32_t* counters,
                                                          Fp_model one, Fp_model p, Fp_model2 a,
                                                          int specialA_, int mode_, uint64_t rp) {
    dev_ranges_total(KernelCurveG2(one, p, a, specialA_, mode_, rp), partial, ranges_size, firsts, counters);
}

__global__ void kernel_mcl_bn128_g2_reduce_sum_new(mcl_bn128_g2 values, Fp_model, const size_t* index_it,
                                                   mcl_bn128_g2 partial, uint32_t ranges_size,
                                                   const uint32_t* firsts, const uint32_t* seconds,
                                                   const char* flags, mcl_bn128_g2 t_zero, Fp_model one,
                                                   Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                                   uint64_t rp) {
    const uint32_t r = blockIdx.y;
    if (r >= ranges_size) {
        return;
    }
    const KernelCurveG2 curve(one, p, a, specialA_, mode_, rp);
    const int64_t row_threads = dev_grid_threads();
    const int64_t i = dev_thread_index();
    KernelCurveG2::Value sum = KernelCurveG2::load(t_zero, 0);
    for (int64_t pos = firsts[r] + i; pos < seconds[r]; pos += row_threads) {
        if (flags[index_it[pos]] != 0) {
            curve.add_into(sum, KernelCurveG2::load(values, pos));
        }
    }
    KernelCurveG2::store(partial, r * row_threads + i, sum);
}

__global__ void kernel_mcl_bn128_g2_reduce_sum_after_new(mcl_bn128_g2 partial, int m, int count, Fp_model one,
                                                         Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                                         uint64_t rp) {
    const int64_t i = dev_thread_index();
    if (i >= m) {
        return;
    }
    const KernelCurveG2 curve(one, p, a, specialA_, mode_, rp);
    KernelCurveG2::Value sum = KernelCurveG2::load(partial, i);
    for (int64_t j = i + m; j < count; j += m) {
        curve.add_into(sum, KernelCurveG2::load(partial, j));
    }
    KernelCurveG2::store(partial, i, sum);
}

__global__ void kernel_lt_reduce_sum_pre(Fp_model scalars, Fp_model field_zero, Fp_model field_one,
                                         const cgbn_mem_t<256>* field_modulus, uint64_t field_inv, int length,
                                         char* flags, char* density, cgbn_mem_t<256>* bn_exponents) {
    const int64_t stride = dev_grid_threads();
    for (int64_t pos = dev_thread_index(); pos < length; pos += stride) {
        dev_classify(scalars, pos, pos, field_zero, field_one, flags, density, bn_exponents, field_modulus,
                     field_inv);
    }
}

__global__ void kernel_lt_reduce_sum_pre2(mcl_bn128_g1 values, Fp_model, mcl_bn128_g1 partial, int n,
                                          int length, const char* flags, mcl_bn128_g1 t_zero, Fp_model one,
                                          Fp_model p, Fp_model a, int specialA_, int, uint64_t rp) {
    const int64_t i = dev_thread_index();
    if (i >= n) {
        return;
    }
    const KernelCurveG1 curve(one, p, a, specialA_, rp);
    KernelCurveG1::Value sum =
        flags[i] != 0 ? KernelCurveG1::load(values, i) : KernelCurveG1::load(t_zero, 0);
    if (i + n < length && flags[i + n] != 0) {
        curve.add_into(sum, KernelCurveG1::load(values, i + n));
    }
    KernelCurveG1::store(partial, i, sum);
}

// ---- bucket kernels ----

__global__ void kernel_mcl_bucket_counter(const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length,
                                          int* bucket_counters) {
    dev_count_window_digits(nullptr, bn_exponents, c, k, data_length, bucket_counters);
}

__global__ void kernel_mcl_bucket_counter(const char* density, const cgbn_mem_t<256>* bn_exponents, int c,
                                          int k, int data_length, int* bucket_counters) {
    dev_count_window_digits(density, bn_exponents, c, k, data_length, bucket_counters);
}

__global__ void kernel_mcl_get_bid_and_counter(const cgbn_mem_t<256>* bn_exponents, int c, int k,
                                               int data_length, int bucket_num, int* indexs, int* bucket_ids,
                                               int* value_ids) {
    const int64_t stride = dev_grid_threads();
    for (int64_t i = dev_thread_index(); i < data_length; i += stride) {
        const uint32_t d = dev_window_digit(bn_exponents[i], c, k);
        int id = bucket_num + 1;
        if (d >= uint32_t(bucket_num)) {
            printf("error bucket_id\n");
        } else if (d != 0) {
            atomicAdd(&indexs[d], 1);
            id = int(d);
        }
        bucket_ids[i] = id;
        value_ids[i] = int(i);
    }
}

__global__ void kernel_mcl_split_to_bucket(mcl_bn128_g1 data, mcl_bn128_g1 out, int data_length,
                                           int bucket_num, const int*, const int* value_ids,
                                           const int* bucket_ids) {
    dev_gather_to_buckets<KernelCurveG1>(data, out, data_length, bucket_num, value_ids, bucket_ids);
}

__global__ void kernel_mcl_split_to_bucket_g2(mcl_bn128_g2 data, mcl_bn128_g2 out, int data_length,
                                              int bucket_num, const int*, const int* value_ids,
                                              const int* bucket_ids) {
    dev_gather_to_buckets<KernelCurveG2>(data, out, data_length, bucket_num, value_ids, bucket_ids);
}

__global__ void kernel_mcl_calc_bucket_half_size(const int* starts, const int* ends, int* half_sizes,
                                                 int bucket_num) {
    const int64_t b = dev_thread_index();
    if (b >= bucket_num) {
        return;
    }
    const int size = ends[b] - starts[b];
    half_sizes[b] = size < 2 ? 0 : (size + 1) / 2;
}

__global__ void kernel_mcl_get_bucket_tids(const int* half_sizes, int bucket_num, int* bucket_tids,
                                           int* bucket_ids) {
    const int64_t b = dev_thread_index();
    if (b >= bucket_num) {
        return;
    }
    const int first = b == 0 ? 0 : half_sizes[b - 1];
    for (int j = first; j < half_sizes[b]; ++j) {
        bucket_tids[j] = j - first;
        bucket_ids[j] = int(b);
    }
}

__global__ void kernel_mcl_bucket_reduce_g1_new(mcl_bn128_g1 data, const int* starts, const int* ends,
                                                const int* bucket_ids, const int* bucket_tids, int count,
                                                mcl_bn128_g1, Fp_model one, Fp_model p, Fp_model a,
                                                int specialA_, int, uint64_t rp) {
    dev_bucket_halving(KernelCurveG1(one, p, a, specialA_, rp), data, starts, ends, bucket_ids, bucket_tids,
                       count);
}

__global__ void kernel_mcl_bucket_reduce_g2_new(mcl_bn128_g2 data, const int* starts, const int* ends,
                                                const int* bucket_ids, const int* bucket_tids, int count,
                                                mcl_bn128_g2, Fp_model one, Fp_model p, Fp_model2 a,
                                                int specialA_, int mode_, uint64_t rp) {
    dev_bucket_halving(KernelCurveG2(one, p, a, specialA_, mode_, rp), data, starts, ends, bucket_ids,
                       bucket_tids, count);
}

__global__ void kernel_mcl_update_ends2(const int* starts, int* half_sizes, int* ends, int bucket_num) {
    const int64_t b = dev_thread_index();
    if (b >= bucket_num) {
        return;
    }
    const int size = ends[b] - starts[b];
    if (size > 1) {
        const int h = (size + 1) / 2;
        ends[b] = starts[b] + h;
        half_sizes[b] = size == 2 ? 0 : (h + 1) / 2;
    } else {
        half_sizes[b] = 0;
    }
}

// ---- combination kernels ----

__global__ void kernel_mcl_copy(mcl_bn128_g1 data, const int* starts, const int* ends, mcl_bn128_g1 buckets,
                                mcl_bn128_g1 t_zero, int bucket_num) {
    dev_copy_buckets<KernelCurveG1>(data, starts, ends, buckets, t_zero, bucket_num);
}

__global__ void kernel_mcl_copy_g2(mcl_bn128_g2 data, const int* starts, const int* ends,
                                   mcl_bn128_g2 buckets, mcl_bn128_g2 zero, int bucket_num) {
    dev_copy_buckets<KernelCurveG2>(data, starts, ends, buckets, zero, bucket_num);
}

__global__ void kernel_mcl_reverse(mcl_bn128_g1 in, mcl_bn128_g1 out, int n, int offset) {
    dev_reverse<KernelCurveG1>(in, out, n, offset);
}

__global__ void kernel_mcl_reverse_g2(mcl_bn128_g2 in, mcl_bn128_g2 out, int n, int offset) {
    dev_reverse<KernelCurveG2>(in, out, n, offset);
}

__global__ void kernel_mcl_reduce_sum_new(mcl_bn128_g1 data, mcl_bn128_g1 out, int half, int length,
                                          Fp_model one, Fp_model p, Fp_model a, int specialA_, int,
                                          uint64_t rp) {
    dev_strided_sum(KernelCurveG1(one, p, a, specialA_, rp), data, out, half, length);
}

__global__ void kernel_mcl_reduce_sum_g2_new(mcl_bn128_g2 data, mcl_bn128_g2 out, int half, int length,
                                             Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                             uint64_t rp) {
    dev_strided_sum(KernelCurveG2(one, p, a, specialA_, mode_, rp), data, out, half, length);
}

// ---- launchers ----

namespace {

// The sparse pre-pass, both groups: classification, a first halving that picks the flagged points, further
// halvings until every range is down to its first position, then the sum over the ranges. The kernels are
// those of the group; everything else is shared.
template <class Points, class A, class First, class Halve, class Total>
void sparse_reduce_sum(First first_kernel, Halve halve_kernel, Total total_kernel, Points values,
                       Fp_model scalars, const size_t* index_it, Points partial, uint32_t* counters,
                       char* flags, uint32_t ranges_size, uint32_t* firsts, uint32_t* seconds, Points t_zero,
                       Fp_model field_zero, Fp_model field_one, char* density, cgbn_mem_t<256>* bn_exponents,
                       cgbn_mem_t<256>* field_modulus, uint64_t field_inv, Fp_model one, Fp_model p, A a,
                       int specialA_, int mode_, uint64_t rp, int max_reduce_depth, CudaStream stream) {
    const int span_blocks = blocks_for(max_reduce_depth, kRangeSpan);
    if (span_blocks > 0 && ranges_size > 0) {
        GPU_LAUNCH(kernel_mcl_bn128_g1_reduce_sum_pre_new, dim3(span_blocks, ranges_size), kRangeThreads,
                   stream, scalars, index_it, counters, flags, ranges_size, firsts, seconds, field_zero,
                   field_one, density, bn_exponents, field_modulus, field_inv);
    }
    const int range_blocks = blocks_for(ranges_size, kRangeThreads);
    const auto update_seconds = [&] {
        if (range_blocks > 0) {
            GPU_LAUNCH(kernel_mcl_update_seconds, range_blocks, kRangeThreads, stream, firsts, seconds,
                       ranges_size);
        }
    };
    int n = (max_reduce_depth + 1) / 2;
    if (blocks_for(n, kRangeThreads) > 0 && ranges_size > 0) {
        GPU_LAUNCH(first_kernel, dim3(blocks_for(n, kRangeThreads), ranges_size), kRangeThreads, stream,
                   values, scalars, index_it, partial, ranges_size, 0u, firsts, seconds, flags, t_zero, one,
                   p, a, specialA_, mode_, rp);
    }
    update_seconds();
    if (max_reduce_depth > 2 && ranges_size > 0) {
        do {
            n = (n + 1) / 2;
            GPU_LAUNCH(halve_kernel, dim3(blocks_for(n, kRangeThreads), ranges_size), kRangeThreads, stream,
                       partial, scalars, index_it, partial, ranges_size, 0u, firsts, seconds, flags, t_zero,
                       one, p, a, specialA_, mode_, rp);
            update_seconds();
        } while (n != 1);
    }
    // Without a position in any range (max_reduce_depth 0) no range is counted, and counters, which the
    // classification did not write, is not read.
    GPU_LAUNCH(total_kernel, 1, 1, stream, partial, max_reduce_depth > 0 ? ranges_size : 0u, firsts, counters,
               one, p, a, specialA_, mode_, rp);
}

template <class Points, class Gather>
void split_to_bucket(Gather gather_kernel, Points data, Points out, const cgbn_mem_t<256>* bn_exponents,
                     int c, int k, int data_length, int* starts, int* indexs, int* tmp, CudaStream stream) {
    const int bucket_num = 1 << c;
    int* const bucket_ids = tmp;
    int* const value_ids = tmp + data_length;
    const int digit_blocks = blocks_for(data_length, kDigitThreads);
    if (digit_blocks > 0) {
        GPU_LAUNCH(kernel_mcl_get_bid_and_counter, digit_blocks, kDigitThreads, stream, bn_exponents, c, k,
                   data_length, bucket_num, indexs, bucket_ids, value_ids);
    }
    stable_sort_pairs_int32(bucket_ids, value_ids, data_length, stream);
    const int gather_blocks = blocks_for(data_length, kGatherThreads / kLimbsPerPoint);
    if (gather_blocks > 0) {
        GPU_LAUNCH(gather_kernel, gather_blocks, kGatherThreads, stream, data, out, data_length, bucket_num,
                   starts, value_ids, bucket_ids);
    }
}

template <class Points, class A, class Halve, class Copy>
void bucket_reduce_sum(Halve halve_kernel, Copy copy_kernel, int check_line, Points data, int* starts,
                       int* ends, int* ids, int* d_instance_bucket_ids, Points buckets, int bucket_num,
                       int data_size, Points t_zero, Fp_model one, Fp_model p, A a, int specialA_, int mode_,
                       uint64_t rp, CudaStream stream) {
    int* const half_sizes = ids;
    int* const bucket_tids = d_instance_bucket_ids;
    int* const bucket_ids = d_instance_bucket_ids + data_size;
    const int bucket_blocks = blocks_for(bucket_num, kBucketThreads);
    if (bucket_blocks > 0) {
        GPU_LAUNCH(kernel_mcl_calc_bucket_half_size, bucket_blocks, kBucketThreads, stream, starts, ends,
                   half_sizes, bucket_num);
    }
    for (;;) {
        inclusive_scan_int32(half_sizes, bucket_num, stream);
        if (bucket_blocks > 0) {
            GPU_LAUNCH(kernel_mcl_get_bucket_tids, bucket_blocks, kBucketThreads, stream, half_sizes,
                       bucket_num, bucket_tids, bucket_ids);
        }
        int total_instances = 0;
        if (bucket_num > 0) {
            cuda_check(cudaMemcpyAsync(&total_instances, half_sizes + bucket_num - 1, sizeof(int),
                                       cudaMemcpyDeviceToHost, stream),
                       "cudaMemcpyAsync(&total_instances, half_sizes + bucket_num-1, sizeof(int), "
                       "cudaMemcpyDeviceToHost, stream)",
                       __FILE__, check_line);
            sync_checked(stream);
        }
        if (total_instances == 0) {
            break;
        }
        GPU_LAUNCH(halve_kernel, blocks_for(total_instances, kInstanceThreads), kInstanceThreads, stream,
                   data, starts, ends, bucket_ids, bucket_tids, total_instances, t_zero, one, p, a, specialA_,
                   mode_, rp);
        GPU_LAUNCH(kernel_mcl_update_ends2, bucket_blocks, kBucketThreads, stream, starts, half_sizes, ends,
                   bucket_num);
    }
    const int copy_blocks = blocks_for(bucket_num, kGatherThreads / kLimbsPerPoint);
    if (copy_blocks > 0) {
        GPU_LAUNCH(copy_kernel, copy_blocks, kGatherThreads, stream, data, starts, ends, buckets, t_zero,
                   bucket_num);
    }
}

template <class Points, class Reverse>
void reverse(Reverse reverse_kernel, Points in, Points out, int n, int offset, CudaStream stream) {
    const int blocks = blocks_for(n, kGatherThreads / kLimbsPerPoint);
    if (blocks > 0) {
        GPU_LAUNCH(reverse_kernel, blocks, kGatherThreads, stream, in, out, n, offset);
    }
}

// In place on out, len >= 2 entries: each pass adds the upper half onto the lower, (len + 1) / 2 threads of
// `threads` a block, until one entry holds the sum.
template <class Points, class A, class Sum>
void halve_in_place(Sum sum_kernel, int threads, Points out, int len, Fp_model one, Fp_model p, A a,
                    int specialA_, int mode_, uint64_t rp, CudaStream stream) {
    int h;
    do {
        h = (len + 1) / 2;
        GPU_LAUNCH(sum_kernel, blocks_for(h, threads), threads, stream, out, out, h, len, one, p, a,
                   specialA_, mode_, rp);
        len = h;
    } while (h != 1);
}

// First step from data into out, halving len = n / 2 entries and leaving out data[n - 1]; then in place on
// out until one entry holds the sum.
template <class Points, class A, class Sum>
void reduce_sum2(Sum sum_kernel, Points data, Points out, uint32_t n, Fp_model one, Fp_model p, A a,
                 int specialA_, int mode_, uint64_t rp, CudaStream stream) {
    int len = int(n / 2);
    if (len == 0) {
        return;
    }
    GPU_LAUNCH(sum_kernel, blocks_for(len, kInstanceThreads), kInstanceThreads, stream, data, out, len,
               int(n) - 1, one, p, a, specialA_, mode_, rp);
    if (n <= 3) {
        return;
    }
    halve_in_place(sum_kernel, kInstanceThreads, out, len, one, p, a, specialA_, mode_, rp, stream);
}

}  // namespace

void mcl_bn128_g1_reduce_sum(mcl_bn128_g1 values, Fp_model scalars, const size_t* index_it,
                             mcl_bn128_g1 partial, uint32_t* counters, char* flags, uint32_t ranges_size,
                             uint32_t* firsts, uint32_t* seconds, mcl_bn128_g1 t_zero, Fp_model field_zero,
                             Fp_model field_one, char* density, cgbn_mem_t<256>* bn_exponents,
                             cgbn_mem_t<256>* field_modulus, uint64_t field_inv, Fp_model one, Fp_model p,
                             Fp_model a, int specialA_, int mode_, uint64_t rp, int max_reduce_depth,
                             CudaStream stream) {
    sparse_reduce_sum<mcl_bn128_g1, Fp_model>(
        kernel_mcl_bn128_g1_reduce_sum_one_range5_new, kernel_mcl_bn128_g1_reduce_sum_one_range7_new,
        kernel_mcl_bn128_g1_reduce_sum_one_range6_new, values, scalars, index_it, partial, counters, flags,
        ranges_size, firsts, seconds, t_zero, field_zero, field_one, density, bn_exponents, field_modulus,
        field_inv, one, p, a, specialA_, mode_, rp, max_reduce_depth, stream);
}

void mcl_bn128_g2_reduce_sum_new(mcl_bn128_g2 values, Fp_model scalars, const size_t* index_it,
                                 mcl_bn128_g2 partial, uint32_t* counters, char* flags, uint32_t ranges_size,
                                 uint32_t* firsts, uint32_t* seconds, mcl_bn128_g2 t_zero,
                                 Fp_model field_zero, Fp_model field_one, char* density,
                                 cgbn_mem_t<256>* bn_exponents, cgbn_mem_t<256>* field_modulus,
                                 uint64_t field_inv, Fp_model one, Fp_model p, Fp_model2 a, int specialA_,
                                 int mode_, uint64_t rp, int max_reduce_depth, int, CudaStream stream) {
    sparse_reduce_sum<mcl_bn128_g2, Fp_model2>(
        kernel_mcl_bn128_g2_reduce_sum_one_range5, kernel_mcl_bn128_g2_reduce_sum_one_range7,
        kernel_mcl_bn128_g2_reduce_sum_one_range6, values, scalars, index_it, partial, counters, flags,
        ranges_size, firsts, seconds, t_zero, field_zero, field_one, density, bn_exponents, field_modulus,
        field_inv, one, p, a, specialA_, mode_, rp, max_reduce_depth, stream);
}

void lt_reduce_sum(mcl_bn128_g1 values, Fp_model scalars, mcl_bn128_g1 partial, char* flags,
                   mcl_bn128_g1 t_zero, Fp_model field_zero, Fp_model field_one, char* density,
                   cgbn_mem_t<256>* bn_exponents, cgbn_mem_t<256>* field_modulus, uint64_t field_inv,
                   Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp, int length,
                   CudaStream stream) {
    const int blocks = blocks_for(length, kDenseThreads);
    if (blocks <= 0) {
        return;
    }
    GPU_LAUNCH(kernel_lt_reduce_sum_pre, blocks, kDenseThreads, stream, scalars, field_zero, field_one,
               field_modulus, field_inv, length, flags, density, bn_exponents);
    int n = (length + 1) / 2;
    GPU_LAUNCH(kernel_lt_reduce_sum_pre2, blocks, kDenseThreads, stream, values, scalars, partial, n, length,
               flags, t_zero, one, p, a, specialA_, mode_, rp);
    if (length > 2) {
        halve_in_place(kernel_mcl_reduce_sum_new, kDenseThreads, partial, n, one, p, a, specialA_, mode_, rp,
                       stream);
    }
}

void mcl_bucket_counter(bool with_density, const char* density, const cgbn_mem_t<256>* bn_exponents, int c,
                        int k, int data_length, int, int* bucket_counters, CudaStream stream) {
    const int blocks = blocks_for(data_length, kDigitThreads);
    if (blocks <= 0) {
        return;
    }
    if (with_density) {
        void (*const counter)(const char*, const cgbn_mem_t<256>*, int, int, int, int*) =
            kernel_mcl_bucket_counter;
        GPU_LAUNCH(counter, blocks, kDigitThreads, stream, density, bn_exponents, c, k, data_length,
                   bucket_counters);
    } else {
        void (*const counter)(const cgbn_mem_t<256>*, int, int, int, int*) = kernel_mcl_bucket_counter;
        GPU_LAUNCH(counter, blocks, kDigitThreads, stream, bn_exponents, c, k, data_length, bucket_counters);
    }
}

void mcl_prefix_sum(const int* in, int* out, int n, CudaStream stream) {
    exclusive_scan_int32(in, out, n, stream);
}

void mcl_split_to_bucket(mcl_bn128_g1 data, mcl_bn128_g1 out, bool, const char*,
                         const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length, int* starts,
                         int* indexs, int* tmp, CudaStream stream) {
    split_to_bucket(kernel_mcl_split_to_bucket, data, out, bn_exponents, c, k, data_length, starts, indexs,
                    tmp, stream);
}

void mcl_split_to_bucket_g2(mcl_bn128_g2 data, mcl_bn128_g2 out, bool, const char*,
                            const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length, int* starts,
                            int* indexs, int* tmp, CudaStream stream) {
    split_to_bucket(kernel_mcl_split_to_bucket_g2, data, out, bn_exponents, c, k, data_length, starts, indexs,
                    tmp, stream);
}

void mcl_bucket_reduce_sum(mcl_bn128_g1 data, int* starts, int* ends, int* ids, int* d_instance_bucket_ids,
                           mcl_bn128_g1 buckets, int bucket_num, int data_size, mcl_bn128_g1 t_zero,
                           Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp,
                           CudaStream stream) {
    bucket_reduce_sum(kernel_mcl_bucket_reduce_g1_new, kernel_mcl_copy, 552, data, starts, ends, ids,
                      d_instance_bucket_ids, buckets, bucket_num, data_size, t_zero, one, p, a, specialA_,
                      mode_, rp, stream);
}

void mcl_bucket_reduce_sum_g2(mcl_bn128_g2 data, int* starts, int* ends, int* ids, int* d_instance_bucket_ids,
                              mcl_bn128_g2 buckets, int bucket_num, int data_size, mcl_bn128_g2 t_zero,
                              Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp,
                              CudaStream stream) {
    bucket_reduce_sum(kernel_mcl_bucket_reduce_g2_new, kernel_mcl_copy_g2, 1128, data, starts, ends, ids,
                      d_instance_bucket_ids, buckets, bucket_num, data_size, t_zero, one, p, a, specialA_,
                      mode_, rp, stream);
}

void mcl_reverse(mcl_bn128_g1 in, mcl_bn128_g1 out, int n, int offset, CudaStream stream) {
    reverse(kernel_mcl_reverse, in, out, n, offset, stream);
}

void mcl_reverse_g2(mcl_bn128_g2 in, mcl_bn128_g2 out, int n, int offset, CudaStream stream) {
    reverse(kernel_mcl_reverse_g2, in, out, n, offset, stream);
}

void mcl_bn128_g1_reduce_sum2(mcl_bn128_g1 data, mcl_bn128_g1 out, uint32_t n, Fp_model one, Fp_model p,
                              Fp_model a, int specialA_, int mode_, uint64_t rp, CudaStream stream) {
    reduce_sum2(kernel_mcl_reduce_sum_new, data, out, n, one, p, a, specialA_, mode_, rp, stream);
}

void mcl_bn128_g2_reduce_sum2(mcl_bn128_g2 data, mcl_bn128_g2 out, uint32_t n, Fp_model one, Fp_model p,
                              Fp_model2 a, int specialA_, int mode_, uint64_t rp, CudaStream stream) {
    reduce_sum2(kernel_mcl_reduce_sum_g2_new, data, out, n, one, p, a, specialA_, mode_, rp, stream);
}

}  // namespace gpu
