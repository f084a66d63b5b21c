// The bucket kernels on the host runtime: one whole window of the bucket method (counting to the folded
// window value), the point prefix sum of 65,536 buckets and the dense pre-pass for scalars 0 and 1.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/low_func.hpp"
#include "gpu/low_prefix_sum2_func.hpp"
#include "gpu/low_prefix_sum_func.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

// Lists the three base-field coordinates in x, y, z order. device_points reads host coordinate k
// at byte offset 32·k of each host point, so this order must match the layout of the host point.
std::vector<gpu::Fp_model*> coordinates(gpu::mcl_bn128_g1& p) {
    return {&p.x, &p.y, &p.z};
}

// Six base-field columns, c0 before c1 for each of x, y and z. Host bytes 0–31 therefore go to
// x.c0, bytes 32–63 to x.c1, and so on up to bytes 160–191 for z.c1.
std::vector<gpu::Fp_model*> coordinates(gpu::mcl_bn128_g2& p) {
    return {&p.x.c0, &p.x.c1, &p.y.c0, &p.y.c1, &p.z.c0, &p.z.c1};
}

// Device points from host points (coordinates copied as they are), or zero points.
template <class Device, class Host>
Device device_points(const std::vector<Host>& host, int count) {
    // count points are allocated per coordinate column, whatever host.size() is.
    Device d(count);
    int k = 0;
    for (gpu::Fp_model* c : coordinates(d)) {
        // Every column is zeroed over all count entries first. Entries that no host point fills
        // stay all-zero, which is every entry when host is empty. host.size() must not exceed
        // count.
        gpu::gpu_set_zero(c->mont_repr_data, std::size_t(count) * 32, nullptr);
        // The column gathers coordinate k of every host point into contiguous 32-byte entries. For
        // G1, entry i of the y column is bytes 32–63 of host[i].
        std::vector<cgbn_mem_t<256>> column(host.size());
        for (std::size_t i = 0; i < host.size(); ++i) {
            std::memcpy(&column[i], reinterpret_cast<const char*>(&host[i]) + 32 * k, 32);
        }
        // One host-to-device copy per coordinate column, of host.size()·32 bytes.
        gpu::copy_cpu_to_gpu(c->mont_repr_data, column.data(), column.size() * 32, nullptr);
        ++k;
    }
    return d;
}

// Builds a one-element device number from exactly 32 bytes at bytes, sent unchanged. The caller
// must supply at least 32 readable bytes.
gpu::Fp_model device_number(const void* bytes) {
    gpu::Fp_model f(1);
    gpu::copy_cpu_to_gpu(f.mont_repr_data, bytes, 32, nullptr);
    return f;
}

// Key-like points (a chain normalised together) and uniformly random scalars, built once per size.
template <class Host>
const std::vector<Host>& points_of_size(int n) {
    // Holds one point vector per size asked for, searched linearly. A repeated n returns the
    // points already built instead of drawing new ones.
    static std::vector<std::vector<Host>> cache;
    for (const auto& v : cache) {
        if (int(v.size()) == n) {
            return v;
        }
    }
    std::vector<Host> pts;
    // q is fixed, so the points are p, p+q, p+2q, …, and neighbours always differ by q.
    const Host q = Host::random_element();
    Host p = Host::random_element();
    for (int i = 0; i < n; ++i) {
        pts.push_back(p);
        p = p + q;
    }
    // The whole chain is converted in one batch call after it is built, not point by point.
    Host::batch_to_special_all_non_zeros(pts);
    cache.push_back(std::move(pts));
    return cache.back();
}

// Each exponent is a random Fr element taken out of field form by as_bigint. Its four 64-bit limbs
// fill the 32 bytes of one entry.
std::vector<cgbn_mem_t<256>> random_exponents(int n) {
    std::vector<cgbn_mem_t<256>> e(static_cast<std::size_t>(n));
    for (auto& x : e) {
        const libff::bigint<4> b = mcl_bn128_Fr::random_element().as_bigint();
        std::memcpy(&x, b.data, 32);
    }
    return e;
}

// Holds the G1 device constants and forwards each step of a window to its G1 kernel.
// BM_bucket_window stays generic over the curve through this struct and G2Curve.
struct G1Curve {
    typedef gpu::mcl_bn128_g1 Device;
    typedef mcl_bn128_G1 Host;
    static constexpr int kSpacing = 1;
    // The constants are built on the device when the curve object is constructed. Each benchmark
    // builds it once, outside its timed loop.
    gpu::Fp_model one = device_number(&mcl::bn::Fp::one()), p = device_number(mcl::bn::Fp::params().p),
                  a = device_number(&mcl::bn::G1::a_);
    int specialA = mcl::bn::G1::specialA_, mode = mcl::bn::G1::mode_;
    uint64_t rp = mcl::bn::Fp::params().rp;

    void split(const Device& d, const Device& o, const cgbn_mem_t<256>* e, int c, int k, int n, int* s,
               int* en, int* t) const {
        gpu::mcl_split_to_bucket(d, o, false, nullptr, e, c, k, n, s, en, t, nullptr);
    }
    void reduce(const Device& d, int* s, int* en, int* ids, int* inst, const Device& b, int bn, int n,
                const Device& z) const {
        gpu::mcl_bucket_reduce_sum(d, s, en, ids, inst, b, bn, n, z, one, p, a, specialA, mode, rp, nullptr);
    }
    void reverse(const Device& in, const Device& out, int n) const {
        // The spacing argument is the literal 1 here, while the G2 version passes kSpacing. Both
        // are 1.
        gpu::mcl_reverse(in, out, n, 1, nullptr);
    }
    void prefix(const Device& d, const Device& s, const Device& s2, int n) const {
        gpu::mcl_prefix_sum(d, s, s2, n, one, p, a, specialA, mode, rp, nullptr);
    }
    void fold(const Device& d, const Device& o, int n) const {
        gpu::mcl_bn128_g1_reduce_sum2(d, o, uint32_t(n), one, p, a, specialA, mode, rp, nullptr);
    }
};

// The G2 counterpart of G1Curve. a has two base-field halves, so the constructor fills it after
// the member initialisers have run.
struct G2Curve {
    typedef gpu::mcl_bn128_g2 Device;
    typedef mcl_bn128_G2 Host;
    static constexpr int kSpacing = 1;
    gpu::Fp_model one = device_number(&mcl::bn::Fp::one()), p = device_number(mcl::bn::Fp::params().p);
    gpu::Fp_model2 a;
    int specialA = mcl::bn::G2::specialA_, mode = mcl::bn::G2::mode_;
    uint64_t rp = mcl::bn::Fp::params().rp;

    G2Curve() {
        a.c0 = device_number(&mcl::bn::G2::a_.c0);
        a.c1 = device_number(&mcl::bn::G2::a_.c1);
    }
    void split(const Device& d, const Device& o, const cgbn_mem_t<256>* e, int c, int k, int n, int* s,
               int* en, int* t) const {
        gpu::mcl_split_to_bucket_g2(d, o, false, nullptr, e, c, k, n, s, en, t, nullptr);
    }
    void reduce(const Device& d, int* s, int* en, int* ids, int* inst, const Device& b, int bn, int n,
                const Device& z) const {
        gpu::mcl_bucket_reduce_sum_g2(d, s, en, ids, inst, b, bn, n, z, one, p, a, specialA, mode, rp,
                                      nullptr);
    }
    void reverse(const Device& in, const Device& out, int n) const {
        gpu::mcl_reverse_g2(in, out, n, kSpacing, nullptr);
    }
    void prefix(const Device& d, const Device& s, const Device& s2, int n) const {
        gpu::mcl_prefix_sum_g2(d, s, s2, n, one, p, a, specialA, mode, rp, nullptr);
    }
    void fold(const Device& d, const Device& o, int n) const {
        gpu::mcl_bn128_g2_reduce_sum2(d, o, uint32_t(n), one, p, a, specialA, mode, rp, nullptr);
    }
};

// One window (k = 7) of width c over n points with random exponents, as the driver runs it, including the
// read of the window value. Device memory is allocated once outside the timed loop.
template <class Curve>
void BM_bucket_window(benchmark::State& state, int c) {
    typedef typename Curve::Device Device;
    typedef typename Curve::Host Host;
    const int n = int(state.range(0));
    // c = 16 gives 65,536 buckets and c = 14 gives 16,384.
    const int buckets_num = 1 << c;
    const int k = 7;
    const Curve curve;
    Device values = device_points<Device>(points_of_size<Host>(n), n);
    // Receives the points rearranged by split. It starts as n zero points.
    Device sorted = device_points<Device>(std::vector<Host>(), n);
    Device buckets = device_points<Device>(std::vector<Host>(), Curve::kSpacing * buckets_num);
    Device bucket_sums = device_points<Device>(std::vector<Host>(), buckets_num);
    // Block sums hold one entry per 32 buckets and the second level one per 1,024. For c = 16 that
    // is 2,048 and 64 entries, and for c = 14 it is 512 and 16. Below c = 10 the second size is
    // zero.
    Device block_sums = device_points<Device>(std::vector<Host>(), buckets_num / 32);
    Device block_sums2 = device_points<Device>(std::vector<Host>(), buckets_num / 1024);
    // One zero point, made from the host zero, passed to reduce.
    Device t_zero = device_points<Device>(std::vector<Host>{Host::zero()}, 1);
    gpu::gpu_buffer exponents;
    exponents.resize(n);
    const std::vector<cgbn_mem_t<256>> e = random_exponents(n);
    gpu::copy_cpu_to_gpu(exponents.ptr, e.data(), e.size() * 32, nullptr);
    gpu::gpu_meta counters, starts, ends, ids, instances;
    // counters needs 4 bytes per bucket. starts and ids get 8 bytes for each of buckets_num + 1
    // entries, ends gets 8 bytes per bucket and instances 8 bytes for each of n + 1 entries.
    counters.resize(4 * std::size_t(buckets_num));
    starts.resize(8 * std::size_t(buckets_num + 1));
    ends.resize(8 * std::size_t(buckets_num));
    ids.resize(8 * std::size_t(buckets_num + 1));
    instances.resize(8 * std::size_t(n + 1));
    int* const d_counters = static_cast<int*>(counters.ptr);
    int* const d_starts = static_cast<int*>(starts.ptr);
    int* const d_ends = static_cast<int*>(ends.ptr);
    // One int per bucket is the span that is cleared and copied each iteration: 262,144 bytes for
    // c = 16.
    const std::size_t bytes = 4 * std::size_t(buckets_num);
    cgbn_mem_t<256> x;
    for (auto _ : state) {
        // Counters start from zero on every iteration, so counts of the previous pass do not carry
        // into this one.
        gpu::gpu_set_zero(d_counters, bytes, nullptr);
        gpu::bucket_counter(false, nullptr, exponents.ptr, c, k, n, buckets_num, d_counters, nullptr);
        gpu::gpu_set_zero(d_starts, bytes, nullptr);
        // Running sums of the per-bucket counters go to starts. split and reduce then use them as
        // bucket positions.
        gpu::mcl_prefix_sum(d_counters, d_starts, buckets_num, nullptr);
        // ends begins every iteration equal to starts. Both go to split and then to reduce.
        gpu::copy_gpu_to_gpu(d_ends, d_starts, bytes, nullptr);
        // Window k of each exponent drives the split of values into sorted. Per-point data is
        // written to instances, and reduce reads it next.
        curve.split(values, sorted, exponents.ptr, c, k, n, d_starts, d_ends,
                    static_cast<int*>(instances.ptr));
        curve.reduce(sorted, d_starts, d_ends, static_cast<int*>(ids.ptr), static_cast<int*>(instances.ptr),
                     buckets, buckets_num, n, t_zero);
        // The order is fixed because each step reads what the previous one wrote: reverse reads
        // buckets, then prefix and fold work on bucket_sums, and fold writes back into buckets.
        curve.reverse(buckets, bucket_sums, buckets_num);
        curve.prefix(bucket_sums, block_sums, block_sums2, buckets_num);
        curve.fold(bucket_sums, buckets, buckets_num);
        // The first 32 bytes of x of the folded point are read back to the host. This timed read
        // matches the driver's read of the window value.
        gpu::copy_gpu_to_cpu(&x, coordinates(buckets)[0]->mont_repr_data, 32, nullptr);
        // The sync keeps all queued work of this iteration inside its timing.
        gpu::sync(nullptr);
        benchmark::DoNotOptimize(x);
    }
    // Throughput counts points, n per iteration.
    state.SetItemsProcessed(state.iterations() * n);
    // Every device buffer is released explicitly once timing ends.
    for (Device* d : {&values, &sorted, &buckets, &bucket_sums, &block_sums, &block_sums2, &t_zero}) {
        d->release();
    }
    exponents.release();
    for (gpu::gpu_meta* m : {&counters, &starts, &ends, &ids, &instances}) {
        m->release();
    }
}

void BM_G1_bucket_window_c16(benchmark::State& state) {
    BM_bucket_window<G1Curve>(state, 16);
}
// G2 runs with the narrower width 14, which gives a quarter of the buckets of G1's width 16.
void BM_G2_bucket_window_c14(benchmark::State& state) {
    BM_bucket_window<G2Curve>(state, 14);
}

// Wall time is used because the work runs in the device runtime rather than on the calling thread
// alone.
BENCHMARK(BM_G1_bucket_window_c16)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_G2_bucket_window_c14)->Arg(1 << 16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The running sums of 65,536 buckets (c = 16), every bucket holding a point.
void BM_G1_point_prefix_sum(benchmark::State& state) {
    const int n = int(state.range(0));
    const G1Curve curve;
    const std::vector<mcl_bn128_G1>& pts = points_of_size<mcl_bn128_G1>(n);
    gpu::mcl_bn128_g1 input = device_points<gpu::mcl_bn128_g1>(pts, n);
    // For n = 65,536 the two levels of block sums hold 2,048 and 64 points.
    gpu::mcl_bn128_g1 data(n),
        sums = device_points<gpu::mcl_bn128_g1>(std::vector<mcl_bn128_G1>(), n / 32),
        sums2 = device_points<gpu::mcl_bn128_g1>(std::vector<mcl_bn128_G1>(), n / 1024);
    for (auto _ : state) {
        // data is refreshed from input before every run, untimed, so each run starts from the same
        // points.
        state.PauseTiming();
        data.copy_from_gpu(input, nullptr);
        state.ResumeTiming();
        // prefix is called directly, without the reverse that precedes it in a window.
        curve.prefix(data, sums, sums2, n);
        gpu::sync(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
    for (gpu::mcl_bn128_g1* d : {&input, &data, &sums, &sums2}) {
        d->release();
    }
}

BENCHMARK(BM_G1_point_prefix_sum)->Arg(1 << 16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dense pre-pass over n scalars of which a tenth are 0 and a tenth 1, with the clearing of its outputs.
void BM_G1_dense_prepass(benchmark::State& state) {
    const int n = int(state.range(0));
    const G1Curve curve;
    gpu::mcl_bn128_g1 values = device_points<gpu::mcl_bn128_g1>(points_of_size<mcl_bn128_G1>(n), n);
    gpu::mcl_bn128_g1 partial(n),
        t_zero = device_points<gpu::mcl_bn128_g1>(std::vector<mcl_bn128_G1>{mcl_bn128_G1::zero()}, 1);
    std::vector<mcl_bn128_Fr> s(static_cast<std::size_t>(n));
    // Every tenth scalar is 0 and the next one is 1. For n = 65,536 that gives 6,554 zeros and
    // 6,554 ones, and the rest are random.
    for (int i = 0; i < n; ++i) {
        s[i] = i % 10 == 0   ? mcl_bn128_Fr::zero()
               : i % 10 == 1 ? mcl_bn128_Fr::one()
                             : mcl_bn128_Fr::random_element();
    }
    gpu::Fp_model scalars(n);
    // n·32 bytes are copied from the host scalars, 32 per scalar.
    gpu::copy_cpu_to_gpu(scalars.mont_repr_data, s.data(), std::size_t(n) * 32, nullptr);
    const mcl_bn128_Fr zero = mcl_bn128_Fr::zero(), one = mcl_bn128_Fr::one();
    // The field constants come from the host Fr zero and one, and the modulus from libff's r.
    gpu::Fp_model field_zero = device_number(&zero), field_one = device_number(&one),
                  modulus = device_number(libff::mcl_bn128_modulus_r.data);
    gpu::gpu_meta flags, density;
    flags.resize(std::size_t(n));
    density.resize(std::size_t(n));
    gpu::Fp_model exponents(n);
    for (auto _ : state) {
        // flags and density take one byte per scalar. They and exponents are cleared inside the
        // timed loop on purpose, as part of the measured pass.
        gpu::gpu_set_zero(flags.ptr, std::size_t(n), nullptr);
        gpu::gpu_set_zero(density.ptr, std::size_t(n), nullptr);
        exponents.clear(nullptr);
        // The pre-pass reuses the G1 curve constants, and Fr's inv is passed as a 64-bit value.
        gpu::lt_reduce_sum(values, scalars, partial, static_cast<char*>(flags.ptr), t_zero, field_zero,
                           field_one, static_cast<char*>(density.ptr), exponents.mont_repr_data,
                           modulus.mont_repr_data, uint64_t(mcl_bn128_Fr::inv), curve.one, curve.p, curve.a,
                           curve.specialA, curve.mode, curve.rp, n, nullptr);
        gpu::sync(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
    for (gpu::mcl_bn128_g1* d : {&values, &partial, &t_zero}) {
        d->release();
    }
    for (gpu::Fp_model* f : {&scalars, &field_zero, &field_one, &modulus, &exponents}) {
        f->release();
    }
    flags.release();
    density.release();
}

BENCHMARK(BM_G1_dense_prepass)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Profiling output is turned off before any benchmark runs.
    libff::inhibit_profiling_counters = true;
    libff::inhibit_profiling_info = true;
    // The curve parameters must be set before any benchmark builds a G1Curve or G2Curve, because
    // their members read them.
    libff::mcl_bn128_pp::init_public_params();
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
