#ifndef PROVER_CLIENT_PROVER_JOB_HPP_
#define PROVER_CLIENT_PROVER_JOB_HPP_

#include "prover/client/api_records.hpp"
#include "prover/client/proof_publication.hpp"

namespace pelm::client {

/// Proves one job on CUDA device `device` through the process-wide engine, on the calling thread, with a
/// Heartbeat to the node of `publisher` from the start of the proof attempt, and publishes the proof
/// through `publisher`: offered once here, and when the node does not take it, left to wait for the next
/// offers with the heartbeat going on, so the call returns without waiting for the node.
///
/// Log lines: INFO "Proof generate for block: " + id; then INFO "Proof generate succeed for block: " + id,
/// or ERROR "Fail to genearte the proof with error: " + why. A job is proved only when its witness has
/// `size` transactions ("tx_witness" entries) and, with the option `strict-mode`, `size` is the option
/// `block-size`; otherwise, and for a witness that is not an object with "tx_witness", the job fails
/// before the engine is asked, so no pool, prover or key of another size is built for it. A failed
/// attempt is not told to the node; an exception of the engine (a witness it refuses, a pool it cannot
/// build) is such a failure, with the exception's text. A proof is published (ProofPublisher::publish,
/// which keeps it in a file when the node does not take it) with the job's size and, with the option
/// `verify`, then checked against the key of that size: INFO "Proof verified succeed" or ERROR "Proof
/// verified failed".
///
/// The heartbeat has ended, or gone with the proof to the publisher, before the function returns or
/// throws. Throws std::logic_error (failed check "0 < block_size") when the option `block-size` is 0,
/// before anything else, and kestro::utils::InterruptError once the stop procedure has begun (a finished
/// proof is then kept in a file, not published). `publisher` must outlive the call; `job` is only read.
void run_prover_job(ProverJob& job, ProofPublisher& publisher, int device);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROVER_JOB_HPP_
