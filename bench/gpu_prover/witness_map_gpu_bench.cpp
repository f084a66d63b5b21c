// The GPU witness map of the prover (constraint evaluation on the CPU, transforms, coset shifts and H on
// the GPU, the coset return on the CPU) for a satisfied system of n multiplication constraints. In the
// host build the GPU part runs on the CPU stand-in runtime.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_to_qap_witness_map.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace {

using ethsnarks::FieldT;

// x_i · x_{i+1} = x_{i+2} over a chain of variables: n constraints, one public input.
std::unique_ptr<ethsnarks::ProtoboardT> chain(size_t n) {
    auto pb = std::make_unique<ethsnarks::ProtoboardT>();
    std::vector<ethsnarks::VariableT> x(n + 2);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i].allocate(*pb);
        pb->val(x[i]) = i < 2 ? FieldT(long(i) + 3) : pb->val(x[i - 2]) * pb->val(x[i - 1]);
    }
    for (size_t i = 0; i < n; ++i) {
        pb->constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(x[i], x[i + 1], x[i + 2]));
    }
    pb->set_input_sizes(1);
    return pb;
}

void BM_witness_map_gpu(benchmark::State& state) {
    const std::unique_ptr<ethsnarks::ProtoboardT> pb = chain(size_t(state.range(0)));
    const std::shared_ptr<libfqfft::evaluation_domain<FieldT>> domain = ethsnarks::get_domain(
        *pb, libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>(), libsnark::Config());
    std::vector<FieldT> aA(domain->m + 1), aB(domain->m + 1), aH(domain->m + 1);
    for (auto _ : state) {
        libsnark::r1cs_to_qap_witness_map(domain, pb->constraint_system, pb->values, aA, aB, aH);
        benchmark::DoNotOptimize(aH.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_witness_map_gpu)
    ->Arg((1 << 14) - 2)
    ->Arg((1 << 16) - 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
