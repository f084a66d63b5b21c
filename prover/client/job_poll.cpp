/*
 * Polls the nodes in list order and stops at the first one whose answer, after the strict-mode
 * size filter, still holds a job. A node that cannot be reached is logged and skipped.
 */
#include "prover/client/job_poll.hpp"

#include <algorithm>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

std::pair<std::vector<ProverJob>, ApiClient*> require_prover_job(std::vector<ApiClient*>& clients,
                                                                 const std::string& prover_name,
                                                                 unsigned block_size, unsigned number) {
    // The second member is overwritten on each try. With no jobs it ends as the last client asked,
    // or null when there are no clients.
    std::pair<std::vector<ProverJob>, ApiClient*> result(std::vector<ProverJob>(), nullptr);
    // The members follow field order, so number becomes preferred_block_number.
    const ProverInputRequest request{prover_name, block_size, number};
    for (ApiClient* client : clients) {
        kestro::utils::interrupt_point();
        result.second = client;
        Err error;
        std::vector<ProverJob> jobs;
        // The Result fills either error or jobs and reports which by its return value.
        if (!client->get_jobs(request)(error, jobs)) {
            LOG(WARNING) << "Network Error: " << error << " for " << client->server_url();
            continue;
        }
        // The filter runs after the fetch. With block_size 32 and jobs of sizes 8 and 32, one job
        // is kept; if none is kept, the next node is asked.
        if (strict_mode) {
            jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                      [block_size](const ProverJob& job) { return job.size != block_size; }),
                       jobs.end());
        }
        if (!jobs.empty()) {
            LOG(INFO) << "Server:" << client->server_url() << " get job:" << jobs.size();
            result.first = std::move(jobs);
            return result;
        }
    }
    return result;
}

}  // namespace pelm::client
