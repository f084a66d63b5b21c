#ifndef PROVER_CLIENT_PROOF_CHECK_HPP_
#define PROVER_CLIENT_PROOF_CHECK_HPP_

#include <string>

namespace pelm::client {

/// Whether the proof JSON text `proof_json` verifies against the verification key of `block_size`,
/// taken from the engine's block pool of that size (built when absent, as TaskPool::get does). A pool
/// that cannot be had or a text that is not a proof JSON gives false, with a WARNING line saying why;
/// a stop while the pool is built throws kestro::utils::InterruptError. Thread-safe.
bool verify_block_proof(unsigned long block_size, const std::string& proof_json);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_CHECK_HPP_
