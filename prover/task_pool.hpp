#ifndef PROVER_TASK_POOL_HPP_
#define PROVER_TASK_POOL_HPP_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "libsnark/common/config.hpp"
#include "prover/block_pool.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/engine_keys.hpp"
#include "prover/mode.hpp"
#include "prover/proof_task.hpp"

namespace pelm {

/// The proof engine: one BlockPool per block size, built on the first task of that size and kept until
/// the process ends. Every front end hands its tasks to TaskPool::Global().process on its own thread.
///
/// Thread-safe. Pools are built one at a time (a build can take minutes and a GPU's memory); a build holds
/// up the first tasks of other new sizes, but neither tasks of existing sizes nor the status text.
class TaskPool {
  public:
    /// The process-wide engine, built on the first call (concurrent first callers wait for it) with the
    /// service's block circuit and witness reader (make_block_circuit, read_block_witness).
    static TaskPool& Global();

    /// An engine that reads each task's witness with `read_witness`, whose pools build their provers'
    /// circuits with `make_circuit` and give the provers the settings `settings` (the service uses the
    /// built-in ones). Silences the timing blocks of the algebra and proving code for the rest of the
    /// run (they are process-wide) and runs the curve set-up (once per process).
    TaskPool(CircuitFactory make_circuit, WitnessReader read_witness,
             libsnark::Config settings = libsnark::Config());

    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    /// Proves one task on the pool of its block size, on the calling thread. What keeps the task from a
    /// prover throws: no witness, a witness that is not an object, has no "tx_witness" or a size outside
    /// 1 .. kMaxBlockSize (std::invalid_argument, before anything else is done), and what the pool's
    /// build (get) and BlockPool::process throw. Next the witness is read whole (the reader); one that
    /// does not read fails the task with the reader's message on one line in `error`, before any pool is
    /// looked up or built. Failures of the proof itself come back in the task too.
    void process(ProofTask& task);

    /// The pool of `block_size`, built when absent (BlockPool's constructor, with the mode now
    /// configured). A failed build stores nothing, so the next call tries again; two concurrent first
    /// calls for one size build it once. Throws std::invalid_argument for a size outside 1 ..
    /// kMaxBlockSize, and what the build throws.
    std::shared_ptr<BlockPool> get(unsigned long block_size);

    /// The processed verification key of `block_size`, for checking proofs of that size without proving
    /// them: the key of its pool when the pool exists (so a check agrees with the proofs it made), else
    /// the key read now from its file under `key-dir`. Never builds a pool, a prover or a key, whatever
    /// the mode and `init-key`. Throws std::invalid_argument for a size outside 1 .. kMaxBlockSize and
    /// the key_file_error "cannot load the verification key" when there is no pool and the file cannot
    /// be read.
    std::shared_ptr<const ProcessedVerificationKey> verification_key(unsigned long block_size) const;

    /// The mode of pools built from now on; existing pools keep theirs.
    void config_mode(Mode mode) { mode_.store(mode); }

    /// ">>> Task Pool Size: " + number of pools + "\n", then for each pool i (from 0, in the map's
    /// order) "==================== POOL " + i + " ===================\n", its own status lines and
    /// "===================== END =====================\n\n". Never waits for a pool under construction.
    std::string collect_status() const;

  private:
    // The pool of `block_size` when it exists.
    std::shared_ptr<BlockPool> find(unsigned long block_size) const;

    const CircuitFactory make_circuit_;
    const WitnessReader read_witness_;
    const libsnark::Config settings_;
    std::atomic<Mode> mode_{Mode::PROVE};
    // Guards `pools_`; held only for lookups and inserts.
    mutable std::mutex pools_mutex_;
    std::unordered_map<unsigned long, std::shared_ptr<BlockPool>> pools_;
    // Held for the whole build of a pool.
    std::mutex build_mutex_;
};

}  // namespace pelm

#endif  // PROVER_TASK_POOL_HPP_
