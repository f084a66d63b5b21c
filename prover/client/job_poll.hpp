#ifndef PROVER_CLIENT_JOB_POLL_HPP_
#define PROVER_CLIENT_JOB_POLL_HPP_

#include <string>
#include <utility>
#include <vector>

#include "prover/client/api_client.hpp"
#include "prover/client/api_records.hpp"

namespace pelm::client {

/// Asks the nodes for jobs, in list order, until one yields a job: "/get_jobs" with `prover_name`,
/// `block_size` as the preferred size and `number` as the preferred count; of a node's answer at most the
/// first `number` entries are taken (ApiClient::get_jobs). A node that cannot be reached, does not answer
/// within its client's limits or answers with another status than 200 gives the WARNING line "Network
/// Error: " + the error text (with the reason) + " for " + its url, and the next node is asked. With the
/// option `strict-mode` only jobs whose size is `block_size` count. The first node with jobs gives the INFO
/// line "Server:" + its url + " get job:" + the number of jobs, and the result is its jobs (in answer order)
/// with its client. Otherwise the result holds no job and the last client asked (null when `clients` is
/// empty).
///
/// Throws kestro::utils::InterruptError, before asking the next node, once the stop procedure has begun,
/// and what ApiClient::get_jobs throws.
std::pair<std::vector<ProverJob>, ApiClient*> require_prover_job(std::vector<ApiClient*>& clients,
                                                                 const std::string& prover_name,
                                                                 unsigned block_size, unsigned number);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_JOB_POLL_HPP_
