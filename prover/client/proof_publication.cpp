#include "prover/client/proof_publication.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/client/proof_keeping.hpp"

namespace pelm::client {

PublishPolicy publish_policy;

namespace {

// "; the proof is kept in " + path, or why it could not be.
std::string kept(ApiClient& client, const ProverOutputRequest& request) {
    return "; the proof is kept in " + keep_proof(client.server_url(), request);
}

[[noreturn]] void stop_publishing(ApiClient& client, const ProverOutputRequest& request) {
    LOG(WARNING) << "Stopped before the proof of block: " << request.job_id << " was published to "
                 << client.server_url() << kept(client, request);
    throw kestro::utils::InterruptError();
}

}  // namespace

bool publish_proof(ApiClient& client, const ProverOutputRequest& request, const PublishPolicy& policy) {
    using std::chrono::steady_clock;
    const steady_clock::time_point first = steady_clock::now();
    std::chrono::milliseconds pause = policy.first_pause;
    NodeFailure failure;
    while (true) {
        if (kestro::utils::is_interrupted()) {
            stop_publishing(client, request);
        }
        if (client.publish(request, &failure) == 0) {
            return true;
        }
        const bool refused = failure.status / 100 == 4;
        const bool overdue = steady_clock::now() + pause - first > policy.give_up_after;
        // An offer that the stop cut short is told as the stop, by the wait below.
        if ((refused || overdue) && !kestro::utils::is_interrupted()) {
            break;
        }
        try {
            // A wait of 0 would have no end.
            const auto wait = std::max<long long>(pause.count(), 1);
            kestro::utils::InterruptTimer::Global().wait_for_event(static_cast<unsigned long>(wait), nullptr);
        } catch (const kestro::utils::InterruptError&) {
            stop_publishing(client, request);
        }
        pause = std::min(pause * 2, policy.longest_pause);
    }
    LOG(ERROR) << "Fail to publish the proof of block: " << request.job_id << " to " << client.server_url()
               << ": " << failure.reason << kept(client, request);
    return false;
}

}  // namespace pelm::client
