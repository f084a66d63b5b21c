#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "bench/common/peak_memory.hpp"
#include "bench/common/quiet_set_up.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_prover.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/multiexp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

// Key generation, proof and verification of synthetic systems of 2^k constraints (four public inputs), the
// proof on the host runtime. Each case reports the peak resident memory of the process while it ran
// ("peak_MiB": the kernel's high-water mark is reset before the case); the proof also what it adds to the
// memory held before it, by the keys, the system and the context ("proof_MiB"). The proof also reports the
// CPU work it stands for, timed in the same process after it ("cpu_ms", see cpu_work_ms), and the ratio of
// the two.

namespace {

using groth16_test::FieldT;
using ppT = libff::mcl_bn128_pp;

constexpr size_t inputs = 4;

using pelm_bench::peak_memory_mib;
using pelm_bench::quiet_set_up;
using pelm_bench::reset_peak_memory;
using pelm_bench::resident_memory_mib;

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

using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;

// The fastest window width of the CPU bucket method for n points: its windows run one per OpenMP thread,
// each adding n points into 2^c buckets and summing the buckets with 2^(c+1) additions.
unsigned cpu_window_width(size_t n) {
    const size_t threads = static_cast<size_t>(omp_get_max_threads());
    unsigned best = 8;
    double best_cost = 0;
    for (unsigned c = 8; c <= 16; ++c) {
        const size_t rounds = (libff::multi_exp_window_count(c) + threads - 1) / threads;
        const double cost = double(rounds) * double(n + (size_t(2) << c));
        if (c == 8 || cost < best_cost) {
            best = c;
            best_cost = cost;
        }
    }
    return best;
}

template <typename T>
T cpu_multi_exp(const std::vector<T>& points, const std::vector<libff::bigint<4>>& exponents) {
    libsnark::Config config;
    config.multi_exp_c = cpu_window_width(points.size());
    return libff::multi_exp_with_density<T, FieldT, false, libff::multi_exp_method_cpu>(
        points.begin(), points.end(), exponents, std::vector<bool>(), config);
}

template <typename T>
std::vector<libff::bigint<4>> sparse_exponents(const libsnark::sparse_vector<T>& query,
                                               const std::vector<FieldT>& values) {
    std::vector<libff::bigint<4>> exponents;
    for (const size_t index : query.indices) {
        exponents.push_back(values[index].as_bigint());
    }
    return exponents;
}

// Milliseconds of the CPU work that a proof of the context's system replaces: the four multi-exponentiations
// of its queries (A and B over the sparse queries with the assignment, H over m - 1 points with the
// coefficients of H, L over the auxiliary variables) by the CPU bucket method at its best window width,
// and the seven FFTs of the witness map with their coset scalings (an inverse FFT and a coset FFT of A, B
// and C, the inverse coset FFT of H), by the context's domain on the CPU. The exponents are converted
// beforehand; the conversion is not timed.
double cpu_work_ms(libsnark::ProverContext<ppT>& ctx, const std::vector<FieldT>& values) {
    const auto& pk = *ctx.pk;
    const size_t m = ctx.domain->m;
    const size_t inputs = ctx.cs->primary_input_size;
    const std::vector<libff::bigint<4>> a_exponents = sparse_exponents(pk.A_query, values);
    const std::vector<libff::bigint<4>> b_exponents = sparse_exponents(pk.B_query, values);
    std::vector<libff::bigint<4>> h_exponents;
    for (size_t i = 0; i + 1 < m; ++i) {
        h_exponents.push_back(ctx.aH[i].as_bigint());
    }
    std::vector<libff::bigint<4>> l_exponents;
    for (size_t i = inputs + 1; i < values.size(); ++i) {
        l_exponents.push_back(values[i].as_bigint());
    }
    const std::vector<G1> h_points(pk.H_query.begin(), pk.H_query.begin() + static_cast<long>(m - 1));
    std::vector<std::vector<FieldT>> polynomials(4, ctx.aA);
    const FieldT g = FieldT::multiplicative_generator;

    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(cpu_multi_exp(pk.A_query.values, a_exponents));
    benchmark::DoNotOptimize(cpu_multi_exp(pk.B_query.values, b_exponents));
    benchmark::DoNotOptimize(cpu_multi_exp(h_points, h_exponents));
    benchmark::DoNotOptimize(cpu_multi_exp(pk.L_query, l_exponents));
    for (size_t p = 0; p < 3; ++p) {
        ctx.domain->iFFT(polynomials[p]);
        ctx.domain->cosetFFT(polynomials[p], g);
        ctx.domain->FFT(polynomials[p]);
    }
    ctx.domain->iFFT(polynomials[3]);
    ctx.domain->icosetFFT(polynomials[3], g);
    benchmark::DoNotOptimize(polynomials);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The GPU prover on the host runtime with the service's settings. The context serves a first, untimed
// proof and then the timed ones, as a block prover of the service serves its tasks; the peak memory
// covers them all.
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
    const double held_mib = resident_memory_mib();
    benchmark::DoNotOptimize(libsnark::r1cs_gg_ppzksnark_zok_prover<ppT>(ctx, pb->values));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto proof = libsnark::r1cs_gg_ppzksnark_zok_prover<ppT>(ctx, pb->values);
        benchmark::DoNotOptimize(proof);
    }
    const double proof_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["constraints"] = static_cast<double>(pb->constraint_system.constraints.size());
    state.counters["peak_MiB"] = peak_memory_mib();
    state.counters["proof_MiB"] = peak_memory_mib() - held_mib;
    const double cpu_ms = cpu_work_ms(ctx, pb->values);
    state.counters["cpu_ms"] = cpu_ms;
    state.counters["proof_per_cpu"] = proof_ms / cpu_ms;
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
