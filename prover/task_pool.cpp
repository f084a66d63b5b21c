/*
 * Runs the proof engine: process checks a task's witness size, reads the witness, then hands the
 * task to the BlockPool of that size, which get finds or builds. Pools live in pools_ behind
 * pools_mutex_, which is held only briefly. build_mutex_ serialises builds, so a slow build blocks
 * neither lookups nor collect_status. verification_key reuses a pool's key when one exists and
 * otherwise reads the key file without building anything.
 */
#include "prover/task_pool.hpp"

#include <stdexcept>
#include <utility>

#include "kestro/utils/log.hpp"
#include "kestro/utils/string.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "prover/block_size.hpp"
#include "prover/engine_options.hpp"
#include "prover/key_paths.hpp"

namespace pelm {

TaskPool& TaskPool::Global() {
    static TaskPool pool(make_block_circuit, read_block_witness);
    return pool;
}

TaskPool::TaskPool(CircuitFactory make_circuit, WitnessReader read_witness, libsnark::Config settings)
    : make_circuit_(std::move(make_circuit)),
      read_witness_(std::move(read_witness)),
      settings_(std::move(settings)) {
    libff::inhibit_profiling_info = true;
    libff::inhibit_profiling_counters = true;
    LOG(INFO) << "Initialize ZKP public params";
    libff::mcl_bn128_pp::init_public_params();
}

void TaskPool::process(ProofTask& task) {
    if (task.witness == nullptr) {
        throw std::invalid_argument("the proof task has no block witness");
    }
    // Counted first: a list of thousands of slots is refused before any of them is read.
    const unsigned long block_size = block_size_of(*task.witness);
    check_block_size(block_size);
    try {
        // A reader failure becomes the task's error rather than an exception, flattened to one
        // line so it fits a JSON answer; errors thrown before this try still leave the call.
        read_witness_(*task.witness);
    } catch (const std::exception& e) {
        task.error = kestro::string::one_line(e.what());
        return;
    }
    // Holding a shared_ptr rather than a map iterator lets the proof run with no lock held, so
    // tasks of other sizes and the status text are not blocked.
    const std::shared_ptr<BlockPool> pool = get(block_size);
    pool->process(task);
}

std::shared_ptr<BlockPool> TaskPool::get(unsigned long block_size) {
    // Checked again because get is public and may be called without going through process.
    check_block_size(block_size);
    if (auto pool = find(block_size)) {
        return pool;
    }
    std::lock_guard<std::mutex> building(build_mutex_);
    // Another caller may have built it while this one waited for its turn.
    if (auto pool = find(block_size)) {
        return pool;
    }
    // Built holding only build_mutex_: a constructor that throws leaves pools_ untouched, so the
    // next call retries, and pools_mutex_ is taken just for the insert.
    auto pool = std::make_shared<BlockPool>(block_size, mode_.load(), make_circuit_, settings_);
    std::lock_guard<std::mutex> lock(pools_mutex_);
    pools_.emplace(block_size, pool);
    return pool;
}

std::shared_ptr<const ProcessedVerificationKey> TaskPool::verification_key(unsigned long block_size) const {
    check_block_size(block_size);
    if (auto pool = find(block_size)) {
        // Shares the ownership of the pool, which keeps its key alive for as long as the caller holds it.
        return std::shared_ptr<const ProcessedVerificationKey>(pool, &pool->processed_verification_key());
    }
    // Nothing caches this key, so each call for a size without a pool reads and processes the file
    // again.
    const std::string path = block_key_paths(proving_key_dir, block_size).verification_key;
    return std::make_shared<const ProcessedVerificationKey>(
        libsnark::r1cs_gg_ppzksnark_zok_verifier_process_vk<libff::mcl_bn128_pp>(
            read_verification_key(path)));
}

std::shared_ptr<BlockPool> TaskPool::find(unsigned long block_size) const {
    std::lock_guard<std::mutex> lock(pools_mutex_);
    const auto entry = pools_.find(block_size);
    return entry == pools_.end() ? nullptr : entry->second;
}

std::string TaskPool::collect_status() const {
    // The lock covers the whole walk, including each pool's own status, but a build never holds it
    // while constructing, so this does not wait on one.
    std::lock_guard<std::mutex> lock(pools_mutex_);
    std::string status = ">>> Task Pool Size: " + std::to_string(pools_.size()) + "\n";
    unsigned long index = 0;
    for (const auto& entry : pools_) {
        // The index counts iteration positions in the unordered map, not block sizes, so POOL 0
        // can be any size.
        status += "==================== POOL " + std::to_string(index++) + " ===================\n";
        status += entry.second->collect_status();
        status += "===================== END =====================\n\n";
    }
    return status;
}

}  // namespace pelm
