#include <cstddef>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "circuit/gadgets/sha256_many.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace {

using ethsnarks::FieldT;

// A message of the given number of blocks' worth of bytes, less the room its padding needs, so that the
// padded string has exactly that many blocks.
size_t message_bits_for_blocks(int64_t blocks) {
    return static_cast<size_t>(blocks) * 512 - 72;
}

ethsnarks::VariableArrayT message(ethsnarks::ProtoboardT& pb, size_t bits) {
    ethsnarks::VariableArrayT input;
    input.allocate(pb, bits);
    for (size_t i = 0; i < bits; ++i) {
        pb.val(input[i]) = ((i * 7) % 3) == 0 ? FieldT::one() : FieldT::zero();
    }
    return input;
}

// Construction and constraints of a multi-block digest, per block.
void BM_sha256_many_build(benchmark::State& state) {
    const size_t bits = message_bits_for_blocks(state.range(0));
    for (auto _ : state) {
        ethsnarks::ProtoboardT pb;
        const ethsnarks::VariableArrayT input = message(pb, bits);
        pelm::SHA256ManyGadgetT gadget(pb, input, ".hasher");
        gadget.generate_r1cs_constraints();
        benchmark::DoNotOptimize(pb.constraint_system.constraints.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_sha256_many_build)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

// The witness of a built multi-block digest, per block.
void BM_sha256_many_witness(benchmark::State& state) {
    const size_t bits = message_bits_for_blocks(state.range(0));
    ethsnarks::ProtoboardT pb;
    const ethsnarks::VariableArrayT input = message(pb, bits);
    pelm::SHA256ManyGadgetT gadget(pb, input, ".hasher");
    gadget.generate_r1cs_constraints();
    for (auto _ : state) {
        gadget.generate_r1cs_witness();
        benchmark::DoNotOptimize(pb.values.back());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_sha256_many_witness)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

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
