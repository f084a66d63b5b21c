/*
 * Implements the per-size proving station: the constructor builds the circuit and its constraints
 * once and then sizes the GPU prover context, while process takes one task through witness
 * generation, a full constraint check, public-data rendering, proving and verification. Failures
 * are written into the task rather than thrown. reset_assignment restores the protoboard values
 * between tasks.
 */
#include "prover/block_prover.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/prove.hpp"
#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/string.hpp"
#include "prover/gpu_info.hpp"
#include "prover/proof_verification.hpp"

namespace pelm {

namespace {

using ethsnarks::FieldT;

// Runs from the member initialiser list, after pb_ (declared first) exists, so an empty factory
// result is rejected before the constructor body dereferences circuit_.
std::unique_ptr<Circuit> build_circuit(ethsnarks::ProtoboardT& pb, const CircuitFactory& make_circuit) {
    std::unique_ptr<Circuit> circuit = make_circuit(pb);
    if (!circuit) {
        throw std::logic_error("the circuit factory gave no block circuit");
    }
    return circuit;
}

}  // namespace

BlockProver::BlockProver(unsigned int block_size, int device, const ProvingKey& pk,
                         const ProcessedVerificationKey& pvk, const CircuitFactory& make_circuit,
                         const libsnark::Config& settings)
    : circuit_(build_circuit(pb_, make_circuit)), pvk_(pvk), device_(device) {
    // Only the key's address is kept, so the pool's key must outlive this prover.
    ctx_.pk = &pk;
    ctx_.config = settings;
    // The prover's own device; process replaces it with the task's device before each proof.
    ctx_.config.device = device;
    circuit_->generateConstraints(block_size);
    // Constraint generation is the costly step, so a stop is noticed here before the domain is
    // built.
    kestro::utils::interrupt_point();
    ctx_.cs = &pb_.constraint_system;
    ctx_.domain = ethsnarks::get_domain(pb_, pk, ctx_.config);
    const size_t m = ctx_.domain->m;
    // With 1000 variables and m = 1024, for example, this holds max(1001, 1023) = 1023 exponents.
    ctx_.exponents.assign(std::max(pb_.num_variables() + 1, m - 1), libff::bigint<4>());
    ctx_.aA.assign(m + 1, FieldT::one());
    ctx_.aB.assign(m + 1, FieldT::one());
    ctx_.aH.assign(m + 1, FieldT::one());
}

void BlockProver::process(ProofTask& task) {
    try {
        LOG(NOTICE) << "generate witness for task: " << task.name;
        // Written back into the task, so the caller learns which device served it.
        if (task.device == kAnyDevice) {
            task.device = device_;
        }
        const int devices = GetGPUDeviceCount();
        // Any negative index other than kAnyDevice fails here; with 2 devices, device 2 fails too.
        if (task.device < 0 || task.device >= devices) {
            task.error = "invalid CUDA device " + std::to_string(task.device) + ": this process has " +
                         std::to_string(devices) + " device(s)";
            return;
        }
        if (task.witness == nullptr) {
            task.error = "the task has no block witness";
            return;
        }
        kestro::utils::interrupt_point();
        if (!circuit_->generateWitness(*task.witness)) {
            task.error = "block witness generate failed";
            return;
        }
        LOG(NOTICE) << "check witness satisfied for task: " << task.name;
        // Checks every constraint against the values the witness just filled, before any GPU time
        // is spent.
        if (!pb_.constraint_system.is_satisfied(pb_.values)) {
            task.error = "block witness is not satisfied";
            return;
        }
        // Set before proving, which is why a later failure leaves public_data filled.
        task.public_data = get_public_data();
        ctx_.config.device = task.device;
        std::string proof = generate_proof();
        // A GPU fault or a key that does not belong to this circuit yields a proof nobody can verify;
        // publishing it would fail at the rollup's contract, after the job was reported done.
        if (!proof_verifies(pvk_, proof)) {
            task.error = "block proof does not verify with the verification key of block size " +
                         std::to_string(circuit_->getBlockSize());
            LOG(ERROR) << task.error << " (task: " << task.name << ")";
            return;
        }
        task.proof = std::move(proof);
        task.success = true;
    } catch (const std::exception& e) {
        // Flattens the message to one line before storing it as the task's error.
        task.error = kestro::string::one_line(e.what());
    }
}

std::string BlockProver::get_public_data() const {
    const std::vector<bool> bits = circuit_->getPublicDataBits().get_bits(pb_);
    // One byte per eight bits: 256 bits give 32 bytes, rendered as 64 hex digits.
    std::vector<uint8_t> bytes(bits.size() / 8);
    ethsnarks::bv_to_bytes(bits, bytes.data());
    return kestro::string::to_hex(bytes);
}

std::string BlockProver::generate_proof() {
    LOG(INFO) << "Generating proof";
    const auto start = std::chrono::steady_clock::now();
    kestro::utils::interrupt_point();
    std::string proof = ethsnarks::prove(ctx_, pb_);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // Built apart and written in one piece: proofs on several devices end at once, and the width set on
    // a shared stream would race.
    std::ostringstream line;
    // 1234567 µs prints as "   1234.57 ms", padded to ten characters at the stream's default six
    // significant digits.
    line << "Elapsed time: " << std::setw(10) << static_cast<double>(micros) / 1000 << " ms\n";
    std::cout << line.str() << std::flush;
    return proof;
}

void BlockProver::reset_assignment() {
    std::fill(pb_.values.begin(), pb_.values.end(), FieldT::zero());
    // Variable 0 is the constant one, so it is set back to 1 after the fill.
    pb_.values[0] = FieldT::one();
}

}  // namespace pelm
