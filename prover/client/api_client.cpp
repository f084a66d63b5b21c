#include "prover/client/api_client.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "kestro/utils/log.hpp"
#include "prover/client/node_http_client.hpp"
#include "prover/log_excerpt.hpp"

namespace pelm {

namespace {

std::string milliseconds(std::chrono::milliseconds duration) {
    return std::to_string(duration.count()) + " ms";
}

std::string without_brackets(const std::string& host) {
    return !host.empty() && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
}

}  // namespace

struct ApiClient::Answer {
    // A status line, headers and the whole body arrived.
    bool arrived = false;
    bool oversized = false;
    int status = 0;
    std::string body;
    // Why the answer did not arrive, or, when it did, "status " + status and a redirect's target.
    std::string reason;
};

ApiClient::ApiClient(const std::string& url, const NodeLimits& limits)
    : server_url_(url),
      node_(parse_node_url(url)),
      connect_host_(without_brackets(node_.host)),
      limits_(limits) {}

ApiClient::~ApiClient() = default;

ApiClient::Answer ApiClient::post(const char* path, const nlohmann::json& body,
                                  std::chrono::milliseconds within) {
    httplib::Request request;
    request.method = "POST";
    request.path = node_.base_path + path;
    request.set_header("Content-Type", "application/json");
    request.body = body.dump();
    Answer answer;
    bool headed = false;
    const std::size_t limit = limits_.max_answer_bytes;
    // A declared length over the limit is refused before any of the body is read; a body without one is
    // cut off where it passes the limit.
    request.response_handler = [&answer, &headed, limit](const httplib::Response& response) {
        headed = true;
        if (response.has_header("Content-Length") &&
            response.get_header_value<uint64_t>("Content-Length") > static_cast<uint64_t>(limit)) {
            answer.oversized = true;
            return false;
        }
        return true;
    };
    request.content_receiver = [&answer, limit](const char* data, size_t length, uint64_t, uint64_t) {
        if (length > limit - answer.body.size()) {
            answer.oversized = true;
            return false;
        }
        answer.body.append(data, length);
        return true;
    };

    // An HTTP client per request: its connection and its stop belong to this request alone, so requests
    // to one node never wait for one another and an abort reaches no other request.
    const std::chrono::milliseconds whole = std::min(within, limits_.whole);
    NodeHttpClient http_client(connect_host_, node_.port);
    http_client.set_connection_timeout(std::min(limits_.connect, whole));
    // Each wait for the socket may last the whole request, so that every stall ends at the deadline and
    // is reported as what it is.
    http_client.set_read_timeout(whole);
    http_client.set_write_timeout(whole);
    // The path was checked to need no encoding; it goes to the node as the url wrote it.
    http_client.set_url_encode(false);

    const auto deadline = std::chrono::steady_clock::now() + whole;
    const std::optional<RequestWatch::Ticket> ticket =
        watch_.begin(deadline, [&http_client] { http_client.stop(); });
    if (!ticket) {
        answer.reason = "stopped";
        return answer;
    }
    // The watch must be done with the HTTP client before it goes, also when the library throws.
    const auto send = [&] {
        try {
            return http_client.send(request);
        } catch (...) {
            watch_.end(*ticket);
            throw;
        }
    };
    const httplib::Result result = send();
    RequestWatch::Verdict verdict = watch_.end(*ticket);
    // The library's own limit on a wait for the socket may end the request a moment before the watch.
    if (verdict == RequestWatch::Verdict::kNone && std::chrono::steady_clock::now() >= deadline) {
        verdict = RequestWatch::Verdict::kTimedOut;
    }

    if (answer.oversized) {
        answer.reason = "answer longer than " + std::to_string(limit) + " bytes";
    } else if (result) {
        answer.arrived = true;
        answer.status = result->status;
        answer.reason = "status " + std::to_string(result->status);
        if (result->status / 100 == 3 && result->has_header("Location")) {
            answer.reason += ", Location: " + log_excerpt(result->get_header_value("Location"));
        }
    } else if (verdict == RequestWatch::Verdict::kStopped) {
        answer.reason = "stopped";
    } else if (verdict == RequestWatch::Verdict::kTimedOut) {
        answer.reason = "timed out: no whole answer within " + milliseconds(whole);
    } else {
        switch (result.error()) {
            case httplib::Error::Connection:
            case httplib::Error::ConnectionTimeout:
                answer.reason = http_client.connect_failure();
                break;
            case httplib::Error::Write:
                answer.reason = "request not sent (connection closed or reset)";
                break;
            case httplib::Error::Read:
                // The library tells a closed or reset connection from a malformed answer only by whether
                // the status line and headers could be read.
                answer.reason = headed ? "answer broken off (connection closed or reset)"
                                       : "no valid answer (connection closed or reset, or a malformed status "
                                         "line or header)";
                break;
            default:
                answer.reason = "transport error " + httplib::to_string(result.error());
        }
    }
    return answer;
}

int ApiClient::post_for_status(const char* path, const nlohmann::json& body, NodeFailure* failure,
                               std::chrono::milliseconds within) {
    const Answer answer = post(path, body, within);
    if (answer.arrived && answer.status == 200) {
        return 0;
    }
    if (failure != nullptr) {
        failure->status = answer.arrived ? answer.status : 0;
        failure->reason = answer.reason;
    }
    return -1;
}

Result<std::vector<ProverJob>> ApiClient::get_jobs(const ProverInputRequest& request) {
    const Answer answer = post("/get_jobs", request, kClientsLimit);
    using JobsResult = Result<std::vector<ProverJob>>;
    if (answer.oversized) {
        return JobsResult(
            Err("the answer of pelmhub exceeds " + std::to_string(limits_.max_answer_bytes) + " bytes"));
    }
    if (!answer.arrived) {
        return JobsResult(Err("can't send get_job request to the server: " + answer.reason));
    }
    if (answer.status != 200) {
        const std::string body = answer.body.empty() ? "" : log_excerpt(answer.body) + " ";
        return JobsResult(Err("can't get the job from pelmhub: " + body + "(" + answer.reason + ")"));
    }
    std::vector<ProverJob> jobs;
    nlohmann::json list;
    try {
        list = parse_node_json(answer.body);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Malformed job list from " << server_url_
                     << ", no job taken: " << log_excerpt(e.what());
        return JobsResult(std::move(jobs));
    }
    const JobListReading reading = read_jobs(list, jobs, request.preferred_block_number);
    for (const std::string& skipped : reading.skipped) {
        LOG(WARNING) << "Malformed job from " << server_url_ << " skipped: " << log_excerpt(skipped);
    }
    if (reading.ignored > 0) {
        LOG(WARNING) << "Too many jobs from " << server_url_ << ": " << reading.ignored << " beyond the "
                     << request.preferred_block_number << " asked for are ignored";
    }
    return JobsResult(std::move(jobs));
}

int ApiClient::working_on(int job_id, const std::string& prover_name, NodeFailure* failure,
                          std::chrono::milliseconds within) {
    return post_for_status("/working_on", {{"job_id", job_id}, {"prover_name", prover_name}}, failure,
                           within);
}

int ApiClient::working_on(std::vector<int> job_ids, const std::string& prover_name, NodeFailure* failure) {
    return post_for_status("/working_on", {{"job_ids", std::move(job_ids)}, {"prover_name", prover_name}},
                           failure, kClientsLimit);
}

int ApiClient::publish(const ProverOutputRequest& request, NodeFailure* failure) {
    return post_for_status("/publish", request, failure, kClientsLimit);
}

int ApiClient::prover_stopped(const std::string& prover_name, NodeFailure* failure) {
    return post_for_status("/prover_stopped", {{"prover_name", prover_name}}, failure, kClientsLimit);
}

void ApiClient::stop() {
    watch_.stop();
}

}  // namespace pelm
