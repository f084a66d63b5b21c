#ifndef PROVER_BLOCK_PROVER_HPP_
#define PROVER_BLOCK_PROVER_HPP_

#include <memory>
#include <string>

#include "circuit/circuits/circuit.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/prover_context.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/engine_keys.hpp"
#include "prover/proof_task.hpp"

namespace pelm {

class BlockPool;

/// One reusable proving station for blocks of one size: the block circuit built once on a protoboard of
/// its own, and the GPU prover's state for it (settings, FFT domain, scratch vectors). For each task it
/// fills the witness, checks every constraint, renders the public data, proves on the task's device and
/// checks the proof against the verification key before it reports success.
///
/// A prover serves one task at a time: its pool hands it to one thread, which gives it back when done.
/// It keeps to the CUDA device its pool gave it, so that each device holds one prover's working set. It
/// borrows its pool's keys, which must outlive it and stay unchanged while it proves. Neither copied
/// nor moved.
class BlockProver {
  public:
    /// Builds the circuit with `make_circuit`, adds the constraints of `block_size` slots (the costly
    /// step), then the prover context: `settings` with `device` as its CUDA device, the domain of
    /// ethsnarks::get_domain,
    /// max(variables + 1, m - 1) zero exponents and m + 1 ones in each of aA, aB, aH. `pk` and `pvk` are
    /// only kept by pointer (the pool fills them later); key generation reads constraint_system().
    /// Throws what the factory, the circuit and the domain throw, a std::logic_error when the factory
    /// gives no circuit, and kestro::utils::InterruptError when the process stops meanwhile.
    BlockProver(unsigned int block_size, int device, const ProvingKey& pk,
                const ProcessedVerificationKey& pvk, const CircuitFactory& make_circuit,
                const libsnark::Config& settings);
    BlockProver(const BlockProver&) = delete;
    BlockProver& operator=(const BlockProver&) = delete;

    /// Proves one task over a reset assignment (reset_assignment), on the task's device, or on this
    /// prover's device (written into the task) when the task names kAnyDevice. Never throws: on success
    /// `success` is true and `proof` and `public_data` are set; otherwise `error` says why ("block witness
    /// generate failed", "block witness is not satisfied", a device index outside 0 ..
    /// GetGPUDeviceCount() - 1, a proof that does not verify, "interrupt", or the text of another
    /// exception, device memory that runs out included). A failure after the satisfaction check leaves
    /// `public_data` set; a proof that does not verify is never stored.
    void process(ProofTask& task);

    /// The public data of the current assignment as lower-case hexadecimal, two digits per byte. Throws
    /// libsnark::WitnessError when a public-data value is not a bit (never in a satisfied assignment).
    std::string get_public_data() const;

    /// The Groth16 proof of the current assignment as proof JSON, made by the GPU prover on the
    /// context's device; writes "Elapsed time: " with the milliseconds and " ms" to standard output.
    /// Throws what the prover throws and kestro::utils::InterruptError.
    std::string generate_proof();

    /// Every variable 0 and the constant one 1, as before each task.
    void reset_assignment();

    /// The CUDA device this prover keeps to.
    int device() const { return device_; }

    /// The circuit's constraint system, complete since construction.
    const libsnark::r1cs_constraint_system<ethsnarks::FieldT>& constraint_system() const {
        return pb_.constraint_system;
    }

  private:
    ethsnarks::ProtoboardT pb_;
    std::unique_ptr<Circuit> circuit_;
    libsnark::ProverContext<libff::mcl_bn128_pp> ctx_;
    const ProcessedVerificationKey& pvk_;
    const int device_;
    // Position in the pool's list of provers in use; only the pool reads and writes it.
    unsigned long work_index_ = 0;

    friend class BlockPool;
};

}  // namespace pelm

#endif  // PROVER_BLOCK_PROVER_HPP_
