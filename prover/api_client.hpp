#ifndef PROVER_API_CLIENT_HPP_
#define PROVER_API_CLIENT_HPP_

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prover/api_records.hpp"
#include "prover/api_result.hpp"

namespace httplib {
class Client;
}

namespace pelm {

/// The largest answer body read from a node (64 MiB): a job list of full blocks fits many times over,
/// and a node cannot make the prover buffer without bound.
constexpr std::size_t kMaxNodeAnswerBytes = std::size_t{64} << 20;

/// Limits of every request to a node. A read or write limit bounds each wait for the socket, so a node
/// that stops answering holds a request (and the requests queued behind it, heartbeats among them) for
/// about that long, not for ever. An answer body longer than `max_answer_bytes` is not read.
struct NodeLimits {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds read{15000};
    std::chrono::milliseconds write{15000};
    std::size_t max_answer_bytes = kMaxNodeAnswerBytes;
};

/// The client side of the rollup node protocol for one node: POST requests with compact JSON bodies and
/// the header "Content-Type: application/json", one connection per request, plain HTTP only.
///
/// Thread-safe: any number of threads may send through one client at once (the HTTP library serialises
/// their requests), and stop() may be called meanwhile from any thread. Neither copied nor moved.
class ApiClient {
  public:
    /// A client of the node at `url`: an optional "http://", the host and an optional ":" and port (80
    /// when absent). Sends nothing. Throws std::invalid_argument for any scheme but "http", and
    /// std::out_of_range for a port number too long for an int.
    explicit ApiClient(const std::string& url, const NodeLimits& limits = NodeLimits());
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    /// "/get_jobs": asks for jobs. An error result when no answer arrived ("can't send get_job request to
    /// the server"), when the status is not 200 ("can't get the job from pelmhub: " + the answer body as
    /// received) or when the body is longer than the limit ("the answer of pelmhub exceeds " + the limit +
    /// " bytes"). With status 200 the result is the list of
    /// well-formed jobs of the answer (read_jobs), possibly empty; a body that is not JSON (the list is
    /// then empty) and every skipped entry are logged as WARNING lines naming the node. Throws the JSON
    /// library's error when `prover_name` is not valid UTF-8, before anything is sent.
    Result<std::vector<ProverJob>> get_jobs(const ProverInputRequest& request);

    /// "/working_on" for one job, the heartbeat. 0 when the node answered with status 200, -1 otherwise.
    /// Throws as get_jobs for a name that is not UTF-8.
    int working_on(int job_id, const std::string& prover_name);

    /// "/working_on" for several jobs ("job_ids" in vector order); results as above.
    int working_on(std::vector<int> job_ids, const std::string& prover_name);

    /// "/publish": a finished proof. 0 for status 200, -1 otherwise. Throws as get_jobs for a string that
    /// is not UTF-8.
    int publish(const ProverOutputRequest& request);

    /// "/prover_stopped". 0 for status 200, -1 otherwise.
    int prover_stopped(const std::string& prover_name);

    /// Shuts the connection down in both directions and closes it: a request in flight fails at once.
    /// Later requests open new connections.
    void stop();

    /// The `url` value the client was made with, unchanged.
    const std::string& server_url() const { return server_url_; }

  private:
    struct Answer;
    // POSTs the compact body and collects at most max_answer_bytes of the answer.
    Answer post(const char* path, const nlohmann::json& body);
    int post_for_status(const char* path, const nlohmann::json& body);

    std::unique_ptr<httplib::Client> http_client_;
    const std::string server_url_;
    const std::size_t max_answer_bytes_;
};

}  // namespace pelm

#endif  // PROVER_API_CLIENT_HPP_
