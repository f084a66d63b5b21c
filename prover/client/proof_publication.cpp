#include "prover/client/proof_publication.hpp"

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"

namespace pelm::client {

bool publish_proof(ApiClient& client, const ProverOutputRequest& request, int attempts,
                   std::chrono::milliseconds pause) {
    int attempt = 0;
    while (true) {
        ++attempt;
        if (client.publish(request) == 0) {
            return true;
        }
        if (attempt >= attempts) {
            break;
        }
        kestro::utils::InterruptTimer::Global().wait_for_event(static_cast<unsigned long>(pause.count()),
                                                               nullptr);
    }
    LOG(ERROR) << "Fail to publish the proof of block: " << request.job_id << " to " << client.server_url()
               << " after " << attempt << " attempts";
    return false;
}

}  // namespace pelm::client
