#ifndef PROVER_CLIENT_PROOF_PUBLICATION_HPP_
#define PROVER_CLIENT_PROOF_PUBLICATION_HPP_

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kestro/utils/interrupt.hpp"
#include "prover/client/api_client.hpp"
#include "prover/client/api_records.hpp"
#include "prover/client/heartbeat.hpp"

namespace pelm::client {

/// How a finished proof is offered to its node. After a failed offer the next follows after a pause that
/// starts at `first_pause` and doubles up to `longest_pause`, so a node outage of a few minutes costs few
/// requests; the offers end when the node takes the proof, refuses it for good (a status 4xx), or when
/// the next pause would end more than `give_up_after` after the first offer. At most `most_waiting`
/// proofs of one node wait for their next offer, so a node that takes none cannot make the prover hold
/// proofs (and their heartbeats) without bound.
struct PublishPolicy {
    std::chrono::milliseconds first_pause{1000};
    std::chrono::milliseconds longest_pause{30000};
    std::chrono::milliseconds give_up_after{std::chrono::minutes(10)};
    std::size_t most_waiting = 64;
};

/// The policy of the node client's publications: not an option, a setting that tests shorten. Read when
/// a ProofPublisher is made.
extern PublishPolicy publish_policy;

/// The publication of one node's proofs. A proof is offered first on the thread that made it; one that
/// the node neither took nor refused for good then waits, with its job's heartbeat going on, for the
/// offers that a thread of the publisher's own makes as the policy says, so that the job's thread is free
/// at once. Waiting proofs are offered one at a time, each when its pause is over.
///
/// A proof whose offers end without the node taking it is kept (keep_proof), with the ERROR line "Fail to
/// publish the proof of block: " + job id + " to " + the node's url + ": " + the last failure's reason +
/// "; the proof is kept in " + where. When the stop procedure begins, every waiting proof is kept at once
/// with the WARNING line "Stopped before the proof of block: " + job id + " was published to " + url + "; the
/// proof is kept in " + where; so is every proof still waiting when the publisher is destroyed.
///
/// Thread-safe. Neither copied nor moved. The client must outlive the publisher.
class ProofPublisher {
  public:
    /// Starts the thread of the offers. Sends nothing.
    explicit ProofPublisher(ApiClient& client, const PublishPolicy& policy = publish_policy);

    /// Ends the thread of the offers after the offer in flight (the client's stop ends it at once) and
    /// keeps every proof that still waits; their heartbeats end. No publish() may be under way.
    ~ProofPublisher();

    ProofPublisher(const ProofPublisher&) = delete;
    ProofPublisher& operator=(const ProofPublisher&) = delete;

    ApiClient& client() const { return client_; }

    /// Offers `request` to the node once, on the calling thread, while `heartbeat` (the job's, not null)
    /// goes on. When the node takes it, or the offers end (a refusal for good, or the policy's time is
    /// up: the proof is kept), the heartbeat ends before the call returns. Otherwise the proof waits with
    /// its heartbeat for the next offer; but when `most_waiting` proofs of the node wait already, it is
    /// kept at once, with the WARNING line "Too many proofs wait for " + url + "; the proof of block: " +
    /// job id + " is kept in " + where, and its heartbeat ends.
    ///
    /// Throws kestro::utils::InterruptError once the stop procedure has begun, before the offer, during it
    /// or before the proof could wait, after keeping the proof with the WARNING line of the stop.
    void publish(const ProverOutputRequest& request, std::unique_ptr<Heartbeat> heartbeat);

  private:
    // A proof between two offers.
    struct Waiting {
        ProverOutputRequest request;
        std::unique_ptr<Heartbeat> heartbeat;
        std::chrono::steady_clock::time_point first_offer;
        // The pause after the next failed offer.
        std::chrono::milliseconds pause;
        std::chrono::steady_clock::time_point next_offer;
        NodeFailure failure;
    };
    enum class Outcome { kTaken, kGivenUp, kStopped, kAgain };

    // Offers the proof once. kAgain sets its next offer time; the other outcomes end its offers.
    Outcome offer(Waiting& proof);
    // Ends the offers of a proof with an outcome other than kAgain: keeps it, with the line that says why,
    // unless the node took it.
    void end_offers(Outcome outcome, const Waiting& proof);
    void keep_stopped(const Waiting& proof);
    // Body of the thread of the offers.
    void run();
    // Closes the publisher to new proofs and keeps every waiting one as at the stop.
    void keep_waiting();

    ApiClient& client_;
    const PublishPolicy policy_;
    std::mutex mutex_;
    std::vector<Waiting> waiting_;
    // No proof may wait any more: the thread of the offers has ended or is ending.
    bool closed_ = false;
    bool closing_ = false;
    // Wakes the thread of the offers for a new proof or the end.
    kestro::utils::KSEvent changed_;
    // Last, so that it starts after the state it uses.
    std::thread thread_;
};

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_PUBLICATION_HPP_
