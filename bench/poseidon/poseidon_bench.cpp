/*
 * Benchmarks ethsnarks Poseidon gadgets at five widths, measuring two costs. One is the witness of
 * a single hash on a circuit built beforehand. The other is building n independent instances,
 * together with the heap bytes each instance holds. Each gadget type's template is created by
 * get_master, which main calls before any benchmark so that set-up stays outside the measurements.
 * Heap use is read from glibc's mallinfo2 for the whole process, so anything else allocating at
 * the same time is counted too.
 */
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include <benchmark/benchmark.h>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableArrayT;

using Width5OneInput = ethsnarks::Poseidon_gadget_T<5, 1, 6, 52, 1, 1, true>;
using Width5FourInputs = ethsnarks::Poseidon_gadget_T<5, 1, 6, 52, 4, 1, true>;
using Width6 = ethsnarks::Poseidon_gadget_T<6, 1, 6, 52, 5, 1, true>;
using Width8 = ethsnarks::Poseidon_gadget_T<8, 1, 6, 53, 7, 1, true>;
using Width9 = ethsnarks::Poseidon_gadget_T<9, 1, 6, 53, 8, 1, true>;

size_t heap_in_use() {
    // uordblks counts bytes in allocated heap chunks and hblkhd counts bytes in separately mapped
    // blocks; their sum is the live heap.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The witness of one hash on a built circuit: the rounds on this thread's template values and the copy
// into the circuit.
template <typename Gadget, size_t inputs_per_hash>
void BM_poseidon_witness(benchmark::State& state) {
    ProtoboardT pb;
    VariableArrayT inputs;
    inputs.allocate(pb, inputs_per_hash);
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Input i is set to 7i+3, so four inputs are 3, 10, 17 and 24, fixed for every run.
        pb.val(inputs[i]) = FieldT(static_cast<long>(7 * i + 3));
    }
    Gadget gadget(pb, inputs, "");
    // Constraints are generated once; the loop recomputes the witness for the same inputs.
    gadget.generate_r1cs_constraints();
    for (auto _ : state) {
        gadget.generate_r1cs_witness();
        benchmark::DoNotOptimize(pb.values.data());
    }
    // The check runs after the loop, so it is untimed. An unsatisfied circuit is reported as an
    // error instead of a timing.
    if (!pb.constraint_system.is_satisfied(pb.values)) {
        state.SkipWithError("Poseidon circuit is not satisfied");
    }
    state.SetItemsProcessed(state.iterations());
}
// The second template argument must equal the gadget's input count, because exactly that many
// input variables are allocated.
BENCHMARK_TEMPLATE(BM_poseidon_witness, Width5OneInput, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_poseidon_witness, Width5FourInputs, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_poseidon_witness, Width6, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_poseidon_witness, Width8, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_poseidon_witness, Width9, 8)->Unit(benchmark::kMicrosecond);

// Building a circuit of n instances (inputs, own variables and borrowed constraints; the template exists
// already) and the heap bytes the circuit holds per instance.
template <typename Gadget, size_t inputs_per_hash>
void BM_poseidon_circuit_build(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    double bytes_per_instance = 0;
    for (auto _ : state) {
        // This snapshot is taken before the protoboard exists, so the difference covers everything
        // the circuit allocates.
        const size_t before = heap_in_use();
        auto pb = std::make_unique<ProtoboardT>();
        // A deque never moves elements it already holds when growing, so each gadget keeps the
        // address it was built at.
        auto instances = std::make_unique<std::deque<Gadget>>();
        for (size_t i = 0; i < n; ++i) {
            VariableArrayT inputs;
            inputs.allocate(*pb, inputs_per_hash);
            instances->emplace_back(*pb, inputs, "");
            instances->back().generate_r1cs_constraints();
        }
        // Pausing keeps the heap measurement and the freeing of the circuit out of the build
        // timing.
        state.PauseTiming();
        // For example, a heap growth of 50,000,000 bytes over 10000 instances gives 5000 bytes per
        // instance.
        bytes_per_instance = static_cast<double>(heap_in_use() - before) / static_cast<double>(n);
        // The gadgets are freed before the protoboard they were built on.
        instances.reset();
        pb.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    // This reports the value from the last iteration only.
    state.counters["heap_bytes_per_instance"] = bytes_per_instance;
}
BENCHMARK_TEMPLATE(BM_poseidon_circuit_build, Width5OneInput, 1)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_poseidon_circuit_build, Width5FourInputs, 4)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_poseidon_circuit_build, Width6, 5)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_poseidon_circuit_build, Width8, 7)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_poseidon_circuit_build, Width9, 8)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    libff::init_mcl_bn128_fields();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The one-time template set-up of every type happens here, outside the measured loops.
    Width5OneInput::get_master();
    Width5FourInputs::get_master();
    Width6::get_master();
    Width8::get_master();
    Width9::get_master();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
