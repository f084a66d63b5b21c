// The GPU multi-exponentiation driver on the host runtime, fed as each query of a proof feeds it: the H
// query (exponents converted on the CPU), the L query (complete preparation, dense pre-pass, windows with
// density), the A and B queries (range cut of a sparse query, sparse pre-pass). Every result is compared
// with libff::multi_exp on the CPU and, for the smaller sizes, with the naive sum Σ s_i·P_i.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_mcl_data.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl_prepare.hpp"
#include "gpu/low_func.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/scalar_multiplication/multiexp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/common/get_cpu_ranges.hpp"
#include "tests/common/launch_failure.hpp"

namespace {

using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
using Fr = libff::mcl_bn128_Fr;
template <class T>
using Data = libff::GpuMclData<T, Fr, typename libff::gpu_mcl_group<T>::device_type>;

libsnark::Config with_c(uint32_t c) {
    libsnark::Config config;
    config.multi_exp_c = c;
    return config;
}

// Distinct points (k + 3)·G in assorted Jacobian forms, some affine, repeated every 50 points.
template <class T>
std::vector<T> test_points(size_t n) {
    // Builds up to 50 distinct points starting at 2·G + G, so base[i] is (i + 3)·G and none is
    // zero or G itself; when n is 0 the base stays empty, and the tiling loop below never runs, so
    // it never takes a modulo by zero.
    std::vector<T> base;
    T next = T::one().dbl() + T::one();
    for (size_t i = 0; i < std::min<size_t>(n, 50); ++i) {
        T p = next;
        // Every third base point (i = 0, 3, 6, …) is made affine and the rest stay in the Jacobian
        // form the additions left them in, so the device staging sees both representations.
        if (i % 3 == 0) {
            p.to_affine_coordinates();
        }
        base.push_back(p);
        next = next + T::one();
    }
    std::vector<T> points;
    for (size_t i = 0; i < n; ++i) {
        // Tiles the base: with n = 120, points[100] is base[0], that is 3·G again, so buckets
        // receive repeated points.
        points.push_back(base[i % base.size()]);
    }
    return points;
}

// Scalars that cycle through 0, 1, r - 1 and random values; every one is 1 with all_ones.
std::vector<Fr> test_scalars(size_t n, uint64_t seed, bool all_ones = false) {
    // Seeded from the caller, so each size or case gets its own reproducible scalars.
    std::mt19937_64 rng(seed);
    std::vector<Fr> s;
    for (size_t i = 0; i < n; ++i) {
        if (all_ones) {
            s.push_back(Fr::one());
            continue;
        }
        // Position modulo 7 picks the kind: i = 9 gives 2, so s[9] is r - 1; positions 3 to 6 of
        // each cycle are random.
        switch (i % 7) {
            case 0:
                s.push_back(Fr::zero());
                break;
            case 1:
                s.push_back(Fr::one());
                break;
            case 2:
                s.push_back(-Fr::one());
                break;
            default: {
                // Four random 64-bit limbs form the raw value that the top-limb shift below bounds
                // before it becomes an Fr.
                libff::bigint<4> b;
                for (auto& limb : b.data) {
                    limb = rng();
                }
                b.data[3] >>= 2;  // up to 2^254, reduced below r
                s.push_back(Fr(b));
            }
        }
    }
    return s;
}

template <class T>
T cpu_sum(const std::vector<T>& points, const std::vector<Fr>& scalars) {
    // The CPU reference is libff's multi_exp with the CPU method and a default Config; scratch is
    // only the working vector that call takes by reference.
    std::vector<libff::bigint<4>> scratch;
    return libff::multi_exp<T, Fr, libff::multi_exp_method_cpu>(points.begin(), points.end(), scalars.begin(),
                                                                scalars.end(), scratch, libsnark::Config());
}

template <class T>
T naive_sum(const std::vector<T>& points, const std::vector<Fr>& scalars) {
    // Sums each scalar_mul on its own, so it checks the CPU multi_exp without sharing any bucket
    // logic with it.
    T sum = T::zero();
    for (size_t i = 0; i < points.size(); ++i) {
        sum = sum + libff::scalar_mul(points[i], scalars[i].as_bigint());
    }
    return sum;
}

template <class T>
T driver(const std::vector<T>& points, const libsnark::Config& config, Data<T>& d, bool with_density) {
    // The Data buffers are untyped, so they are cast to the int and char element types the driver
    // entry points take.
    int* counters = static_cast<int*>(d.bucket_counters.ptr);
    int* starts = static_cast<int*>(d.starts.ptr);
    int* ends = static_cast<int*>(d.ends.ptr);
    int* ids = static_cast<int*>(d.ids.ptr);
    int* instances = static_cast<int*>(d.instance_bucket_ids.ptr);
    const char* density = static_cast<const char*>(d.density.ptr);
    // G1 chooses the density template argument from with_density; the G2 branch always passes
    // false, so with_density has no effect for G2.
    if constexpr (std::is_same<T, G1>::value) {
        return with_density
                   ? libff::multi_exp_with_density_gpu_mcl<T, Fr, true>(
                         points.begin(), points.end(), config, d.values, density, d.bn_exponents, d.t_zero,
                         d.sorted_values, d.buckets, d.bucket_sums, d.block_sums, d.block_sums2, counters,
                         starts, ends, ids, instances, d.one, d.p, d.a, d.stream)
                   : libff::multi_exp_with_density_gpu_mcl<T, Fr, false>(
                         points.begin(), points.end(), config, d.values, density, d.bn_exponents, d.t_zero,
                         d.sorted_values, d.buckets, d.bucket_sums, d.block_sums, d.block_sums2, counters,
                         starts, ends, ids, instances, d.one, d.p, d.a, d.stream);
    } else {
        return libff::multi_exp_with_density_gpu_mcl_g2<T, Fr, false>(
            points.begin(), points.end(), config, d.values, density, d.bn_exponents, d.t_zero,
            d.sorted_values, d.buckets, d.bucket_sums, d.block_sums, d.block_sums2, counters, starts, ends,
            ids, instances, d.one, d.p, d.a, d.stream);
    }
}

// The H query's way: exponents converted on the CPU, copied through the pinned staging buffer.
template <class T>
T gpu_h_query(const std::vector<T>& points, const std::vector<Fr>& scalars, const libsnark::Config& config,
              int buffer_c = 0) {
    // Steps run in order: exponents converted on the CPU, constants copied, window buffers sized,
    // host and device arrays resized before the memcpy writes into them, copies issued on
    // d.stream, then the driver without density.
    Data<T> d;
    const size_t n = points.size();
    std::vector<libff::bigint<4>> exponents;
    libff::multi_exp_gpu_mcl_preprocess<Fr>(scalars.begin(), scalars.end(), exponents);
    libff::copy_gpu_mcl_constants(d);
    // A non-zero buffer_c sizes the window buffers for that width whatever the config asks, which
    // lets the refusal test pair 11-bit buffers with a 12-bit config.
    libff::resize_gpu_mcl_window_buffers(
        d, n, buffer_c != 0 ? buffer_c : libff::gpu_multi_exp_window_width(config, n));
    d.values_host.resize_host(int(n));
    d.values.resize(int(n));
    d.bn_exponents_host.resize_host(int(n));
    d.bn_exponents.resize(int(n));
    // Each bigint<4> is four 64-bit limbs, so n exponents take 32·n bytes of the pinned staging
    // buffer.
    std::memcpy(d.bn_exponents_host.ptr, exponents.data(), 32 * n);
    d.bn_exponents.copy_from_host(d.bn_exponents_host, d.stream);
    libff::stage_points_gpu_mcl<T>(points.begin(), points.end(), d.values_host);
    d.values.copy_from_cpu(d.values_host, d.stream);
    return driver(points, config, d, false);
}

// The L query's way: complete preparation, dense pre-pass, windows with density, pre-pass sum added.
G1 gpu_l_query(const std::vector<G1>& points, const std::vector<Fr>& scalars,
               const libsnark::Config& config) {
    Data<G1> d;
    std::vector<libff::bigint<4>> exponents(3);
    // The preparation receives d itself, so this path does no buffer sizing of its own, unlike
    // gpu_h_query.
    libff::multi_exp_with_mixed_addition_gpu_mcl_preprocess<G1, Fr>(
        points.begin(), points.end(), scalars.begin(), scalars.end(), exponents, config, d);
    libff::stage_points_gpu_mcl<G1>(points.begin(), points.end(), d.values_host);
    d.values.copy_from_cpu(d.values_host, d.stream);
    d.scalars.copy_from_cpu(d.scalars_host, d.stream);
    // The dense pre-pass runs on d.stream before the driver, writing its sum into partial and
    // filling flags, density and bn_exponents, which the driver then reads with density on.
    gpu::lt_reduce_sum(d.values, d.scalars, d.partial, static_cast<char*>(d.flags.ptr), d.t_zero,
                       d.field_zero, d.field_one, static_cast<char*>(d.density.ptr), d.bn_exponents.ptr,
                       d.modulus.ptr, uint64_t(Fr::inv), d.one, d.p, d.a, mcl::bn::G1::specialA_,
                       mcl::bn::G1::mode_, mcl::bn::Fp::params().rp, int(points.size()), d.stream);
    G1 ones;
    // Element 0 of partial holds the pre-pass sum that is added to the window result.
    libff::copy_back(ones, d.partial, 0, d.stream);
    return ones + driver(points, config, d, true);
}

// The A and B queries' way: a sparse query over an assignment, cut where its indices reach the number
// of scalars, the sparse pre-pass over the CPU ranges, the driver, the pre-pass sum added.
template <class T>
T gpu_sparse_query(const std::vector<T>& points, const std::vector<size_t>& indices,
                   const std::vector<Fr>& assignment, const libsnark::Config& config) {
    Data<T> d;
    // K is the number of query entries and s the number of assignment scalars; indices may point
    // at or past s.
    const size_t K = indices.size(), s = assignment.size();
    // Usable entries are those before the per-range cut; with indices 0, 2, 4, … and s = 101 that
    // is 51 entries, as GpuRangeCut checks.
    const size_t usable = libsnark::sparse_query_usable_entries(
        libsnark::kc_multi_exp_with_mixed_addition_mcl_preprocess(indices, s), K);
    // The CPU ranges split the usable entries; lmax, the longest range, sizes the per-range
    // counter rows below.
    const auto ranges = libsnark::get_cpu_ranges(0, unsigned(usable));
    unsigned lmax = 0;
    std::vector<uint32_t> firsts, seconds;
    for (const auto& r : ranges) {
        lmax = std::max(lmax, r.second - r.first);
        firsts.push_back(r.first);
        seconds.push_back(r.second);
    }
    const int c = libff::gpu_multi_exp_window_width(config, K);
    libff::copy_gpu_mcl_constants(d);
    d.values_host.resize_host(int(K));
    d.values.resize(int(K));
    d.scalars_host.resize_host(int(s));
    d.scalars.resize(int(s));
    d.partial.resize(int(K));
    d.bn_exponents.resize(int(K));
    libff::resize_gpu_mcl_window_buffers(d, K, c);
    // Four bytes per uint32 counter, lmax counters for each range.
    d.counters.resize(4 * size_t(lmax) * ranges.size());
    d.firsts.resize(4 * ranges.size());
    d.seconds.resize(4 * ranges.size());
    // Eight bytes per index, matching the 8·K bytes copied from indices.data() below.
    d.index_it.resize(8 * K);
    d.density.resize(K);
    d.flags.resize(s);
    // Flags, density and exponents are zeroed on the stream before the pre-pass, which runs later
    // on the same stream.
    gpu::gpu_set_zero(d.flags.ptr, s, d.stream);
    gpu::gpu_set_zero(d.density.ptr, K, d.stream);
    gpu::gpu_set_zero(d.bn_exponents.ptr, 32 * K, d.stream);
    gpu::copy_cpu_to_gpu(d.firsts.ptr, firsts.data(), 4 * firsts.size(), d.stream);
    gpu::copy_cpu_to_gpu(d.seconds.ptr, seconds.data(), 4 * seconds.size(), d.stream);
    gpu::copy_cpu_to_gpu(d.index_it.ptr, indices.data(), 8 * K, d.stream);
    libff::stage_points_gpu_mcl<T>(points.begin(), points.end(), d.values_host);
    libff::stage_scalars_gpu_mcl<Fr>(assignment.begin(), assignment.end(), d.scalars_host);
    d.values.copy_from_cpu(d.values_host, d.stream);
    d.scalars.copy_from_cpu(d.scalars_host, d.stream);
    const auto index_it = static_cast<const size_t*>(d.index_it.ptr);
    uint32_t* counters = static_cast<uint32_t*>(d.counters.ptr);
    char* flags = static_cast<char*>(d.flags.ptr);
    char* density = static_cast<char*>(d.density.ptr);
    const uint64_t rp = mcl::bn::Fp::params().rp;
    // G1 and G2 use separate sparse pre-pass kernels; only the G2 one also takes K.
    if constexpr (std::is_same<T, G1>::value) {
        gpu::mcl_bn128_g1_reduce_sum(
            d.values, d.scalars, index_it, d.partial, counters, flags, uint32_t(ranges.size()),
            static_cast<uint32_t*>(d.firsts.ptr), static_cast<uint32_t*>(d.seconds.ptr), d.t_zero,
            d.field_zero, d.field_one, density, d.bn_exponents.ptr, d.modulus.ptr, uint64_t(Fr::inv), d.one,
            d.p, d.a, mcl::bn::G1::specialA_, mcl::bn::G1::mode_, rp, int(lmax), d.stream);
    } else {
        gpu::mcl_bn128_g2_reduce_sum_new(
            d.values, d.scalars, index_it, d.partial, counters, flags, uint32_t(ranges.size()),
            static_cast<uint32_t*>(d.firsts.ptr), static_cast<uint32_t*>(d.seconds.ptr), d.t_zero,
            d.field_zero, d.field_one, density, d.bn_exponents.ptr, d.modulus.ptr, uint64_t(Fr::inv), d.one,
            d.p, d.a, mcl::bn::G2::specialA_, mcl::bn::G2::mode_, rp, int(lmax), int(K), d.stream);
    }
    T ones;
    libff::copy_back(ones, d.partial, 0, d.stream);
    // The sparse path runs the windows without density and adds the pre-pass sum, as the L query
    // does.
    return ones + driver(points, config, d, false);
}

template <class T>
class GpuDriver : public ::testing::Test {};
// Each typed test runs once for G1 and once for G2.
typedef ::testing::Types<G1, G2> Groups;
TYPED_TEST_SUITE(GpuDriver, Groups);

TYPED_TEST(GpuDriver, HQueryEqualsTheCpuAndNaiveSumsForEverySize) {
    using T = TypeParam;
    const bool g1 = std::is_same<T, G1>::value;
    // Sizes 1 to 3 and 63 to 65 sit at small and 64-point edges; the scalar seed is the size
    // itself.
    for (const size_t n : {1, 2, 3, 63, 64, 65, 1000, 4096}) {
        const std::vector<T> points = test_points<T>(n);
        const std::vector<Fr> scalars = test_scalars(n, n);
        const T expected = cpu_sum(points, scalars);
        EXPECT_EQ(gpu_h_query(points, scalars, with_c(g1 ? 12 : 11)), expected) << n << " points";
        // The naive check is confined to the small sizes, where it cross-checks the CPU reference
        // itself.
        if (n <= 65) {
            EXPECT_EQ(expected, naive_sum(points, scalars)) << n << " points";
        }
    }
}

TYPED_TEST(GpuDriver, HQueryEqualsTheCpuSumForEveryWindowWidth) {
    using T = TypeParam;
    const size_t n = 65;
    const std::vector<T> points = test_points<T>(n);
    const std::vector<Fr> scalars = test_scalars(n, 99);
    const T expected = naive_sum(points, scalars);
    // Every served width 11 to 16 must give the same naive sum for 65 points.
    for (int c = 11; c <= 16; ++c) {
        EXPECT_EQ(gpu_h_query(points, scalars, with_c(uint32_t(c))), expected) << "c = " << c;
    }
    EXPECT_EQ(gpu_h_query(points, scalars, with_c(0)), expected) << "0 chooses by size";
}

TYPED_TEST(GpuDriver, SparseQueryWithPrepassEqualsTheCpuSum) {
    using T = TypeParam;
    struct Case {
        size_t scalars, entries, step;
    };
    // step > 1 leaves variables out of the query; entries * step > scalars puts indices past the cut.
    for (const Case& k :
         std::vector<Case>{{1, 1, 1}, {3, 3, 1}, {70, 65, 1}, {200, 90, 3}, {1000, 1000, 1}}) {
        // The seed is the entry count, so each case gets different scalars.
        const std::vector<Fr> assignment = test_scalars(k.scalars, k.entries);
        const std::vector<T> points = test_points<T>(k.entries);
        std::vector<size_t> indices;
        std::vector<T> used_points;
        std::vector<Fr> used_scalars;
        // Only entries whose index is below the scalar count enter the reference: in {200, 90, 3},
        // j·3 < 200 holds for j up to 66, so 67 of the 90 points count, each paired with
        // assignment[3·j].
        for (size_t j = 0; j < k.entries; ++j) {
            indices.push_back(j * k.step);
            if (j * k.step < k.scalars) {
                used_points.push_back(points[j]);
                used_scalars.push_back(assignment[j * k.step]);
            }
        }
        EXPECT_EQ(gpu_sparse_query(points, indices, assignment, with_c(12)),
                  cpu_sum(used_points, used_scalars))
            << k.entries << " entries over " << k.scalars << " scalars";
    }
}

TEST(GpuLQuery, PreparedDenseQueryEqualsTheCpuAndNaiveSums) {
    for (const size_t n : {1, 3, 64, 65, 1000}) {
        const std::vector<G1> points = test_points<G1>(n);
        // Seeds 7·n keep these scalars apart from the H query's.
        const std::vector<Fr> scalars = test_scalars(n, 7 * n);
        const G1 expected = cpu_sum(points, scalars);
        EXPECT_EQ(gpu_l_query(points, scalars, with_c(11)), expected) << n << " points";
        if (n <= 65) {
            EXPECT_EQ(expected, naive_sum(points, scalars));
        }
    }
    // Every scalar 1: the pre-pass alone makes the plain sum, the windows add nothing.
    const std::vector<G1> points = test_points<G1>(40);
    G1 plain = G1::zero();
    for (const G1& p : points) {
        plain = plain + p;
    }
    EXPECT_EQ(gpu_l_query(points, test_scalars(40, 0, true), with_c(12)), plain);
}

// multi_exp_c 0 chooses the width by the number of points: the narrowest served one for small inputs, for
// which 2^16 buckets would cost far more than the points, wider ones as the input grows. A set width stays.
TEST(GpuWindowWidth, ZeroChoosesByTheNumberOfPoints) {
    struct Case {
        size_t points;
        int c;
    };
    // Up to 2^16 points, even 0, take 11 bits; 2^18 takes 13, 2^20 takes 15, and 2^24 takes 16.
    for (const Case& k : {Case{0, 11}, Case{100, 11}, Case{size_t(1) << 16, 11}, Case{size_t(1) << 18, 13},
                          Case{size_t(1) << 20, 15}, Case{size_t(1) << 24, 16}}) {
        EXPECT_EQ(libff::gpu_multi_exp_window_width(with_c(0), k.points), k.c) << k.points << " points";
    }
    // A non-zero width is kept as given, whatever the number of points.
    EXPECT_EQ(libff::gpu_multi_exp_window_width(with_c(16), 100), 16);
    EXPECT_EQ(libff::gpu_multi_exp_window_width(with_c(11), size_t(1) << 24), 11);
}

TEST(GpuDriverRefusal, UnservedWidthsAndMismatchedInputsFailBeforeAnyGpuWork) {
    const std::vector<G1> points = test_points<G1>(10);
    const std::vector<Fr> scalars = test_scalars(10, 1);
    // Widths outside 11 to 16 must be refused by the width choice itself and by a whole L query.
    for (const uint32_t c : {1u, 10u, 17u, 32u, 48u}) {
        EXPECT_THROW(libff::gpu_multi_exp_window_width(with_c(c), 10), std::invalid_argument) << c;
        EXPECT_THROW(gpu_l_query(points, scalars, with_c(c)), std::invalid_argument) << c;
    }
    // Buffers sized for 11-bit windows cannot serve 12-bit ones.
    EXPECT_THROW(gpu_h_query(points, scalars, with_c(12), 11), std::invalid_argument);
    // The same buffer-width mismatch, 12 against 13, is refused for G2 points.
    EXPECT_THROW(gpu_h_query(test_points<G2>(10), scalars, with_c(13), 12), std::invalid_argument);
    // The L query needs one scalar per point.
    const std::vector<Fr> fewer(scalars.begin(), scalars.end() - 1);
    EXPECT_THROW(gpu_l_query(points, fewer, with_c(12)), std::invalid_argument);
    // Counts are 32-bit in the records and kernels: one point more than they address is refused before
    // the records are looked at.
    const auto one_point_too_many = [] {
        // Every other argument is empty or null, so the count check must throw before any record
        // or pointer is used.
        const gpu::mcl_bn128_g1 none;
        const std::vector<gpu::mcl_bn128_g1> lists(1);
        libff::multi_exp_gpu_detail::window_pipeline<G1, false>(
            size_t(gpu::kMaxDeviceElements) + 1, with_c(12), none, nullptr, gpu::gpu_buffer(), none, lists,
            lists, lists, lists, lists, nullptr, nullptr, nullptr, nullptr, nullptr, gpu::Fp_model(),
            gpu::Fp_model(), gpu::Fp_model(), nullptr);
    };
    EXPECT_THROW(one_point_too_many(), std::invalid_argument);
    // Pins the device element limit to INT_MAX - 1, one below the largest int count.
    EXPECT_EQ(gpu::kMaxDeviceElements, INT_MAX - 1);
}

// A refused launch anywhere in the window pipeline ends the process with the report of that launch, never a
// sum. A fresh process per case: the pipeline runs OpenMP teams.
TEST(GpuDriverDeathTest, AFailedLaunchEndsTheProcess) {
    // The threadsafe style re-runs the test binary for each death case, so every failing launch
    // happens in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<G1> points = test_points<G1>(70);
    const std::vector<Fr> scalars = test_scalars(70, 4);
    // nth is 1 and then 150, making an early and a later launch fail; the pattern accepts a report
    // naming any of the three sources.
    for (const unsigned nth : {1u, 150u}) {
        launch_failure::expect_report(
            nth, [&] { gpu_h_query(points, scalars, with_c(11)); },
            "(cgbn_multi_exp\\.cu|low_func\\.cu|point_prefix_sum\\.hpp)");
    }
}

TEST(GpuRangeCut, FirstPositionAtOrBeyondTheScalarsPerRange) {
    std::vector<size_t> indices;
    // Indices are the even numbers 0 to 198, so the cut position for a scalar count s is the first
    // pos with 2·pos ≥ s.
    for (size_t i = 0; i < 100; ++i) {
        indices.push_back(2 * i);
    }
    // s = 0 puts the cut at each range's first position; s = 199 and 500 leave every range at -1.
    for (const size_t s : {0, 1, 2, 101, 150, 198, 199, 500}) {
        const std::vector<int32_t> cut =
            libsnark::kc_multi_exp_with_mixed_addition_mcl_preprocess(indices, s);
        const auto ranges = libsnark::get_cpu_ranges(0, 100);
        ASSERT_EQ(cut.size(), ranges.size());
        for (size_t r = 0; r < ranges.size(); ++r) {
            // The expected cut for each range is its first position whose index reaches s, or -1
            // when none does; with s = 101 that is position 51 in the range holding it, each later
            // range's first position, and -1 for the earlier ranges.
            int32_t expected = -1;
            for (unsigned pos = ranges[r].first; pos < ranges[r].second && expected < 0; ++pos) {
                if (indices[pos] >= s) {
                    expected = int32_t(pos);
                }
            }
            EXPECT_EQ(cut[r], expected) << "s = " << s << ", range " << r;
        }
        // Usable entries are the indices below s: (s + 1) / 2 of them, capped at 100; s = 150
        // gives 75.
        EXPECT_EQ(libsnark::sparse_query_usable_entries(cut, 100), std::min<size_t>(100, (s + 1) / 2)) << s;
    }
    // An empty index list gives an empty cut, and no entries are usable.
    EXPECT_TRUE(libsnark::kc_multi_exp_with_mixed_addition_mcl_preprocess({}, 5).empty());
    EXPECT_EQ(libsnark::sparse_query_usable_entries({}, 0), 0u);
}

}  // namespace
