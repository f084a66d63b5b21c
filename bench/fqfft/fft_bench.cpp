/*
 * This times libfqfft's recursive_domain FFT over the mcl_bn128 scalar field at 2^16, 2^20 and
 * 2^22 points. Domains are cached by size, so their construction stays outside the timed loop.
 * Each case transforms a deterministic input in place, over and over.
 */
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libsnark/common/config.hpp"

namespace {

using FieldT = libff::mcl_bn128_Fr;

// Domains are built once per size, outside the timed region (construction computes every table).
libfqfft::recursive_domain<FieldT>& domain_of_size(size_t m) {
    // Each size is built the first time it is requested and kept until exit; later calls return
    // the same domain.
    static std::map<size_t, std::unique_ptr<libfqfft::recursive_domain<FieldT>>> domains;
    auto& d = domains[m];
    if (!d) {
        d = std::make_unique<libfqfft::recursive_domain<FieldT>>(m, libsnark::Config());
    }
    return *d;
}

// A transform input of m + 1 entries without drawing millions of random numbers.
std::vector<FieldT> input_of_size(size_t m) {
    std::vector<FieldT> a(m + 1);
    // Entries follow x → x·1000003 + 1 from 12345, so the second entry is 12345·1000003 + 1 =
    // 12345037036.
    FieldT x = FieldT(12345);
    const FieldT c = FieldT(1000003);
    for (FieldT& e : a) {
        e = x;
        x = x * c + FieldT::one();
    }
    return a;
}

void BM_recursive_FFT(benchmark::State& state) {
    const size_t m = static_cast<size_t>(state.range(0));
    auto& domain = domain_of_size(m);
    std::vector<FieldT> a = input_of_size(m);
    for (auto _ : state) {
        // FFT transforms a in place, so each iteration works on the previous iteration's output
        // rather than on the original input.
        domain.FFT(a);
        benchmark::DoNotOptimize(a.data());
    }
    // Counting m points per transform makes the report read in points per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m));
}

BENCHMARK(BM_recursive_FFT)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
