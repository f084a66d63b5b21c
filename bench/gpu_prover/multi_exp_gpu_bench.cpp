// G1 and G2 multi-exponentiations through the GPU path of the prover (the H query's way: exponents
// converted on the CPU, points staged, every window on the device, windows combined on the CPU) next to
// the CPU multi-exponentiation of the same points and scalars, window width 16 for both. In the host
// build the GPU path runs on the CPU stand-in runtime.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_mcl_data.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl_prepare.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/multiexp.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/common/config.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

// Points i·G in mixed Jacobian forms and uniformly random scalars, built once per size.
template <class T>
const std::vector<T>& points_of_size(size_t n) {
    // The points are cached once per T. They are rebuilt only when a larger n is asked for, so a
    // smaller n reuses the longer vector and callers take its first n.
    static std::vector<T> points;
    if (points.size() < n) {
        points.clear();
        // Repeated addition of T::one() makes points[i] equal (i+1)·one.
        T next = T::one();
        for (size_t i = 0; i < n; ++i) {
            points.push_back(next);
            next = next + T::one();
        }
    }
    return points;
}

const std::vector<mcl_bn128_Fr>& scalars_of_size(size_t n) {
    static std::vector<mcl_bn128_Fr> scalars;
    if (scalars.size() < n) {
        // The fixed seed makes every rebuild draw the same sequence. The first n scalars are
        // therefore identical whatever size built the cache.
        std::mt19937_64 rng(2026);
        scalars.clear();
        for (size_t i = 0; i < n; ++i) {
            libff::bigint<4> b;
            for (auto& limb : b.data) {
                limb = rng();
            }
            // Shifting the top limb right by 2 keeps each integer below 2^254 before the Fr
            // constructor takes it.
            b.data[3] >>= 2;
            scalars.push_back(mcl_bn128_Fr(b));
        }
    }
    return scalars;
}

template <class T>
T gpu_multi_exp(typename std::vector<T>::const_iterator points,
                typename std::vector<mcl_bn128_Fr>::const_iterator scalars, size_t n,
                const libsnark::Config& config) {
    // A fresh GpuMclData is made on every call. Its allocation, constant copies and staging are
    // timed together with the multi-exponentiation.
    libff::GpuMclData<T, mcl_bn128_Fr, typename libff::gpu_mcl_group<T>::device_type> d;
    std::vector<libff::bigint<4>> exponents;
    // The exponents are converted on the CPU from the n scalars before anything is staged.
    libff::multi_exp_gpu_mcl_preprocess<mcl_bn128_Fr>(scalars, scalars + long(n), exponents);
    libff::copy_gpu_mcl_constants(d);
    // The window buffers are sized for n and the window width that config chooses for n.
    libff::resize_gpu_mcl_window_buffers(d, n, libff::gpu_multi_exp_window_width(config, n));
    d.values_host.resize_host(int(n));
    d.values.resize(int(n));
    d.bn_exponents_host.resize_host(int(n));
    d.bn_exponents.resize(int(n));
    // Each converted exponent fills 32 bytes, four 64-bit limbs, so the copy is 32·n bytes.
    std::memcpy(d.bn_exponents_host.ptr, exponents.data(), 32 * n);
    d.bn_exponents.copy_from_host(d.bn_exponents_host, d.stream);
    libff::stage_points_gpu_mcl<T>(points, points + long(n), d.values_host);
    d.values.copy_from_cpu(d.values_host, d.stream);
    // Raw pointers into d's buffers are what the multi-exponentiation calls take for their window
    // scratch.
    int* counters = static_cast<int*>(d.bucket_counters.ptr);
    int* starts = static_cast<int*>(d.starts.ptr);
    int* ends = static_cast<int*>(d.ends.ptr);
    int* ids = static_cast<int*>(d.ids.ptr);
    int* instances = static_cast<int*>(d.instance_bucket_ids.ptr);
    const char* density = static_cast<const char*>(d.density.ptr);
    // The branch is chosen at compile time. Every T other than G1 takes the G2 call.
    if constexpr (std::is_same<T, mcl_bn128_G1>::value) {
        return libff::multi_exp_with_density_gpu_mcl<T, mcl_bn128_Fr, false>(
            points, points + long(n), config, d.values, density, d.bn_exponents, d.t_zero, d.sorted_values,
            d.buckets, d.bucket_sums, d.block_sums, d.block_sums2, counters, starts, ends, ids, instances,
            d.one, d.p, d.a, d.stream);
    } else {
        return libff::multi_exp_with_density_gpu_mcl_g2<T, mcl_bn128_Fr, false>(
            points, points + long(n), config, d.values, density, d.bn_exponents, d.t_zero, d.sorted_values,
            d.buckets, d.bucket_sums, d.block_sums, d.block_sums2, counters, starts, ends, ids, instances,
            d.one, d.p, d.a, d.stream);
    }
}

template <class T>
void BM_msm_gpu(benchmark::State& state) {
    const size_t n = size_t(state.range(0));
    const std::vector<T>& points = points_of_size<T>(n);
    const std::vector<mcl_bn128_Fr>& scalars = scalars_of_size(n);
    // The default Config decides the window width that gpu_multi_exp sizes its buffers with.
    const libsnark::Config config;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gpu_multi_exp<T>(points.begin(), scalars.begin(), n, config));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

template <class T>
void BM_msm_cpu(benchmark::State& state) {
    const size_t n = size_t(state.range(0));
    const std::vector<T>& points = points_of_size<T>(n);
    const std::vector<mcl_bn128_Fr>& scalars = scalars_of_size(n);
    const libsnark::Config config;
    // The scratch buffer outlives the loop and is handed to each CPU multi-exponentiation.
    std::vector<libff::bigint<4>> scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(libff::multi_exp<T, mcl_bn128_Fr, libff::multi_exp_method_cpu>(
            points.begin(), points.begin() + long(n), scalars.begin(), scalars.begin() + long(n), scratch,
            config));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

void BM_G1_msm_gpu(benchmark::State& state) {
    BM_msm_gpu<mcl_bn128_G1>(state);
}
void BM_G1_msm_cpu(benchmark::State& state) {
    BM_msm_cpu<mcl_bn128_G1>(state);
}
void BM_G2_msm_gpu(benchmark::State& state) {
    BM_msm_gpu<mcl_bn128_G2>(state);
}
void BM_G2_msm_cpu(benchmark::State& state) {
    BM_msm_cpu<mcl_bn128_G2>(state);
}

// Each curve is run at 65,536 and 262,144 points, GPU path beside CPU path on identical inputs.
BENCHMARK(BM_G1_msm_gpu)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_G1_msm_cpu)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_G2_msm_gpu)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_G2_msm_cpu)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
