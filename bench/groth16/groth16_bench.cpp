#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_prover.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

// Key generation, proof and verification of synthetic systems of 2^k constraints (four public inputs), the
// proof on the host runtime. Each case reports the peak resident memory of the process while it ran
// ("peak_MiB": the kernel's high-water mark is reset before the case).

namespace {

using groth16_test::FieldT;
using ppT = libff::mcl_bn128_pp;

constexpr size_t inputs = 4;

void reset_peak_memory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_memory_mib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

void quiet_set_up() {
    ppT::init_public_params();
    libff::inhibit_profiling_info = true;
    libff::inhibit_profiling_counters = true;
}

std::unique_ptr<libsnark::protoboard<FieldT>> circuit(size_t log_constraints) {
    auto pb = std::make_unique<libsnark::protoboard<FieldT>>();
    // Leave room for the input rows so that the domain is exactly 2^k.
    groth16_test::build_synthetic_circuit(*pb, inputs, (size_t(1) << log_constraints) - inputs - 1, 1);
    return pb;
}

void BM_groth16_generator(benchmark::State& state) {
    quiet_set_up();
    const auto pb = circuit(static_cast<size_t>(state.range(0)));
    reset_peak_memory();
    for (auto _ : state) {
        auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb->constraint_system);
        benchmark::DoNotOptimize(keypair);
    }
    state.counters["constraints"] = static_cast<double>(pb->constraint_system.constraints.size());
    state.counters["peak_MiB"] = peak_memory_mib();
}

// The GPU prover on the host runtime with the service's settings (16-bit windows).
void BM_groth16_prover(benchmark::State& state) {
    quiet_set_up();
    const auto pb = circuit(static_cast<size_t>(state.range(0)));
    const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<ppT> pk(
        libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb->constraint_system).pk);
    libsnark::ProverContext<ppT> ctx;
    ctx.pk = &pk;
    ctx.cs = &pb->constraint_system;
    ctx.domain = ethsnarks::get_domain(*pb, pk, ctx.config);
    const size_t m = ctx.domain->m;
    ctx.exponents.assign(std::max(pb->num_variables() + 1, m - 1), libff::bigint<4>());
    ctx.aA.assign(m + 1, FieldT::one());
    ctx.aB.assign(m + 1, FieldT::one());
    ctx.aH.assign(m + 1, FieldT::one());
    reset_peak_memory();
    for (auto _ : state) {
        auto proof = libsnark::r1cs_gg_ppzksnark_zok_prover<ppT>(ctx, pb->values);
        benchmark::DoNotOptimize(proof);
    }
    state.counters["constraints"] = static_cast<double>(pb->constraint_system.constraints.size());
    state.counters["peak_MiB"] = peak_memory_mib();
}

void BM_groth16_verifier(benchmark::State& state) {
    quiet_set_up();
    const auto pb = circuit(10);
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb->constraint_system);
    // Verification costs the same for any proof; a wrong one runs every step too.
    libsnark::r1cs_gg_ppzksnark_zok_proof<ppT> proof{keypair.vk.alpha_g1, keypair.vk.beta_g2,
                                                     keypair.vk.alpha_g1};
    const libsnark::r1cs_gg_ppzksnark_zok_primary_input<ppT> input(pb->values.begin() + 1,
                                                                   pb->values.begin() + 1 + inputs);
    reset_peak_memory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<ppT>(keypair.vk, input, proof));
    }
    state.counters["peak_MiB"] = peak_memory_mib();
}

}  // namespace

BENCHMARK(BM_groth16_generator)->DenseRange(16, 20, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_groth16_prover)->DenseRange(16, 20, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_groth16_verifier)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
