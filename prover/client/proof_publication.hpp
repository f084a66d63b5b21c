#ifndef PROVER_CLIENT_PROOF_PUBLICATION_HPP_
#define PROVER_CLIENT_PROOF_PUBLICATION_HPP_

#include <chrono>

#include "prover/api_client.hpp"
#include "prover/api_records.hpp"

namespace pelm::client {

/// How often a proof is offered to its node before it is given up, and the pause between two offers.
constexpr int kPublishAttempts = 3;
constexpr std::chrono::milliseconds kPublishRetryPause{1000};

/// Sends "/publish" until the node answers with status 200, at most `attempts` times (at least once),
/// pausing `pause` (more than 0) between attempts in an interruptible wait. Returns whether the node took
/// the proof; when every attempt failed, the ERROR line "Fail to publish the proof of block: " + job id +
/// " to " + the node's url + " after " + the number of attempts + " attempts" is written. Throws
/// kestro::utils::InterruptError when the stop procedure begins during a pause. Thread-safe.
bool publish_proof(ApiClient& client, const ProverOutputRequest& request, int attempts = kPublishAttempts,
                   std::chrono::milliseconds pause = kPublishRetryPause);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_PUBLICATION_HPP_
