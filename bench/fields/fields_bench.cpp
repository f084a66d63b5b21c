#include <benchmark/benchmark.h>

#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace {

typedef libff::mcl_bn128_Fr Fr;

// Chains of dependent operations: each result feeds the next one, so the figures are latencies.

void BM_Fr_mul(benchmark::State& state) {
    Fr x = Fr::random_element();
    const Fr y = Fr::random_element();
    for (auto _ : state) {
        x *= y;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fr_mul);

void BM_Fr_sqr(benchmark::State& state) {
    Fr x = Fr::random_element();
    for (auto _ : state) {
        x = x.squared();
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fr_sqr);

void BM_Fr_add(benchmark::State& state) {
    Fr x = Fr::random_element();
    const Fr y = Fr::random_element();
    for (auto _ : state) {
        x += y;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fr_add);

void BM_Fr_inverse(benchmark::State& state) {
    Fr x = Fr::random_element();
    for (auto _ : state) {
        // x + 1 keeps the chain away from zero, which has no inverse (x^-1 + 1 = 0 only for x = -1).
        x = x.inverse() + Fr::one();
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fr_inverse);

}  // namespace

int main(int argc, char** argv) {
    libff::init_mcl_bn128_fields();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
