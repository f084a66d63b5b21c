// The GPU path of the staged FFT (the witness map's kernels, here on the host runtime) next to the CPU
// transform of the same recursive domain, for 2^16 and 2^20 points. The ratio of the two is the cost of
// running the GPU code on the CPU runtime, not a device figure.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gpu/cgbn_math.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libsnark/common/config.hpp"
#include "tests/gpu_fft/gpu_staged_fft.hpp"

namespace {

using gpu_fft_test::DeviceFrArray;
using gpu_fft_test::Fr;
using gpu_fft_test::GpuStagedFft;

// Domains and their device plans are built once per size, outside the timed region.
struct Prepared {
    std::unique_ptr<libfqfft::recursive_domain<Fr>> domain;
    std::unique_ptr<GpuStagedFft> gpu;
};

Prepared& prepared(size_t m) {
    static std::map<size_t, Prepared> all;
    Prepared& p = all[m];
    if (!p.domain) {
        p.domain = std::make_unique<libfqfft::recursive_domain<Fr>>(m, libsnark::Config());
        p.gpu = std::make_unique<GpuStagedFft>(*p.domain);
    }
    return p;
}

std::vector<Fr> input_of_size(size_t m) {
    std::vector<Fr> a(m + 1);
    Fr x = Fr(12345);
    const Fr c = Fr(1000003);
    for (Fr& e : a) {
        e = x;
        x = x * c + Fr::one();
    }
    return a;
}

// The forward transform of device-resident data: one gather and one butterfly launch per level, timed until
// the stream has run them.
void BM_gpu_path_FFT(benchmark::State& state) {
    const size_t m = size_t(state.range(0));
    Prepared& p = prepared(m);
    const DeviceFrArray in(input_of_size(m));
    const DeviceFrArray out(std::vector<Fr>(m + 1));
    for (auto _ : state) {
        p.gpu->run(in.get(), out.get(), false);
        gpu::sync(nullptr);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m));
}

void BM_cpu_staged_FFT(benchmark::State& state) {
    const size_t m = size_t(state.range(0));
    Prepared& p = prepared(m);
    std::vector<Fr> a = input_of_size(m);
    for (auto _ : state) {
        p.domain->FFT(a);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m));
}

BENCHMARK(BM_gpu_path_FFT)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cpu_staged_FFT)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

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
