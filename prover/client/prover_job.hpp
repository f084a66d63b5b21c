#ifndef PROVER_CLIENT_PROVER_JOB_HPP_
#define PROVER_CLIENT_PROVER_JOB_HPP_

#include "prover/client/api_records.hpp"
#include "prover/client/node_list.hpp"

namespace pelm::client {

/// Proves one job on CUDA device `device` through the process-wide engine, on the calling thread, with a
/// heartbeat to `node` (its HeartbeatSender) from the start of the proof attempt, and hands the proof to
/// the node's publisher (ProofPublisher::publish), which offers it from a thread of its own with the
/// heartbeat going on: the call returns when the proof attempt (and the verification, with the option
/// `verify`) is over, never waiting for a request to the node.
///
/// Log lines: INFO "Proof generate for block: " + id; then INFO "Proof generate succeed for block: " + id,
/// or ERROR "Fail to genearte the proof with error: " + why. A job is proved only when its witness has
/// `size` transactions ("tx_witness" entries) and, with the option `strict-mode`, `size` is the option
/// `block-size`; otherwise, and for a witness that is not an object with "tx_witness", the job fails
/// before the engine is asked, so no pool, prover or key of another size is built for it. A failed
/// attempt is not told to the node; an exception of the engine (a witness it refuses, a pool it cannot
/// build) is such a failure, with the exception's text. A proof is published with the job's size and,
/// with the option `verify`, then checked against the key of that size: INFO "Proof verified succeed" or
/// ERROR "Proof verified failed".
///
/// The heartbeat has ended, or gone with the proof to the publisher, before the function returns or
/// throws. Throws std::logic_error (failed check "0 < block_size") when the option `block-size` is 0,
/// before anything else, and kestro::utils::InterruptError once the stop procedure has begun (a finished
/// proof is then kept in a file, not published). `node` must outlive the call; `job` is only read.
void run_prover_job(ProverJob& job, Node& node, int device);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROVER_JOB_HPP_
