/*
 * Four cases measure the block circuit at 8 slots. Each case builds its own Board, a protoboard
 * plus a UniversalCircuit whose constraints are generated for the slot count. BM_block_circuit
 * times construction and reports variable and constraint counts. BM_block_witness reuses one board
 * and refills its assignment each iteration, while BM_block_keys times key generation over a
 * board's constraint system. BM_block_proof generates keys for a BlockProver, runs one untimed
 * warm-up proof, then times whole proof tasks. Every case calls quiet_set_up first, and the memory
 * cases reset the peak counter just before the part they measure.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "bench/common/peak_memory.hpp"
#include "bench/common/quiet_set_up.hpp"
#include "circuit/circuits/universal_circuit.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "prover/block_prover.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/engine_keys.hpp"
#include "prover/proof_task.hpp"
#include "tools/rollup_model/random_block.hpp"

// A rollup block of N slots as the service handles it: the circuit's construction, one witness (filled
// and checked against every constraint), the key generation, and one whole proof task (witness, check,
// proof on the host runtime with the service's settings, verification). Blocks come from the witness
// generator with seed 1, the committed example's seed.

namespace {

using pelm::FieldT;
using pelm_bench::peak_memory_mib;
using pelm_bench::quiet_set_up;
using pelm_bench::reset_peak_memory;

// pb is declared before circuit, so it is constructed first and already exists when circuit
// receives it in its initializer; the constructor then generates the constraints for the given
// slot count.
struct Board {
    pelm::ProtoboardT pb;
    pelm::UniversalCircuit circuit{pb, "block"};
    explicit Board(unsigned slots) { circuit.generateConstraints(slots); }
};

void BM_block_circuit(benchmark::State& state) {
    quiet_set_up();
    const unsigned slots = static_cast<unsigned>(state.range(0));
    // Resetting after the set-up makes peak_MiB the highest resident memory from here on, so the
    // board built below counts and earlier cases' peaks do not.
    reset_peak_memory();
    size_t variables = 0;
    size_t constraints = 0;
    // Iterations(1) runs this body once; the counts are read before the board is destroyed at the
    // end of the iteration.
    for (auto _ : state) {
        const Board board(slots);
        variables = board.pb.num_variables();
        constraints = board.pb.constraint_system.constraints.size();
    }
    state.counters["variables"] = static_cast<double>(variables);
    state.counters["constraints"] = static_cast<double>(constraints);
    state.counters["peak_MiB"] = peak_memory_mib();
}

void BM_block_witness(benchmark::State& state) {
    quiet_set_up();
    const unsigned slots = static_cast<unsigned>(state.range(0));
    // Seed 1 gives the same block on every run, so the timed witness work repeats exactly.
    const rollup_model::BuiltBlock block = rollup_model::random_block(slots, 1);
    // The board is built outside the loop, so only witness filling and the satisfaction check are
    // timed.
    Board board(slots);
    for (auto _ : state) {
        // Zeroing every entry keeps an iteration from inheriting the previous iteration's values;
        // the first entry is then set to one before the witness is generated.
        std::fill(board.pb.values.begin(), board.pb.values.end(), FieldT::zero());
        board.pb.values[0] = FieldT::one();
        // A witness that fails to generate or to satisfy every constraint ends the case with an
        // error rather than timing a block that would not prove.
        if (!board.circuit.generateWitness(block.witness) ||
            !board.pb.constraint_system.is_satisfied(board.pb.values)) {
            state.SkipWithError("the generated block does not prove");
            return;
        }
    }
}

void BM_block_keys(benchmark::State& state) {
    quiet_set_up();
    // The board is built before the reset, so its construction peaks are excluded, though its
    // resident memory still counts toward peak_MiB.
    const Board board(static_cast<unsigned>(state.range(0)));
    reset_peak_memory();
    for (auto _ : state) {
        auto keypair =
            libsnark::r1cs_gg_ppzksnark_zok_generator<libff::mcl_bn128_pp>(board.pb.constraint_system);
        // DoNotOptimize marks the key pair as used, so the generator call stays in the timed loop.
        benchmark::DoNotOptimize(keypair);
    }
    state.counters["peak_MiB"] = peak_memory_mib();
}

void BM_block_proof(benchmark::State& state) {
    quiet_set_up();
    const unsigned slots = static_cast<unsigned>(state.range(0));
    const rollup_model::BuiltBlock block = rollup_model::random_block(slots, 1);
    pelm::ProvingKey pk;
    pelm::ProcessedVerificationKey pvk;
    pelm::BlockProver prover(slots, 0, pk, pvk, pelm::make_block_circuit, libsnark::Config());
    {
        // The key pair is generated over the prover's own constraint system, so the keys match its
        // circuit; only pk and pvk outlive this scope.
        const auto keypair =
            libsnark::r1cs_gg_ppzksnark_zok_generator<libff::mcl_bn128_pp>(prover.constraint_system());
        pk = pelm::ProvingKey(keypair.pk);
        pvk = libsnark::r1cs_gg_ppzksnark_zok_verifier_process_vk<libff::mcl_bn128_pp>(keypair.vk);
    }
    // The first proof of a prover allocates its buffers; the service's later proofs reuse them.
    pelm::ProofTask first;
    // The task holds a pointer to the witness, not a copy, so block must outlive every task.
    first.witness = &block.witness;
    prover.process(first);
    // The reset comes after the warm-up proof, so peak_MiB covers only the timed proofs.
    reset_peak_memory();
    for (auto _ : state) {
        pelm::ProofTask task;
        task.witness = &block.witness;
        prover.process(task);
        if (!task.success) {
            state.SkipWithError(task.error.c_str());
            return;
        }
    }
    state.counters["peak_MiB"] = peak_memory_mib();
}

}  // namespace

// Fixed iteration counts replace Google Benchmark's automatic choice: the construction and key
// cases run once, the witness case three times, and the proof case twice.
BENCHMARK(BM_block_circuit)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_block_witness)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_block_keys)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_block_proof)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
