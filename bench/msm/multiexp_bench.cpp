/*
 * Times libff's CPU multi-exponentiation over mcl BN128 G1 for 2^16, 2^18 and 2^20 terms,
 * reporting throughput and wall time per point. terms_of_size builds each size's points and
 * scalars once, caches them for the life of the process, and keeps that set-up outside the timed
 * loop. main silences libff profiling and initialises the curve parameters before any benchmark
 * runs.
 */
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/multiexp.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/common/config.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;

struct Terms {
    std::vector<mcl_bn128_G1> points;
    std::vector<mcl_bn128_Fr> scalars;
};

// Affine points as a key file holds them (a chain P, P + Q, ... normalised together, far cheaper to
// build than independent random points) and uniformly random scalars. Built once per size.
const Terms& terms_of_size(size_t n) {
    // A linear search suffices because only a few sizes are ever requested; a size already built
    // is returned without rebuilding.
    static std::vector<std::pair<size_t, Terms>> cache;
    for (const auto& entry : cache) {
        if (entry.first == n) {
            return entry.second;
        }
    }
    Terms t;
    const mcl_bn128_G1 q = mcl_bn128_G1::random_element();
    mcl_bn128_G1 p = mcl_bn128_G1::random_element();
    for (size_t i = 0; i < n; ++i) {
        t.points.push_back(p);
        t.scalars.push_back(mcl_bn128_Fr::random_element());
        // One addition per point produces the chain p, p+q, p+2q, and so on.
        p = p + q;
    }
    mcl_bn128_G1::batch_to_special_all_non_zeros(t.points);
    cache.emplace_back(n, std::move(t));
    return cache.back().second;
}

void BM_G1_msm(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const Terms& t = terms_of_size(n);
    const libsnark::Config config;
    // The scratch buffer is created once and passed to every call.
    std::vector<libff::bigint<4>> scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(libff::multi_exp<mcl_bn128_G1, mcl_bn128_Fr, libff::multi_exp_method_cpu>(
            t.points.begin(), t.points.end(), t.scalars.begin(), t.scalars.end(), scratch, config));
    }
    // Items count points, so the reported rate is points per second. The inverted counter turns n
    // per iteration into seconds per point. For example, 65536 points in 125 ms gives 524288
    // points/s, or about 1.9 µs per point.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    // Wall time per point, printed with its unit (for example "1.9us").
    state.counters["time_per_point"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// UseRealTime reports wall-clock time rather than the CPU time of the benchmark thread.
BENCHMARK(BM_G1_msm)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // These keep libff's profiling counters and log output out of the measured
    // multi-exponentiation calls.
    libff::inhibit_profiling_counters = true;
    libff::inhibit_profiling_info = true;
    libff::mcl_bn128_pp::init_public_params();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
