#ifndef PROVER_CLIENT_PROVER_JOB_HPP_
#define PROVER_CLIENT_PROVER_JOB_HPP_

#include "prover/api_client.hpp"
#include "prover/api_records.hpp"

namespace pelm::client {

/// Proves one job on CUDA device `device` through the process-wide engine, on the calling thread, with a
/// Heartbeat to `client` while the proof attempt runs, then publishes the proof to `client`.
///
/// Log lines: INFO "Proof generate for block: " + id; then INFO "Proof generate succeed for block: " + id,
/// or ERROR "Fail to genearte the proof with error: " + why. A failed attempt is not told to the node;
/// an exception of the engine (a witness it refuses, a pool it cannot build) is such a failure, with the
/// exception's text. A proof is published ("/publish", publish_proof) with the job's own block size (the
/// entries of its witness's "tx_witness") and, with the option `verify`, then checked against the key of
/// that size: INFO "Proof verified succeed" or ERROR "Proof verified failed".
///
/// The heartbeat has ended before anything is published and before the function returns or throws. Throws
/// std::logic_error (failed check "0 < block_size") when the option `block-size` is 0, before anything
/// else, and kestro::utils::InterruptError once the stop procedure has begun (nothing is published then).
/// `client` must not be null and must outlive the call; `job` is only read.
void run_prover_job(ProverJob& job, ApiClient* client, int device);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROVER_JOB_HPP_
