/*
 * These cases measure the mcl_bn128 G1 and G2 groups through libff. They time batch fixed-base
 * exponentiation of 2^16 scalars, building the window table that batch uses, and a single addition
 * and doubling. Each template case is registered once per group. main silences libff's profiling
 * output and initializes the curve parameters before handing the command line to the benchmark
 * library, so every case runs on a curve that is already set up.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"
#include "libff/common/profiling.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

// This bit length is given to both the window table and batch_exp, so both split every scalar into
// the same windows.
constexpr size_t kScalarBits = 254;

// The scalars are drawn once, outside any timed loop; reserve avoids reallocating while n elements
// are appended.
std::vector<mcl_bn128_Fr> random_scalars(size_t n) {
    std::vector<mcl_bn128_Fr> v;
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        v.push_back(mcl_bn128_Fr::random_element());
    }
    return v;
}

// The key generator's inner loop: the generator's window table is built once (window width chosen for
// the batch size), then every scalar is one addition per window, across all OpenMP threads.
template <typename GroupT>
void BM_batch_exp(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // The width comes from the batch size, so the table built here is the one the library would
    // choose for n scalars; it is reported as the window counter.
    const size_t window = libff::get_exp_window_size<GroupT>(n);
    // The table and scalars are built before the loop, so only batch_exp is timed.
    const auto table = libff::get_window_table(kScalarBits, window, GroupT::random_element());
    const std::vector<mcl_bn128_Fr> scalars = random_scalars(n);
    for (auto _ : state) {
        std::vector<GroupT> result = libff::batch_exp(kScalarBits, window, table, scalars);
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["window"] = static_cast<double>(window);
    // Counting n items per iteration makes the report read in scalars per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
// UseRealTime reports wall-clock time, which is the cost of a batch spread over several threads.
BENCHMARK_TEMPLATE(BM_batch_exp, mcl_bn128_G1)->Arg(1 << 16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_batch_exp, mcl_bn128_G2)->Arg(1 << 16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one-off cost in front of a batch: the window table for the width chosen for n scalars.
template <typename GroupT>
void BM_get_window_table(benchmark::State& state) {
    // The window is chosen for n scalars, as in BM_batch_exp, so this times the table that batch
    // would build.
    const size_t window = libff::get_exp_window_size<GroupT>(static_cast<size_t>(state.range(0)));
    const GroupT g = GroupT::random_element();
    for (auto _ : state) {
        auto table = libff::get_window_table(kScalarBits, window, g);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["window"] = static_cast<double>(window);
}
BENCHMARK_TEMPLATE(BM_get_window_table, mcl_bn128_G1)->Arg(1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_get_window_table, mcl_bn128_G2)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

// Single group operations (latency of a dependent chain).
template <typename GroupT>
void BM_add(benchmark::State& state) {
    GroupT p = GroupT::random_element();
    const GroupT q = GroupT::random_element();
    for (auto _ : state) {
        p = p + q;
        // DoNotOptimize keeps p alive, so the compiler cannot drop a chain whose final value is
        // never read.
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_add, mcl_bn128_G1);
BENCHMARK_TEMPLATE(BM_add, mcl_bn128_G2);

template <typename GroupT>
void BM_dbl(benchmark::State& state) {
    GroupT p = GroupT::random_element();
    for (auto _ : state) {
        p = p.dbl();
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_dbl, mcl_bn128_G1);
BENCHMARK_TEMPLATE(BM_dbl, mcl_bn128_G2);

}  // namespace

int main(int argc, char** argv) {
    // The profiling flags and the curve parameters are all set before any case runs, and no case
    // sets them itself.
    libff::inhibit_profiling_info = true;
    libff::inhibit_profiling_counters = true;
    libff::mcl_bn128_pp::init_public_params();
    benchmark::Initialize(&argc, argv);
    // An unrecognized argument makes the program exit with 1 instead of running.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
