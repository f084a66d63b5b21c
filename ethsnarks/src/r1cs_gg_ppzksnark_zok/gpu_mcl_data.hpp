#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_MCL_DATA_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_MCL_DATA_HPP_

// The device buffers, host staging arrays, constants and stream of one GPU multi-exponentiation over G1 or
// G2, and the moves of single points between host and device.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"
#include "gpu/low_func.hpp"
#include "gpu/low_prefix_sum2_func.hpp"
#include "gpu/low_prefix_sum_func.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "mcl/ec.hpp"
#include "mcl/fp.hpp"

namespace libff {

/// What the GPU multi-exponentiation needs to know of a group: its device point record, the coordinate
/// arrays of a record in the order of the host point's 32-byte coordinates, mcl's curve statics and the
/// group's forms of the window launchers. Specialised for mcl_bn128_G1 and mcl_bn128_G2.
template <typename T>
struct gpu_mcl_group;

template <>
struct gpu_mcl_group<mcl_bn128_G1> {
    typedef gpu::mcl_bn128_g1 device_type;
    typedef gpu::Fp_model coeff_type;
    typedef mcl::bn::G1 curve_type;
    static constexpr int coordinates = 3;

    /// The number of points a record holds.
    static int count(const device_type& points) { return points.x._count; }
    static std::array<gpu::Fp_model*, 3> arrays(gpu::mcl_bn128_g1& points) {
        return {&points.x, &points.y, &points.z};
    }
    /// Queues the copy of mcl's curve coefficient a into element 0 of `a`.
    static void put_coeff(gpu::Fp_model& a, CudaStream stream) {
        gpu::copy_cpu_to_gpu(a.mont_repr_data, &curve_type::a_, 32, stream);
    }

    static void split(const device_type& data, const device_type& out, const char* density,
                      const cgbn_mem_t<256>* exponents, int c, int k, int n, int* starts, int* ends, int* tmp,
                      bool with_density, CudaStream stream) {
        gpu::mcl_split_to_bucket(data, out, with_density, density, exponents, c, k, n, starts, ends, tmp,
                                 stream);
    }
    static void reduce(const device_type& data, int* starts, int* ends, int* ids, int* instance_bucket_ids,
                       const device_type& buckets, int bucket_num, int n, const device_type& t_zero,
                       const gpu::Fp_model& one, const gpu::Fp_model& p, const coeff_type& a,
                       CudaStream stream) {
        gpu::mcl_bucket_reduce_sum(data, starts, ends, ids, instance_bucket_ids, buckets, bucket_num, n,
                                   t_zero, one, p, a, curve_type::specialA_, curve_type::mode_,
                                   mcl::bn::Fp::params().rp, stream);
    }
    static void reverse(const device_type& in, const device_type& out, int n, CudaStream stream) {
        gpu::mcl_reverse(in, out, n, 1, stream);
    }
    static void prefix_sum(const device_type& data, const device_type& block_sums,
                           const device_type& block_sums2, int n, const gpu::Fp_model& one,
                           const gpu::Fp_model& p, const coeff_type& a, CudaStream stream) {
        gpu::mcl_prefix_sum(data, block_sums, block_sums2, n, one, p, a, curve_type::specialA_,
                            curve_type::mode_, mcl::bn::Fp::params().rp, stream);
    }
    static void fold(const device_type& data, const device_type& out, uint32_t n, const gpu::Fp_model& one,
                     const gpu::Fp_model& p, const coeff_type& a, CudaStream stream) {
        gpu::mcl_bn128_g1_reduce_sum2(data, out, n, one, p, a, curve_type::specialA_, curve_type::mode_,
                                      mcl::bn::Fp::params().rp, stream);
    }
};

template <>
struct gpu_mcl_group<mcl_bn128_G2> {
    typedef gpu::mcl_bn128_g2 device_type;
    typedef gpu::Fp_model2 coeff_type;
    typedef mcl::bn::G2 curve_type;
    static constexpr int coordinates = 6;

    static int count(const device_type& points) { return points.x.c0._count; }
    static std::array<gpu::Fp_model*, 6> arrays(gpu::mcl_bn128_g2& points) {
        return {&points.x.c0, &points.x.c1, &points.y.c0, &points.y.c1, &points.z.c0, &points.z.c1};
    }
    /// Queues the copies of mcl's curve coefficient a, c0 then c1, into element 0 of `a`.
    static void put_coeff(gpu::Fp_model2& a, CudaStream stream) {
        gpu::copy_cpu_to_gpu(a.c0.mont_repr_data, &curve_type::a_.c0, 32, stream);
        gpu::copy_cpu_to_gpu(a.c1.mont_repr_data, &curve_type::a_.c1, 32, stream);
    }

    static void split(const device_type& data, const device_type& out, const char* density,
                      const cgbn_mem_t<256>* exponents, int c, int k, int n, int* starts, int* ends, int* tmp,
                      bool with_density, CudaStream stream) {
        gpu::mcl_split_to_bucket_g2(data, out, with_density, density, exponents, c, k, n, starts, ends, tmp,
                                    stream);
    }
    static void reduce(const device_type& data, int* starts, int* ends, int* ids, int* instance_bucket_ids,
                       const device_type& buckets, int bucket_num, int n, const device_type& t_zero,
                       const gpu::Fp_model& one, const gpu::Fp_model& p, const coeff_type& a,
                       CudaStream stream) {
        gpu::mcl_bucket_reduce_sum_g2(data, starts, ends, ids, instance_bucket_ids, buckets, bucket_num, n,
                                      t_zero, one, p, a, curve_type::specialA_, curve_type::mode_,
                                      mcl::bn::Fp::params().rp, stream);
    }
    static void reverse(const device_type& in, const device_type& out, int n, CudaStream stream) {
        gpu::mcl_reverse_g2(in, out, n, 1, stream);
    }
    static void prefix_sum(const device_type& data, const device_type& block_sums,
                           const device_type& block_sums2, int n, const gpu::Fp_model& one,
                           const gpu::Fp_model& p, const coeff_type& a, CudaStream stream) {
        gpu::mcl_prefix_sum_g2(data, block_sums, block_sums2, n, one, p, a, curve_type::specialA_,
                               curve_type::mode_, mcl::bn::Fp::params().rp, stream);
    }
    static void fold(const device_type& data, const device_type& out, uint32_t n, const gpu::Fp_model& one,
                     const gpu::Fp_model& p, const coeff_type& a, CudaStream stream) {
        gpu::mcl_bn128_g2_reduce_sum2(data, out, n, one, p, a, curve_type::specialA_, curve_type::mode_,
                                      mcl::bn::Fp::params().rp, stream);
    }
};

/// Queues the host-to-device copies of `point`'s coordinates (32 bytes each, no conversion) into element
/// `index` of `record` on `stream` and returns without waiting; the record must hold that element. The
/// runtime takes ordinary host memory before the call returns, so `point` may go away afterwards.
template <typename T>
void copy_t(const T& point, typename gpu_mcl_group<T>::device_type& record, int index, CudaStream stream) {
    static_assert(sizeof(T) == 32 * gpu_mcl_group<T>::coordinates, "a point is its 32-byte coordinates");
    int k = 0;
    for (gpu::Fp_model* array : gpu_mcl_group<T>::arrays(record)) {
        gpu::copy_cpu_to_gpu(array->mont_repr_data + index, reinterpret_cast<const char*>(&point) + 32 * k,
                             32, stream);
        ++k;
    }
}

/// Element `index` of `record` into `point`, coordinate by coordinate: each a 32-byte device-to-host copy
/// on `stream` followed by a (checked) wait for the stream, so everything queued before has finished on
/// return.
template <typename T>
void copy_back(T& point, typename gpu_mcl_group<T>::device_type& record, int index, CudaStream stream) {
    int k = 0;
    for (gpu::Fp_model* array : gpu_mcl_group<T>::arrays(record)) {
        cgbn_mem_t<256> coordinate;
        gpu::copy_gpu_to_cpu(&coordinate, array->mont_repr_data + index, 32, stream);
        gpu::sync_checked(stream);
        std::memcpy(reinterpret_cast<char*>(&point) + 32 * k, &coordinate, 32);
        ++k;
    }
}

/// The buffers of one multi-exponentiation of one query (G1: T = mcl_bn128_G1 with gpu::mcl_bn128_g1; G2:
/// T = mcl_bn128_G2 with gpu::mcl_bn128_g2). The constructor creates the stream and one-element constants
/// and fills nothing; the preparation of the query sizes and fills the rest (sizes in elements, raw
/// buffers in bytes). Arrays only grow. Owns all storage: the destructor frees every array and buffer
/// and destroys the stream. Not copyable; one thread uses it.
/// Failure: a device without the memory for the stream or the constants throws gpu::gpu_alloc_error from
/// the constructor, which first releases what it had made; a sizing that is refused the memory throws it
/// too and leaves the record it was growing empty, so the destructor and the next sizing stay sound. Any
/// other failure of the stream creation ends the process (gpu::cuda_check).
template <typename T, typename FieldT, typename DeviceT>
struct GpuMclData {
    typedef typename gpu_mcl_group<T>::coeff_type coeff_type;
    static_assert(std::is_same<DeviceT, typename gpu_mcl_group<T>::device_type>::value,
                  "the device record of the group");

    DeviceT values_host;  // host memory
    DeviceT values;
    DeviceT partial;
    DeviceT t_zero;
    std::vector<DeviceT> sorted_values;
    std::vector<DeviceT> buckets;
    std::vector<DeviceT> bucket_sums;
    std::vector<DeviceT> block_sums;
    std::vector<DeviceT> block_sums2;
    gpu::Fp_model scalars_host;  // host memory
    gpu::Fp_model scalars;
    gpu::Fp_model field_zero;
    gpu::Fp_model field_one;
    gpu::gpu_meta counters;
    gpu::gpu_meta index_it;
    gpu::gpu_meta firsts;
    gpu::gpu_meta seconds;
    gpu::gpu_meta bucket_counters;
    gpu::gpu_meta starts;
    gpu::gpu_meta ends;
    gpu::gpu_meta ids;
    gpu::gpu_meta instance_bucket_ids;
    gpu::gpu_meta density;
    gpu::gpu_meta flags;
    gpu::gpu_buffer bn_exponents;
    gpu::gpu_buffer bn_exponents_host;  // pinned host memory
    gpu::gpu_buffer modulus;
    CudaStream stream = nullptr;
    gpu::Fp_model one;
    gpu::Fp_model p;
    coeff_type a;
    int max_reduce_depth = 0;

    GpuMclData() : sorted_values(1), buckets(1), bucket_sums(1), block_sums(1), block_sums2(1) {
        try {
            gpu::create_stream_checked(&stream);
            modulus.resize(1);
            t_zero.resize(1);
            field_zero.resize(1);
            field_one.resize(1);
            one.resize(1);
            p.resize(1);
            a.resize(1);
            density.resize(1);
        } catch (...) {
            release();
            throw;
        }
    }
    GpuMclData(const GpuMclData&) = delete;
    GpuMclData& operator=(const GpuMclData&) = delete;

    ~GpuMclData() { release(); }

  private:
    // Frees what the records hold (records never given storage hold none) and destroys the stream if one
    // was made.
    void release() {
        values_host.release_host();
        values.release();
        partial.release();
        t_zero.release();
        sorted_values[0].release();
        buckets[0].release();
        bucket_sums[0].release();
        block_sums[0].release();
        block_sums2[0].release();
        scalars_host.release_host();
        scalars.release();
        field_zero.release();
        field_one.release();
        for (gpu::gpu_meta* buffer : {&counters, &index_it, &firsts, &seconds, &bucket_counters, &starts,
                                      &ends, &ids, &instance_bucket_ids, &density, &flags}) {
            buffer->release();
        }
        bn_exponents.release();
        bn_exponents_host.release_host();
        modulus.release();
        one.release();
        p.release();
        a.release();
        if (stream != nullptr) {
            gpu::release_stream(stream);
        }
    }
};

}  // namespace libff

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_MCL_DATA_HPP_
