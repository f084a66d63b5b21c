/*
 * Benchmarks Jubjub point arithmetic from ethsnarks in two forms: native Edwards addition and
 * basepoint derivation, and the circuit gadgets for variable-base and fixed-base scalar
 * multiplication. Each gadget is timed twice: once building its variables and constraints from an
 * empty protoboard, and once regenerating the witness on a circuit built beforehand. All
 * benchmarks share one static set of curve parameters. The scalar bits come from a fixed pattern,
 * so every run sees the same inputs. main initialises the mcl BN128 fields before any benchmark
 * creates field values.
 */
#include <cstddef>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "circuit/utils/jubjub_params.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/fixed_base_mul.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/scalar_mult.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableArrayT;
using ethsnarks::jubjub::EdwardsPoint;
using ethsnarks::jubjub::Params;

// A function-local static, so the parameters are built on the first call and every later call
// returns the same object. Most benchmarks call this before their timed loop, so the construction
// cost lands there.
const Params& block_params() {
    static const Params params = pelm::makeJubjubParams();
    return params;
}

// n scalar bits of a fixed pattern with both values well mixed.
VariableArrayT scalar(ProtoboardT& pb, size_t n) {
    VariableArrayT bits;
    // The bits are allocated on the caller's protoboard, which must be the same one the gadget is
    // built on.
    bits.allocate(pb, n);
    for (size_t i = 0; i < n; ++i) {
        // Since 5 and 3 are coprime, this sets exactly the bits whose index is a multiple of 3.
        // For example, i=0 gives 0 (one), i=1 gives 5%3=2 (zero), i=2 gives 10%3=1 (zero) and i=3
        // gives 15%3=0 (one). Of 254 bits, 85 are ones.
        pb.val(bits[i]) = ((i * 5) % 3) == 0 ? FieldT::one() : FieldT::zero();
    }
    return bits;
}

void BM_EdwardsPoint_add(benchmark::State& state) {
    const EdwardsPoint b(block_params().base_x, block_params().base_y);
    // Starting at 2·B makes the first addition one of two distinct points. Each iteration then
    // adds B to the previous sum (3B, 4B, ...), so the additions form a dependent chain.
    EdwardsPoint p = b.dbl(block_params());
    for (auto _ : state) {
        p = p.add(b, block_params());
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EdwardsPoint_add);

void BM_EdwardsPoint_make_basepoint(benchmark::State& state) {
    uint32_t sequence = 0;
    for (auto _ : state) {
        // The mask keeps the sequence number in 0..65535, so successive calls derive different
        // basepoints and wrap around after 65536 iterations.
        benchmark::DoNotOptimize(EdwardsPoint::make_basepoint("bench", sequence++ & 0xFFFF, block_params()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EdwardsPoint_make_basepoint);

// Construction and constraints of a variable-base multiplication (h·A of a signature check).
void BM_ScalarMult_build(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // A fresh protoboard each iteration makes the timing include allocation from empty. A
        // shared one would keep accumulating variables and constraints across iterations.
        ProtoboardT pb;
        const EdwardsPoint b(block_params().base_x, block_params().base_y);
        const auto point = b.as_VariablePointT(pb, "");
        ethsnarks::jubjub::ScalarMult mult(pb, block_params(), point.x, point.y, scalar(pb, n), "");
        mult.generate_r1cs_constraints();
        benchmark::DoNotOptimize(pb.constraint_system.constraints.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScalarMult_build)->Arg(254)->Unit(benchmark::kMicrosecond);

void BM_ScalarMult_witness(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // Everything is built once outside the loop, so only witness generation is timed; each
    // iteration recomputes the same witness for the same scalar.
    ProtoboardT pb;
    const EdwardsPoint b(block_params().base_x, block_params().base_y);
    const auto point = b.as_VariablePointT(pb, "");
    ethsnarks::jubjub::ScalarMult mult(pb, block_params(), point.x, point.y, scalar(pb, n), "");
    mult.generate_r1cs_constraints();
    for (auto _ : state) {
        mult.generate_r1cs_witness();
        benchmark::DoNotOptimize(pb.values.back());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScalarMult_witness)->Arg(254)->Unit(benchmark::kMicrosecond);

// Construction, window tables included, and constraints of a fixed-base multiplication (s·B).
void BM_fixed_base_mul_build(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        ProtoboardT pb;
        // Unlike ScalarMult, the base is passed as the constant parameter coordinates rather than
        // as protoboard variables.
        ethsnarks::jubjub::fixed_base_mul mult(pb, block_params(), block_params().base_x,
                                               block_params().base_y, scalar(pb, n), "");
        mult.generate_r1cs_constraints();
        benchmark::DoNotOptimize(pb.constraint_system.constraints.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fixed_base_mul_build)->Arg(254)->Unit(benchmark::kMicrosecond);

void BM_fixed_base_mul_witness(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // Built outside the loop as in BM_ScalarMult_witness, so the window tables and constraints are
    // not part of the witness timing.
    ProtoboardT pb;
    ethsnarks::jubjub::fixed_base_mul mult(pb, block_params(), block_params().base_x, block_params().base_y,
                                           scalar(pb, n), "");
    mult.generate_r1cs_constraints();
    for (auto _ : state) {
        mult.generate_r1cs_witness();
        benchmark::DoNotOptimize(pb.values.back());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fixed_base_mul_witness)->Arg(254)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // This must precede any benchmark, because FieldT values and the Jubjub parameters are
    // computed in these fields.
    libff::init_mcl_bn128_fields();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
