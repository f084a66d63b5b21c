#ifndef PROVER_CLIENT_PROOF_PUBLICATION_HPP_
#define PROVER_CLIENT_PROOF_PUBLICATION_HPP_

#include <chrono>

#include "prover/api_client.hpp"
#include "prover/api_records.hpp"

namespace pelm::client {

/// How a finished proof is offered to its node. After a failed offer the next follows after a pause that
/// starts at `first_pause` and doubles up to `longest_pause`, so a node outage of a few minutes costs few
/// requests; the offers end when the node takes the proof, refuses it for good (a status 4xx), or when
/// the next pause would end more than `give_up_after` after the first offer.
struct PublishPolicy {
    std::chrono::milliseconds first_pause{1000};
    std::chrono::milliseconds longest_pause{30000};
    std::chrono::milliseconds give_up_after{std::chrono::minutes(10)};
};

/// The policy of the node client's publications: not an option, a setting that tests shorten. Written
/// only while no job thread runs.
extern PublishPolicy publish_policy;

/// Offers `request` to its node ("/publish") as `policy` says, pausing in interruptible waits. Returns
/// whether the node took the proof. When the offers end without that, the proof is kept in a file
/// (keep_proof) and the ERROR line "Fail to publish the proof of block: " + job id + " to " + the node's
/// url + ": " + the last failure's reason + "; the proof is kept in " + the path (or "; the proof could
/// not be kept: " + why) is written.
///
/// Throws kestro::utils::InterruptError once the stop procedure has begun, before the first offer or
/// during a pause, after keeping the proof with the WARNING line "Stopped before the proof of block: " +
/// job id + " was published to " + url + "; the proof is kept in " + the path (or "; the proof could not
/// be kept: " + why). Thread-safe.
bool publish_proof(ApiClient& client, const ProverOutputRequest& request,
                   const PublishPolicy& policy = publish_policy);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_PUBLICATION_HPP_
