/*
 * Runs one thread per proof handed to a node's publisher, each thread working on its own entry of
 * proofs_. publish() adds the entry and starts its thread under mutex_. The thread offers the
 * proof, pausing between offers, until it is taken, given up or stopped; it then ends the
 * heartbeat, keeps an untaken proof and marks the entry done. Later publish() calls join and drop
 * done entries, and the destructor sets closing_, wakes the pauses and joins every thread.
 */
#include "prover/client/proof_publication.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "kestro/utils/log.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/client/proof_keeping.hpp"

namespace pelm::client {

PublishPolicy publish_policy;

ProofPublisher::ProofPublisher(ApiClient& client, const PublishPolicy& policy)
    : client_(client), policy_(policy) {}

ProofPublisher::~ProofPublisher() {
    {
        // Set under the lock that each thread reads closing_ with, so a thread that reads it after
        // this point ends before its next offer.
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        for (Offers& proof : proofs_) {
            proof.wake.notify();
        }
    }
    // The proofs' threads never change the list, and no publish() runs any more.
    for (Offers& proof : proofs_) {
        // Joined outside the lock, because each thread takes mutex_ to set done as its last step.
        proof.thread.join();
    }
}

void ProofPublisher::publish(const ProverOutputRequest& request, Heartbeat heartbeat) {
    if (kestro::utils::is_interrupted()) {
        heartbeat.stop();
        keep_stopped(request);
        throw kestro::utils::InterruptError();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    drop_done();
    // Done entries are dropped first so that they do not count: with most_waiting 64 and 64
    // entries still offering, a 65th proof is kept at once.
    if (proofs_.size() >= policy_.most_waiting) {
        // Unlocked before keep_proof, which writes files, so that other threads are not held up.
        lock.unlock();
        heartbeat.stop();
        const std::string where = keep_proof(client_, request);
        LOG(WARNING) << "Too many proofs wait for " << client_.server_url()
                     << "; the proof of block: " << request.job_id << " is kept in " << where;
        return;
    }
    Offers& proof = proofs_.emplace_back();
    proof.request = request;
    proof.heartbeat = std::move(heartbeat);
    proof.first_offer = std::chrono::steady_clock::now();
    proof.pause = policy_.first_pause;
    // Under the lock, so that drop_done never finds the proof done before its thread is stored.
    try {
        proof.thread = kestro::utils::interruptible_thread([this, &proof] { offer_until_done(proof); });
    } catch (...) {
        // The entry goes when the thread cannot be started, so the destructor never joins an entry
        // that has no thread.
        proofs_.pop_back();
        throw;
    }
}

void ProofPublisher::offer_until_done(Offers& proof) {
    Outcome outcome = Outcome::kStopped;
    try {
        while (true) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (closing_) {
                    outcome = Outcome::kStopped;
                    break;
                }
            }
            outcome = offer(proof);
            if (outcome != Outcome::kAgain) {
                break;
            }
            // Waits at least 1 ms even with a zero pause; with the default policy the waits are 1,
            // 2, 4, 8 and 16 s, then 30 s each.
            const auto pause = static_cast<unsigned long>(std::max<long long>(1, proof.pause.count()));
            proof.pause = std::min(proof.pause * 2, policy_.longest_pause);
            // Signalled only by the publisher's end, which the next round sees.
            kestro::utils::InterruptTimer::Global().wait_for_event(pause, &proof.wake);
        }
    } catch (const kestro::utils::InterruptError&) {
        outcome = Outcome::kStopped;
    }
    proof.heartbeat.stop();
    if (outcome == Outcome::kStopped) {
        keep_stopped(proof.request);
    } else if (outcome == Outcome::kGivenUp) {
        const std::string where = keep_proof(client_, proof.request);
        LOG(ERROR) << "Fail to publish the proof of block: " << proof.request.job_id << " to "
                   << client_.server_url() << ": " << proof.failure.reason << "; the proof is kept in "
                   << where;
    }
    // Set last, so drop_done's join waits only for the thread to return.
    std::lock_guard<std::mutex> lock(mutex_);
    proof.done = true;
}

ProofPublisher::Outcome ProofPublisher::offer(Offers& proof) {
    if (client_.publish(proof.request, &proof.failure) == 0) {
        return Outcome::kTaken;
    }
    // An offer that the stop cut short is told as the stop.
    if (kestro::utils::is_interrupted()) {
        return Outcome::kStopped;
    }
    // A 404 gives 4 and ends the offers; a 503 gives 5 and is retried.
    const bool refused = proof.failure.status / 100 == 4;
    // Uses the pause about to be waited: at 9 min 45 s after the first offer, a 30 s pause would
    // end past the default 10 min, so the offers end now.
    const bool overdue =
        std::chrono::steady_clock::now() + proof.pause - proof.first_offer > policy_.give_up_after;
    return refused || overdue ? Outcome::kGivenUp : Outcome::kAgain;
}

void ProofPublisher::keep_stopped(const ProverOutputRequest& request) {
    const std::string where = keep_proof(client_, request);
    LOG(WARNING) << "Stopped before the proof of block: " << request.job_id << " was published to "
                 << client_.server_url() << "; the proof is kept in " << where;
}

void ProofPublisher::drop_done() {
    for (auto proof = proofs_.begin(); proof != proofs_.end();) {
        if (proof->done) {
            proof->thread.join();
            proof = proofs_.erase(proof);
        } else {
            ++proof;
        }
    }
}

}  // namespace pelm::client
