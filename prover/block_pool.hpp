#ifndef PROVER_BLOCK_POOL_HPP_
#define PROVER_BLOCK_POOL_HPP_

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libsnark/common/config.hpp"
#include "prover/block_prover.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/engine_keys.hpp"
#include "prover/mode.hpp"
#include "prover/proof_task.hpp"

namespace pelm {

/// Serves every proof of one block size: owns the Groth16 keys of that size (files under the option
/// `key-dir`, generated once with `init-key`) and, in Mode::PROVE, one BlockProver per CUDA device. Each
/// task takes a free prover (the most recently returned first), proves on the calling thread outside the
/// pool's lock and gives the prover back; tasks beyond the number of provers wait for one.
///
/// Thread-safe: any number of threads may call process, get_prover, free_prover, resize and
/// collect_status at once. Neither copied nor moved.
class BlockPool {
  public:
    /// Builds the pool. Creates the key directory (mode 0750) when it is missing and removes the
    /// unfinished key files that killed processes left there. Mode::PROVE: when the proving-key file
    /// exists, loads the verification key and then the proving key, and only then builds one prover per
    /// CUDA device (prover i on device i) with `make_circuit` and the prover settings `settings`, so that
    /// a missing or damaged key builds no circuit. When it is missing: without `init-key` the failed
    /// check "proving key file: " + path + " not exist." (std::logic_error) before anything is built;
    /// with it, takes the key name's generation lock (KeyGenerationLock on the lock file of
    /// block_key_paths), waiting, without a time limit but for the stop, while another pool of any
    /// process on the key directory holds it; under the lock, when the proving key has appeared
    /// meanwhile, loads the keys as above, and otherwise generates the keys (generate_keypair: the key
    /// files first, then the provers and the generation), releases the lock and loads them back. A generation
    /// that fails or is stopped leaves no key file of its size: a verification key without its proving key,
    /// also one an earlier run left, is removed. Mode::VERIFY: loads the verification key only. With no CUDA
    /// device the pool has no prover: existing keys still load, key generation fails. Throws what the key
    /// steps throw (std::runtime_error naming the file for a key or lock file that cannot be read or written;
    /// std::runtime_error when keys cannot be generated), what building a prover throws, and
    /// kestro::utils::InterruptError when the process stops meanwhile, also while it waits for the lock
    /// and during key generation.
    BlockPool(unsigned long block_size, Mode mode, CircuitFactory make_circuit = make_block_circuit,
              libsnark::Config settings = libsnark::Config());

    /// Deletes the provers and the keys. A prover still in use is a broken invariant of the caller: the
    /// FATAL line "still have on-process prover" is written and the process aborts, since the prover's
    /// thread would go on using the keys and lists freed here.
    ~BlockPool();

    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// Proves one task on a free prover (BlockProver::process: failures come back in the task): the
    /// prover of the task's device when the task names one that a prover of the pool keeps to, waiting
    /// for it while it is in use; otherwise any free prover. Throws,
    /// leaving the task untouched, when the pool is not in Mode::PROVE (the failed check "prover mode is
    /// not PROVE, switch first please", std::logic_error) or has no prover at all (std::runtime_error).
    void process(ProofTask& task);

    /// A free prover with its assignment reset, moved to the list of provers in use: the one that keeps
    /// to `device` when the pool has one (waiting, without a time limit, while it is in use), otherwise
    /// (and for kAnyDevice) the most recently returned one, waiting while every prover is in use. Throws
    /// std::runtime_error when the pool has no prover (no CUDA device, or resized to 0), also to a caller
    /// that is waiting when that happens.
    BlockProver* get_prover(int device = kAnyDevice);

    /// Gives back a prover that get_prover handed out and wakes one waiter. Handing in anything else is a
    /// failed check (std::logic_error).
    void free_prover(BlockProver* prover);

    /// Sets the number of provers to n, building new ones or deleting free ones; provers in use are never
    /// deleted, so the pool ends with max(n, provers in use). Returns that number. Each new prover keeps
    /// to the CUDA device that the fewest provers of the pool keep to (the lowest of those), so n
    /// provers on n devices take one each. New provers are built
    /// outside the lock, so tasks and the status go on meanwhile; resizes run one after another. Throws
    /// what building a prover throws (the provers built until then join the pool).
    unsigned long resize(unsigned long n);

    /// Four lines: "* Pool Capcity: " total provers, "* Block Size(Tx Container): " block size,
    /// "* Free Pool Size: " and "* Work Pool Size: " the sizes of the two lists, each ending in "\n".
    std::string collect_status() const;

    /// Generates a key pair on a prover's constraint system and writes it. First creates both key files
    /// as empty temporaries beside their targets (StagedFile, locked from now on), creating missing "pk"
    /// and "vk" directories (mode 0750), so that a key directory that cannot take them fails in seconds,
    /// before any circuit is built; then builds one prover per CUDA device when the pool has none, and
    /// generates. Both keys are written whole into their temporaries (the proving key's write checks the
    /// stop every few MB), and only then put in place, the verification key first, then the proving
    /// key, whose presence says that the keys exist. A generation that fails or is stopped leaves no
    /// temporary and puts no key in place, unless the proving key's rename fails after the verification
    /// key's (the constructor then removes the verification key). The caller holds the key name's
    /// KeyGenerationLock, so no other pool writes these files meanwhile. Throws the key_file_error
    /// "cannot write the verification key" or "cannot write the proving key" naming the key file, the
    /// temporary and the system's reason when one cannot be created or written, std::runtime_error when
    /// the pool has no prover (no CUDA device), what building a prover throws, and
    /// kestro::utils::InterruptError when the process stops during the generation or the writing.
    void generate_keypair(const std::string& pk_path, const std::string& vk_path);

    /// Replaces the proving key by the key file at `path`. Throws std::runtime_error naming the file when
    /// it cannot be opened or is damaged, truncated or followed by other bytes.
    void load_proving_key(const std::string& path);

    /// Replaces the verification key (and its processed form) by the key JSON at `path`. Throws
    /// std::runtime_error naming the file when it cannot be opened or holds no valid key.
    void load_verification_key(const std::string& path);

    /// The verification key, and the same key ready for the verifier; set once during construction and
    /// read-only afterwards.
    const VerificationKey& verification_key() const { return vk_; }
    const ProcessedVerificationKey& processed_verification_key() const { return pvk_; }

    unsigned long block_size() const { return block_size_; }
    Mode mode() const { return mode_; }

  private:
    // The devices of the provers to build for a total of n, each the least used one. Holds the lock.
    std::vector<int> missing_devices_locked(unsigned long n) const;

    // Provers beyond n - (provers in use) free provers leave the free list into `doomed`, to be deleted
    // by the caller after it unlocks. Holds the lock.
    unsigned long trim_locked(unsigned long n, std::vector<std::unique_ptr<BlockProver>>& doomed);

    mutable std::mutex mutex_;
    std::condition_variable prover_returned_;
    std::vector<std::unique_ptr<BlockProver>> free_pool_;
    std::vector<std::unique_ptr<BlockProver>> work_pool_;
    // Serialises resize, whose prover construction runs outside `mutex_`.
    std::mutex resize_mutex_;
    const unsigned long block_size_;
    const Mode mode_;
    const CircuitFactory make_circuit_;
    const libsnark::Config settings_;
    ProvingKey pk_;
    VerificationKey vk_;
    ProcessedVerificationKey pvk_;
};

}  // namespace pelm

#endif  // PROVER_BLOCK_POOL_HPP_
