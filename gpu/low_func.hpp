#pragma once

// The kernels of the GPU bucket multi-scalar multiplication over G1 and G2, and their host launchers:
// - the pre-passes that keep scalars 0 and 1 out of the bucket method (sparse G1 and G2 queries split into
//   CPU ranges, and the dense G1 query): a scalar 1 adds its point into partial[0], any other non-zero
//   scalar gets its canonical exponent and a density byte;
// - one window of the bucket method: counting window digits, placing the points into bucket order, and
//   reducing every bucket to one point by passes of pairwise additions;
// - the combination of the buckets into the window value: the bucket copy, the reversal and the strided
//   fold (the point prefix sum between them is in low_prefix_sum_func.hpp and low_prefix_sum2_func.hpp).
//
// Common contract. Every array argument is device memory; point records are passed by value and their
// counts are not read (the explicit counts rule). Launchers queue their kernels on `stream` and return
// without waiting unless they say otherwise; every launch is checked (gpu::launch_checked: a refused launch
// ends the process), and a launch whose grid would have zero blocks is not made. Curve arguments go to every
// point addition unchanged: one, p and a hold, at element 0, the base field's Montgomery one, its modulus and
// the curve coefficient a (a gpu::Fp_model2 for G2); specialA_ selects the doubling shortcut; mode_ is not
// read; rp = -p^-1 mod 2^64. A zero point is any point with z = 0; sums start from the zero point and are the
// group sums (Jacobian forms differ from those of a CPU computation). Launchers of one stream may not run
// concurrently on the same arrays.

#include <cstddef>
#include <cstdint>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// ---- pre-passes for scalars 0 and 1 ----

// Sparse G1 query: position pos of range r (firsts[r] <= pos < seconds[r], r < ranges_size) pairs
// values[pos] with scalars[index_it[pos]] (Montgomery form, index below 2^31). Afterwards partial[0] is the
// sum of the points whose scalar equals field_one[0] (the zero point when there is none or every range is
// empty); flags[k] = 1 for every scalar index k whose scalar is one; density[pos] = 1 and bn_exponents[pos]
// = the canonical scalar (Montgomery product with 1 by field_modulus, field_inv) for every other scalar
// that differs from field_zero[0]. Nothing else is written into flags, density and bn_exponents, which the
// caller zeroes first.
// max_reduce_depth must be the length of the longest range. counters must hold ranges_size words when
// max_reduce_depth > 0: it records which ranges held a position when the pass started, because the pass
// overwrites seconds (afterwards seconds[r] - firsts[r] is 0 or 1). partial is indexed like the positions;
// its other entries hold intermediate sums afterwards. Ranges must not overlap.
void mcl_bn128_g1_reduce_sum(mcl_bn128_g1 values, Fp_model scalars, const size_t* index_it,
                             mcl_bn128_g1 partial, uint32_t* counters, char* flags, uint32_t ranges_size,
                             uint32_t* firsts, uint32_t* seconds, mcl_bn128_g1 t_zero, Fp_model field_zero,
                             Fp_model field_one, char* density, cgbn_mem_t<256>* bn_exponents,
                             cgbn_mem_t<256>* field_modulus, uint64_t field_inv, Fp_model one, Fp_model p,
                             Fp_model a, int specialA_, int mode_, uint64_t rp, int max_reduce_depth,
                             CudaStream stream);

// The same for a sparse G2 query; values_size is not read.
void mcl_bn128_g2_reduce_sum_new(mcl_bn128_g2 values, Fp_model scalars, const size_t* index_it,
                                 mcl_bn128_g2 partial, uint32_t* counters, char* flags, uint32_t ranges_size,
                                 uint32_t* firsts, uint32_t* seconds, mcl_bn128_g2 t_zero,
                                 Fp_model field_zero, Fp_model field_one, char* density,
                                 cgbn_mem_t<256>* bn_exponents, cgbn_mem_t<256>* field_modulus,
                                 uint64_t field_inv, Fp_model one, Fp_model p, Fp_model2 a, int specialA_,
                                 int mode_, uint64_t rp, int max_reduce_depth, int values_size,
                                 CudaStream stream);

// Dense G1 query of length >= 1 positions, position i using scalars[i]: partial[0] = the sum of the points
// whose scalar is one (t_zero[0] or another zero point when there is none); flags, density and
// bn_exponents as above, indexed by position. partial holds at least (length + 1) / 2 points.
void lt_reduce_sum(mcl_bn128_g1 values, Fp_model scalars, mcl_bn128_g1 partial, char* flags,
                   mcl_bn128_g1 t_zero, Fp_model field_zero, Fp_model field_one, char* density,
                   cgbn_mem_t<256>* bn_exponents, cgbn_mem_t<256>* field_modulus, uint64_t field_inv,
                   Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp, int length,
                   CudaStream stream);

// ---- one window of the bucket method ----

// The twin of gpu::bucket_counter (cgbn_multi_exp.hpp), same contract.
void mcl_bucket_counter(bool with_density, const char* density, const cgbn_mem_t<256>* bn_exponents, int c,
                        int k, int data_length, int bucket_nums, int* bucket_counters, CudaStream stream);

// out[j] = in[0] + ... + in[j - 1], out[0] = 0, for j < n, by the toolkit's scan; waits for the stream.
// Throws what gpu::exclusive_scan_int32 throws.
void mcl_prefix_sum(const int* in, int* out, int n, CudaStream stream);

// Places the data_length points of data into bucket order in out: the points whose window digit (bits
// k·c .. k·c + c - 1 of bn_exponents) is b, 1 <= b < 2^c, occupy out[starts[b] .. indexs[b] - 1] in
// ascending input index; indexs[b] (preset by the caller to a copy of starts) grows by the number of those
// points. Positions from the number of points with a nonzero digit on keep their contents. tmp holds
// 2·data_length integers of scratch (bucket ids, then point indices). starts must be the exclusive prefix
// sums of the digit counts of the same exponents. with_density and density are not read. Waits for the
// stream (the toolkit sort); throws what gpu::stable_sort_pairs_int32 throws.
void mcl_split_to_bucket(mcl_bn128_g1 data, mcl_bn128_g1 out, bool with_density, const char* density,
                         const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length, int* starts,
                         int* indexs, int* tmp, CudaStream stream);
void mcl_split_to_bucket_g2(mcl_bn128_g2 data, mcl_bn128_g2 out, bool with_density, const char* density,
                            const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length, int* starts,
                            int* indexs, int* tmp, CudaStream stream);

// Reduces every bucket b < bucket_num of data (positions starts[b] .. ends[b] - 1) to one point at
// data[starts[b]], in place, by passes of pairwise additions, then writes bucket b's point, or t_zero[0]
// for an empty bucket, to buckets[b]. ids holds bucket_num integers and
// d_instance_bucket_ids 2·data_size, data_size being at least the number of points in the buckets. On
// return starts is unchanged and ends[b] <= starts[b] + 1. Waits for the stream once per pass; a failing
// read of the pass's instance count or wait ends the process (gpu::cuda_check); the toolkit scan throws as
// gpu::inclusive_scan_int32.
void mcl_bucket_reduce_sum(mcl_bn128_g1 data, int* starts, int* ends, int* ids, int* d_instance_bucket_ids,
                           mcl_bn128_g1 buckets, int bucket_num, int data_size, mcl_bn128_g1 t_zero,
                           Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp,
                           CudaStream stream);
void mcl_bucket_reduce_sum_g2(mcl_bn128_g2 data, int* starts, int* ends, int* ids, int* d_instance_bucket_ids,
                              mcl_bn128_g2 buckets, int bucket_num, int data_size, mcl_bn128_g2 t_zero,
                              Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp,
                              CudaStream stream);

// ---- combination of one window ----

// out[n - 1 - i] = in[i · offset] for 0 <= i < n; in and out must not overlap.
void mcl_reverse(mcl_bn128_g1 in, mcl_bn128_g1 out, int n, int offset, CudaStream stream);
void mcl_reverse_g2(mcl_bn128_g2 in, mcl_bn128_g2 out, int n, int offset, CudaStream stream);

// out[0] = data[0] + ... + data[n - 2] (the last entry is left out) for n >= 2; out holds n / 2 points and
// entries 1 .. n / 2 - 1 receive partial sums; data is not changed. n < 2 writes nothing.
void mcl_bn128_g1_reduce_sum2(mcl_bn128_g1 data, mcl_bn128_g1 out, uint32_t n, Fp_model one, Fp_model p,
                              Fp_model a, int specialA_, int mode_, uint64_t rp, CudaStream stream);
void mcl_bn128_g2_reduce_sum2(mcl_bn128_g2 data, mcl_bn128_g2 out, uint32_t n, Fp_model one, Fp_model p,
                              Fp_model2 a, int specialA_, int mode_, uint64_t rp, CudaStream stream);

#if defined(__CUDACC__) || !defined(PELM_GPU_CUDA)

// ---- kernels (launched by the launchers above; tests of the host build launch them directly) ----

// Grid (x blocks, ranges_size rows) of 64 threads: row r classifies the scalars of the positions of range r
// in a grid-stride loop; thread 0 of block 0 of the row sets counters[r] to 1 when the range holds a
// position, else 0.
__global__ void kernel_mcl_bn128_g1_reduce_sum_pre_new(
    Fp_model scalars, const size_t* index_it, uint32_t* counters, char* flags, uint32_t ranges_size,
    const uint32_t* firsts, const uint32_t* seconds, Fp_model field_zero, Fp_model field_one, char* density,
    cgbn_mem_t<256>* bn_exponents, const cgbn_mem_t<256>* field_modulus, uint64_t field_inv);

// Row r = blockIdx.y + range_offset, len = seconds[r] - firsts[r], h = (len + 1) / 2, thread i < h:
// partial[firsts[r] + i] = F(firsts[r] + i) + F(firsts[r] + i + h) (the second only below seconds[r]),
// F(pos) being values[pos] when flags[index_it[pos]] is set and t_zero[0] otherwise.
__global__ void kernel_mcl_bn128_g1_reduce_sum_one_range5_new(
    mcl_bn128_g1 values, Fp_model scalars, const size_t* index_it, mcl_bn128_g1 partial, uint32_t ranges_size,
    uint32_t range_offset, const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    mcl_bn128_g1 t_zero, Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp);
__global__ void kernel_mcl_bn128_g2_reduce_sum_one_range5(
    mcl_bn128_g2 values, Fp_model scalars, const size_t* index_it, mcl_bn128_g2 partial, uint32_t ranges_size,
    uint32_t range_offset, const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    mcl_bn128_g2 t_zero, Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp);

// Ranges of len >= 2 only: partial[firsts[r] + i] += partial[firsts[r] + i + h] for i < h where the second
// position is below seconds[r]. values, scalars, flags and t_zero are not read.
__global__ void kernel_mcl_bn128_g1_reduce_sum_one_range7_new(
    mcl_bn128_g1 values, Fp_model scalars, const size_t* index_it, mcl_bn128_g1 partial, uint32_t ranges_size,
    uint32_t range_offset, const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    mcl_bn128_g1 t_zero, Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp);
__global__ void kernel_mcl_bn128_g2_reduce_sum_one_range7(
    mcl_bn128_g2 values, Fp_model scalars, const size_t* index_it, mcl_bn128_g2 partial, uint32_t ranges_size,
    uint32_t range_offset, const uint32_t* firsts, const uint32_t* seconds, const char* flags,
    mcl_bn128_g2 t_zero, Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_, uint64_t rp);

// One thread per range r < ranges_size: seconds[r] = firsts[r] + (len + 1) / 2 when len >= 2, else firsts[r].
__global__ void kernel_mcl_update_seconds(const uint32_t* firsts, uint32_t* seconds, uint32_t ranges_size);

// One thread: partial[0] = the sum, in range order, of partial[firsts[r]] over the ranges r < ranges_size
// with counters[r] != 0 (an all-zero point when there is none).
__global__ void kernel_mcl_bn128_g1_reduce_sum_one_range6_new(mcl_bn128_g1 partial, uint32_t ranges_size,
                                                              const uint32_t* firsts,
                                                              const uint32_t* counters, Fp_model one,
                                                              Fp_model p, Fp_model a, int specialA_,
                                                              int mode_, uint64_t rp);
__global__ void kernel_mcl_bn128_g2_reduce_sum_one_range6(mcl_bn128_g2 partial, uint32_t ranges_size,
                                                          const uint32_t* firsts, const uint32_t* counters,
                                                          Fp_model one, Fp_model p, Fp_model2 a,
                                                          int specialA_, int mode_, uint64_t rp);

// Not launched by the pre-pass. Row r = blockIdx.y < ranges_size, T threads per row, thread i: the sum,
// from t_zero[0], of the flagged points at positions firsts[r] + i, + T, + 2T, ... below seconds[r], written
// to partial[r·T + i].
__global__ void kernel_mcl_bn128_g2_reduce_sum_new(mcl_bn128_g2 values, Fp_model scalars,
                                                   const size_t* index_it, mcl_bn128_g2 partial,
                                                   uint32_t ranges_size, const uint32_t* firsts,
                                                   const uint32_t* seconds, const char* flags,
                                                   mcl_bn128_g2 t_zero, Fp_model one, Fp_model p, Fp_model2 a,
                                                   int specialA_, int mode_, uint64_t rp);

// Not launched by the pre-pass. Thread i < m: partial[i] += partial[i + m] + partial[i + 2m] + ... over the
// positions below count.
__global__ void kernel_mcl_bn128_g2_reduce_sum_after_new(mcl_bn128_g2 partial, int m, int count, Fp_model one,
                                                         Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                                         uint64_t rp);

// Grid-stride over the positions pos < length of the dense query: the classification of scalars[pos].
__global__ void kernel_lt_reduce_sum_pre(Fp_model scalars, Fp_model field_zero, Fp_model field_one,
                                         const cgbn_mem_t<256>* field_modulus, uint64_t field_inv, int length,
                                         char* flags, char* density, cgbn_mem_t<256>* bn_exponents);

// Thread i < n: partial[i] = F(i) + F(i + n) (the second only below length), F(j) being values[j] when
// flags[j] is set and t_zero[0] otherwise.
__global__ void kernel_lt_reduce_sum_pre2(mcl_bn128_g1 values, Fp_model scalars, mcl_bn128_g1 partial, int n,
                                          int length, const char* flags, mcl_bn128_g1 t_zero, Fp_model one,
                                          Fp_model p, Fp_model a, int specialA_, int mode_, uint64_t rp);

// The counting kernels of mcl_bucket_counter (as gpu::kernel_bucket_counter).
__global__ void kernel_mcl_bucket_counter(const cgbn_mem_t<256>* bn_exponents, int c, int k, int data_length,
                                          int* bucket_counters);
__global__ void kernel_mcl_bucket_counter(const char* density, const cgbn_mem_t<256>* bn_exponents, int c,
                                          int k, int data_length, int* bucket_counters);

// Grid-stride over the exponents i < data_length: bucket_ids[i] = the digit d, or bucket_num + 1 for d = 0;
// value_ids[i] = i; an atomic add of 1 to indexs[d] for d != 0. A digit at or above bucket_num (impossible
// for bucket_num = 2^c) prints "error bucket_id\n" and is treated as digit 0.
__global__ void kernel_mcl_get_bid_and_counter(const cgbn_mem_t<256>* bn_exponents, int c, int k,
                                               int data_length, int bucket_num, int* indexs, int* bucket_ids,
                                               int* value_ids);

// Four threads per sorted position j < data_length, one 64-bit limb of every coordinate each: when
// 1 <= bucket_ids[j] < bucket_num, out[j] = data[value_ids[j]]. starts is not read.
__global__ void kernel_mcl_split_to_bucket(mcl_bn128_g1 data, mcl_bn128_g1 out, int data_length,
                                           int bucket_num, const int* starts, const int* value_ids,
                                           const int* bucket_ids);
__global__ void kernel_mcl_split_to_bucket_g2(mcl_bn128_g2 data, mcl_bn128_g2 out, int data_length,
                                              int bucket_num, const int* starts, const int* value_ids,
                                              const int* bucket_ids);

// Bucket b < bucket_num: half_sizes[b] = (size + 1) / 2 for size = ends[b] - starts[b] >= 2, else 0.
__global__ void kernel_mcl_calc_bucket_half_size(const int* starts, const int* ends, int* half_sizes,
                                                 int bucket_num);

// Bucket b < bucket_num, half_sizes holding inclusive prefix sums: for first = half_sizes[b - 1] (0 for
// b = 0) <= j < half_sizes[b]: bucket_tids[j] = j - first, bucket_ids[j] = b.
__global__ void kernel_mcl_get_bucket_tids(const int* half_sizes, int bucket_num, int* bucket_tids,
                                           int* bucket_ids);

// Instance i < count of bucket b = bucket_ids[i], rank t = bucket_tids[i], s = starts[b],
// size = ends[b] - s >= 2, h = (size + 1) / 2: data[s + t] += data[s + t + h] when t + h < size.
__global__ void kernel_mcl_bucket_reduce_g1_new(mcl_bn128_g1 data, const int* starts, const int* ends,
                                                const int* bucket_ids, const int* bucket_tids, int count,
                                                mcl_bn128_g1 t_zero, Fp_model one, Fp_model p, Fp_model a,
                                                int specialA_, int mode_, uint64_t rp);
__global__ void kernel_mcl_bucket_reduce_g2_new(mcl_bn128_g2 data, const int* starts, const int* ends,
                                                const int* bucket_ids, const int* bucket_tids, int count,
                                                mcl_bn128_g2 t_zero, Fp_model one, Fp_model p, Fp_model2 a,
                                                int specialA_, int mode_, uint64_t rp);

// Bucket b < bucket_num of size = ends[b] - starts[b]: for size > 1, ends[b] = starts[b] + h with
// h = (size + 1) / 2 and half_sizes[b] = 0 when size = 2, else (h + 1) / 2; for size <= 1, half_sizes[b] = 0.
__global__ void kernel_mcl_update_ends2(const int* starts, int* half_sizes, int* ends, int bucket_num);

// Four threads per bucket i < bucket_num, one limb each: buckets[i] = t_zero[0] when ends[i] = starts[i],
// else data[starts[i]].
__global__ void kernel_mcl_copy(mcl_bn128_g1 data, const int* starts, const int* ends, mcl_bn128_g1 buckets,
                                mcl_bn128_g1 t_zero, int bucket_num);
__global__ void kernel_mcl_copy_g2(mcl_bn128_g2 data, const int* starts, const int* ends,
                                   mcl_bn128_g2 buckets, mcl_bn128_g2 zero, int bucket_num);

// Four threads per point i < n, one limb each: out[n - 1 - i] = in[i · offset].
__global__ void kernel_mcl_reverse(mcl_bn128_g1 in, mcl_bn128_g1 out, int n, int offset);
__global__ void kernel_mcl_reverse_g2(mcl_bn128_g2 in, mcl_bn128_g2 out, int n, int offset);

// Thread i < half: out[i] = data[i] + data[i + half] + data[i + 2·half] + ... over the indices below length.
// data and out may be the same array (each thread writes i < half and reads only i and indices >= half).
__global__ void kernel_mcl_reduce_sum_new(mcl_bn128_g1 data, mcl_bn128_g1 out, int half, int length,
                                          Fp_model one, Fp_model p, Fp_model a, int specialA_, int mode_,
                                          uint64_t rp);
__global__ void kernel_mcl_reduce_sum_g2_new(mcl_bn128_g2 data, mcl_bn128_g2 out, int half, int length,
                                             Fp_model one, Fp_model p, Fp_model2 a, int specialA_, int mode_,
                                             uint64_t rp);

#endif

}  // namespace gpu
