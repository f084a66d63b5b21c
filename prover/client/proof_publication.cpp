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
    : client_(client), policy_(policy), thread_(kestro::utils::interruptible_thread([this] { run(); })) {}

ProofPublisher::~ProofPublisher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify();
    thread_.join();
    // Proofs are left waiting here only when the thread of the offers ended by an error of its own.
    keep_waiting();
}

void ProofPublisher::publish(const ProverOutputRequest& request, std::unique_ptr<Heartbeat> heartbeat) {
    Waiting proof{request, std::move(heartbeat), std::chrono::steady_clock::now(), policy_.first_pause, {},
                  {}};
    if (kestro::utils::is_interrupted()) {
        keep_stopped(proof);
        throw kestro::utils::InterruptError();
    }
    const Outcome outcome = offer(proof);
    if (outcome != Outcome::kAgain) {
        end_offers(outcome, proof);
        if (outcome == Outcome::kStopped) {
            throw kestro::utils::InterruptError();
        }
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_) {
        lock.unlock();
        // Only the stop closes a publisher while its node's jobs are proved.
        keep_stopped(proof);
        throw kestro::utils::InterruptError();
    }
    if (waiting_.size() >= policy_.most_waiting) {
        lock.unlock();
        const std::string where = keep_proof(client_.server_url(), proof.request);
        LOG(WARNING) << "Too many proofs wait for " << client_.server_url()
                     << "; the proof of block: " << proof.request.job_id << " is kept in " << where;
        return;
    }
    waiting_.push_back(std::move(proof));
    lock.unlock();
    changed_.notify();
}

ProofPublisher::Outcome ProofPublisher::offer(Waiting& proof) {
    if (client_.publish(proof.request, &proof.failure) == 0) {
        return Outcome::kTaken;
    }
    // An offer that the stop cut short is told as the stop.
    if (kestro::utils::is_interrupted()) {
        return Outcome::kStopped;
    }
    const auto now = std::chrono::steady_clock::now();
    const bool refused = proof.failure.status / 100 == 4;
    const bool overdue = now + proof.pause - proof.first_offer > policy_.give_up_after;
    if (refused || overdue) {
        return Outcome::kGivenUp;
    }
    proof.next_offer = now + std::max(proof.pause, std::chrono::milliseconds(1));
    proof.pause = std::min(proof.pause * 2, policy_.longest_pause);
    return Outcome::kAgain;
}

void ProofPublisher::end_offers(Outcome outcome, const Waiting& proof) {
    if (outcome == Outcome::kStopped) {
        keep_stopped(proof);
    } else if (outcome == Outcome::kGivenUp) {
        const std::string where = keep_proof(client_.server_url(), proof.request);
        LOG(ERROR) << "Fail to publish the proof of block: " << proof.request.job_id << " to "
                   << client_.server_url() << ": " << proof.failure.reason << "; the proof is kept in "
                   << where;
    }
}

void ProofPublisher::keep_stopped(const Waiting& proof) {
    const std::string where = keep_proof(client_.server_url(), proof.request);
    LOG(WARNING) << "Stopped before the proof of block: " << proof.request.job_id << " was published to "
                 << client_.server_url() << "; the proof is kept in " << where;
}

void ProofPublisher::run() {
    const auto by_next_offer = [](const Waiting& a, const Waiting& b) { return a.next_offer < b.next_offer; };
    while (true) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (closing_ || kestro::utils::is_interrupted()) {
            break;
        }
        const auto next = std::min_element(waiting_.begin(), waiting_.end(), by_next_offer);
        const auto now = std::chrono::steady_clock::now();
        if (next == waiting_.end() || next->next_offer > now) {
            // 0 waits without a time limit, for a proof to come.
            const unsigned long wait =
                next == waiting_.end()
                    ? 0
                    : static_cast<unsigned long>(
                          std::chrono::ceil<std::chrono::milliseconds>(next->next_offer - now).count());
            lock.unlock();
            try {
                kestro::utils::InterruptTimer::Global().wait_for_event(wait, &changed_);
            } catch (const kestro::utils::InterruptError&) {
                break;
            }
            continue;
        }
        // Offered outside the lock, so that jobs can hand over their proofs meanwhile; its heartbeat,
        // when the offers end, ends outside it too.
        Waiting proof = std::move(*next);
        waiting_.erase(next);
        lock.unlock();
        const Outcome outcome = offer(proof);
        if (outcome == Outcome::kAgain) {
            lock.lock();
            waiting_.push_back(std::move(proof));
        } else {
            end_offers(outcome, proof);
        }
    }
    keep_waiting();
}

void ProofPublisher::keep_waiting() {
    std::vector<Waiting> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        left.swap(waiting_);
    }
    for (const Waiting& proof : left) {
        keep_stopped(proof);
    }
}

}  // namespace pelm::client
