#include <malloc.h>

#include <cstddef>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace {

using FieldT = libff::mcl_bn128_Fr;
using LC = libsnark::linear_combination<FieldT>;

// A synthetic circuit of n constraints shaped like the block circuit's common ones: two terms in A and
// B, one in C, coefficients drawn from a small set as in real circuits (one, minus one, powers of two):
// (x_i + c·x_{i+1}) · (x_{i+2} + 1) = z_i, with a witness that satisfies all of them.
class SyntheticCircuit {
  public:
    explicit SyntheticCircuit(size_t n) : n_(n) {
        coefficients_ = {FieldT::one(), -FieldT::one()};
        FieldT power = FieldT(2);
        for (int i = 0; i < 254; ++i, power += power) {
            coefficients_.push_back(power);
        }
        xs_.allocate(pb_, n + 2);
        zs_.allocate(pb_, n);
    }

    void generate_constraints() {
        for (size_t i = 0; i < n_; ++i) {
            LC a(xs_[i]);
            a.add_term(xs_[i + 1], coefficient(i));
            pb_.constraint_system.add_constraint(
                libsnark::r1cs_constraint<FieldT>(a, LC(xs_[i + 2]) + LC(1), zs_[i]));
        }
    }

    void generate_witness() {
        for (size_t i = 0; i < n_ + 2; ++i) {
            pb_.val(xs_[i]) = FieldT(static_cast<long>(i * 2654435761u));
        }
        for (size_t i = 0; i < n_; ++i) {
            pb_.val(zs_[i]) = (pb_.val(xs_[i]) + coefficient(i) * pb_.val(xs_[i + 1])) *
                              (pb_.val(xs_[i + 2]) + FieldT::one());
        }
    }

    const libsnark::protoboard<FieldT>& pb() const { return pb_; }

  private:
    const FieldT& coefficient(size_t i) const { return coefficients_[i % coefficients_.size()]; }

    size_t n_;
    std::vector<FieldT> coefficients_;
    libsnark::protoboard<FieldT> pb_;
    libsnark::pb_variable_array<FieldT> xs_;
    libsnark::pb_variable_array<FieldT> zs_;
};

size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Building the constraints of an n-constraint circuit (variables allocated beforehand, not timed), and
// the heap bytes the constraint store takes per constraint.
void BM_add_constraints(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    double store_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto circuit = std::make_unique<SyntheticCircuit>(n);
        const size_t before = heap_in_use();
        state.ResumeTiming();
        circuit->generate_constraints();
        state.PauseTiming();
        store_bytes = static_cast<double>(heap_in_use() - before);
        circuit.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    state.counters["store_bytes_per_constraint"] = store_bytes / static_cast<double>(n);
}
BENCHMARK(BM_add_constraints)->RangeMultiplier(16)->Range(1 << 16, 1 << 20)->Unit(benchmark::kMillisecond);

// The whole build of an n-constraint circuit: allocation, constraints and witness; heap bytes per
// constraint of everything it holds (constraint store, assignment of 2n + 2 variables).
void BM_build_circuit(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    double heap_bytes = 0;
    for (auto _ : state) {
        const size_t before = heap_in_use();
        auto circuit = std::make_unique<SyntheticCircuit>(n);
        circuit->generate_constraints();
        circuit->generate_witness();
        state.PauseTiming();
        heap_bytes = static_cast<double>(heap_in_use() - before);
        circuit.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    state.counters["heap_bytes_per_constraint"] = heap_bytes / static_cast<double>(n);
}
BENCHMARK(BM_build_circuit)->RangeMultiplier(16)->Range(1 << 16, 1 << 20)->Unit(benchmark::kMillisecond);

// The parallel satisfaction check of a built n-constraint circuit on the default team size.
void BM_is_satisfied(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    SyntheticCircuit circuit(n);
    circuit.generate_constraints();
    circuit.generate_witness();
    for (auto _ : state) {
        if (!circuit.pb().constraint_system.is_satisfied(circuit.pb().values)) {
            state.SkipWithError("synthetic circuit is not satisfied");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_is_satisfied)
    ->RangeMultiplier(16)
    ->Range(1 << 16, 1 << 20)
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
