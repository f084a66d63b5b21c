// The benchmark main of the GPU prover: the curve set-up before any benchmark, timing output off.

#include <benchmark/benchmark.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"

int main(int argc, char** argv) {
    libff::inhibit_profiling_info = true;
    libff::mcl_bn128_pp::init_public_params();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
