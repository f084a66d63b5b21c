#ifndef PROVER_CLIENT_PROOF_PUBLICATION_HPP_
#define PROVER_CLIENT_PROOF_PUBLICATION_HPP_

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <thread>

#include "kestro/utils/interrupt.hpp"
#include "prover/client/api_client.hpp"
#include "prover/client/api_records.hpp"
#include "prover/client/heartbeat.hpp"

namespace pelm::client {

/// How a finished proof is offered to its node. After a failed offer the next follows after a pause that
/// starts at `first_pause` and doubles up to `longest_pause`, so a node outage of a few minutes costs few
/// requests; the offers end when the node takes the proof, refuses it for good (a status 4xx), or when
/// the next pause would end more than `give_up_after` after the first offer. At most `most_waiting`
/// proofs of one node are with its publisher, in an offer or between two, so a node that takes none
/// cannot make the prover hold proofs (and their heartbeats) without bound.
struct PublishPolicy {
    std::chrono::milliseconds first_pause{1000};
    std::chrono::milliseconds longest_pause{30000};
    std::chrono::milliseconds give_up_after{std::chrono::minutes(10)};
    std::size_t most_waiting = 64;
};

/// The policy of the node client's publications: not an option, a setting that tests shorten. Read when
/// a ProofPublisher is made.
extern PublishPolicy publish_policy;

/// The publication of one node's proofs. A proof handed over is offered at once and then again as the
/// policy says, with its job's heartbeat going on, on a thread of its own, so that neither the job's
/// thread nor any other proof's offers wait for the node: one proof's offers never queue behind another's.
///
/// A proof whose offers end without the node taking it is kept (keep_proof), with the ERROR line "Fail to
/// publish the proof of block: " + job id + " to " + the node's url + ": " + the last failure's reason +
/// "; the proof is kept in " + where. When the stop procedure begins, every proof with the publisher is
/// kept without a further offer (an offer on its way ends with the client's stop) with the WARNING line
/// "Stopped before the proof of block: " + job id + " was published to " + url + "; the proof is kept in "
/// + where; so is every proof still with the publisher when it is destroyed.
///
/// Thread-safe. Neither copied nor moved. The client must outlive the publisher, the heartbeats' sender
/// too.
class ProofPublisher {
  public:
    /// Sends nothing.
    explicit ProofPublisher(ApiClient& client, const PublishPolicy& policy = publish_policy);

    /// Ends the offers: no offer starts afterwards, offers on their way end first (the client's stop ends
    /// them at once), and every proof not taken is kept as at the stop; their heartbeats end. No publish()
    /// may be under way.
    ~ProofPublisher();

    ProofPublisher(const ProofPublisher&) = delete;
    ProofPublisher& operator=(const ProofPublisher&) = delete;

    /// Hands `request` over, with `heartbeat` (its job's), and returns without waiting for the node: its
    /// first offer leaves at once from a thread of the publisher. When the offers end (taken, refused or
    /// given up), the heartbeat ends. When `most_waiting` proofs of the node are with the publisher
    /// already, the proof is kept at once instead, without an offer, with the WARNING line "Too many proofs
    /// wait for " + url + "; the proof of block: " + job id + " is kept in " + where, and its heartbeat
    /// ends.
    ///
    /// Throws kestro::utils::InterruptError once the stop procedure has begun, after keeping the proof
    /// with the WARNING line of the stop.
    void publish(const ProverOutputRequest& request, Heartbeat heartbeat);

  private:
    // A proof with the publisher, from its handing over to the end of its offers.
    struct Offers {
        ProverOutputRequest request;
        Heartbeat heartbeat;
        std::chrono::steady_clock::time_point first_offer;
        // The pause after the next failed offer.
        std::chrono::milliseconds pause;
        NodeFailure failure;
        // Wakes the proof's thread from its pause at the publisher's end.
        kestro::utils::KSEvent wake;
        // Its offers are over; the thread only has to be joined.
        bool done = false;
        std::thread thread;
    };
    enum class Outcome { kTaken, kGivenUp, kStopped, kAgain };

    // Body of a proof's thread: offers it until the offers end, then keeps it unless it was taken.
    void offer_until_done(Offers& proof);
    // Offers the proof once. kAgain sets its next pause; the other outcomes end its offers.
    Outcome offer(Offers& proof);
    void keep_stopped(const ProverOutputRequest& request);
    // Joins the threads of proofs whose offers are over and drops them. The caller holds mutex_.
    void drop_done();

    ApiClient& client_;
    const PublishPolicy policy_;
    std::mutex mutex_;
    // Stable addresses: each proof's thread works on its own entry.
    std::list<Offers> proofs_;
    // The publisher is being destroyed: no offer starts any more.
    bool closing_ = false;
};

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_PUBLICATION_HPP_
