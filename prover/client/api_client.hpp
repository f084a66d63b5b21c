#ifndef PROVER_CLIENT_API_CLIENT_HPP_
#define PROVER_CLIENT_API_CLIENT_HPP_

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prover/client/api_records.hpp"
#include "prover/client/api_result.hpp"
#include "prover/client/node_url.hpp"
#include "prover/client/request_watch.hpp"

namespace pelm {

/// The largest answer body read from a node (64 MiB): a job list of full blocks fits many times over,
/// and a node cannot make the prover buffer without bound.
constexpr std::size_t kMaxNodeAnswerBytes = std::size_t{64} << 20;

/// Limits of every request to a node. `whole` bounds the request from its start to the last byte of the
/// answer, so a node that answers slowly, even a byte at a time, holds a request for that long at most;
/// `connect` bounds the connection within it. An answer body longer than `max_answer_bytes` is not read.
struct NodeLimits {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds whole{30000};
    std::size_t max_answer_bytes = kMaxNodeAnswerBytes;
};

/// For a request whose own limit is that of its client's NodeLimits.
constexpr std::chrono::milliseconds kClientsLimit = std::chrono::milliseconds::max();

/// Why a request to a node failed, for the log. Whatever the node chose (a body, a header) enters it only
/// as a log excerpt.
struct NodeFailure {
    /// The status of the node's answer; 0 when no whole answer arrived.
    int status = 0;
    /// "status " + the status, with ", Location: " + the header's value for a redirect that names one; or
    /// what kept the answer from arriving: "the name '" + host + "' could not be resolved: " + the
    /// resolver's reason, "no connection to " + each address tried with the system's reason ("127.0.0.1:80:
    /// Connection refused", "...: Network is unreachable"; NodeHttpClient::connect_failure), "no connection
    /// within " + ms + " ms", "request not sent (connection closed or reset)", "no valid answer (connection
    /// closed or reset, or a malformed status line or header)", "answer broken off (connection closed or
    /// reset)", "timed out: no whole answer within " + ms + " ms", "answer longer than " + limit + " bytes",
    /// "stopped".
    std::string reason;
};

/// The client side of the rollup node protocol for one node: POST requests with compact JSON bodies and
/// the header "Content-Type: application/json" to the node's base path + the request path, plain HTTP
/// only, each request over a connection of its own and bounded by the client's NodeLimits.
///
/// Thread-safe: any number of threads may send through one client at once, and no request waits for
/// another; stop() may be called meanwhile from any thread. Neither copied nor moved.
class ApiClient {
  public:
    /// A client of the node at `url` (parse_node_url). Sends nothing and resolves no name: a host name is
    /// looked up by each request, so one that does not resolve yet fails its requests with the resolver's
    /// reason. Throws std::invalid_argument naming the url when parse_node_url refuses it.
    explicit ApiClient(const std::string& url, const NodeLimits& limits = NodeLimits());
    /// No request may be in flight.
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    /// "/get_jobs": asks for `request.preferred_block_number` jobs. An error result when no whole answer
    /// arrived ("can't send get_job request to the server: " + the reason, NodeFailure), when the status
    /// is not 200 ("can't get the job from pelmhub: " + a log excerpt of the body + " (" + the reason +
    /// ")", the excerpt and its space left out for an empty body) or when the body is longer than the
    /// limit ("the answer of pelmhub exceeds " + the limit + " bytes"). With status 200 the result is the
    /// list of well-formed jobs among the first `preferred_block_number` entries of the answer (read_jobs),
    /// possibly empty; a body that is not JSON (the list is then empty), every skipped entry and the
    /// number of entries beyond those asked for are logged as WARNING lines naming the node. Throws the
    /// JSON library's error when `prover_name` is not valid UTF-8, before anything is sent.
    Result<std::vector<ProverJob>> get_jobs(const ProverInputRequest& request);

    /// "/working_on" for one job, the heartbeat, ended after `within` when that is shorter than the
    /// client's limit. 0 when the node answered with status 200, -1 otherwise, with the reason in
    /// `failure` when it is not null. Throws as get_jobs for a name that is not UTF-8.
    int working_on(int job_id, const std::string& prover_name, NodeFailure* failure = nullptr,
                   std::chrono::milliseconds within = kClientsLimit);

    /// "/working_on" for several jobs ("job_ids" in vector order); results as above, within the client's
    /// limit.
    int working_on(std::vector<int> job_ids, const std::string& prover_name, NodeFailure* failure = nullptr);

    /// "/publish": a finished proof. 0 for status 200, -1 otherwise, with the reason in `failure` when it
    /// is not null. Throws as get_jobs for a string that is not UTF-8.
    int publish(const ProverOutputRequest& request, NodeFailure* failure = nullptr);

    /// "/prover_stopped". 0 for status 200, -1 otherwise.
    int prover_stopped(const std::string& prover_name, NodeFailure* failure = nullptr);

    /// Ends every request in flight at once (its connection is shut down) and every later request before
    /// anything is sent; they fail with the reason "stopped". Idempotent.
    void stop();

    /// The `url` value the client was made with, unchanged.
    const std::string& server_url() const { return server_url_; }

    /// The node's host, port and base path, as read from the url.
    const NodeUrl& node() const { return node_; }

  private:
    struct Answer;
    // POSTs the compact body to the base path + `path` and collects at most max_answer_bytes of the
    // answer, within the shorter of `within` and the client's limit.
    Answer post(const char* path, const nlohmann::json& body, std::chrono::milliseconds within);
    int post_for_status(const char* path, const nlohmann::json& body, NodeFailure* failure,
                        std::chrono::milliseconds within);

    const std::string server_url_;
    const NodeUrl node_;
    // The host as the HTTP library takes it: an IPv6 address without its brackets.
    const std::string connect_host_;
    const NodeLimits limits_;
    RequestWatch watch_;
};

}  // namespace pelm

#endif  // PROVER_CLIENT_API_CLIENT_HPP_
