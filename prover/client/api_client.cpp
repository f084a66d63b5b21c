#include "prover/client/api_client.hpp"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "kestro/utils/log.hpp"
#include "prover/client/request_watch.hpp"
#include "prover/log_excerpt.hpp"

namespace pelm {

namespace {

// The HTTP library built here also speaks TLS, but the node protocol is plain HTTP; every other
// scheme is refused as the library refuses the ones it does not know.
const std::string& plain_http(const std::string& url) {
    const auto separator = url.find("://");
    if (separator != std::string::npos && url.compare(0, separator, "http") != 0) {
        throw std::invalid_argument("'" + url.substr(0, separator) + "' scheme is not supported.");
    }
    return url;
}

std::string milliseconds(std::chrono::milliseconds duration) {
    return std::to_string(duration.count()) + " ms";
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

struct ApiClient::Channel {
    Channel(const std::string& url, const NodeLimits& limits)
        : http_client(plain_http(url), std::string(), std::string()), watch([this] { http_client.stop(); }) {
        http_client.set_connection_timeout(std::min(limits.connect, limits.whole));
        // Each wait for the socket may last the whole request, so that every stall ends at the deadline
        // and is reported as what it is.
        http_client.set_read_timeout(limits.whole);
        http_client.set_write_timeout(limits.whole);
    }

    httplib::Client http_client;
    // One request at a time, so that the watch's abort reaches only the request it watches.
    std::mutex request_mutex;
    // Last: its thread aborts through the HTTP client, which must outlive it.
    RequestWatch watch;
};

ApiClient::ApiClient(const std::string& url, const NodeLimits& limits)
    : server_url_(url),
      limits_(limits),
      polls_(std::make_unique<Channel>(url, limits)),
      heartbeats_(std::make_unique<Channel>(url, limits)),
      publications_(std::make_unique<Channel>(url, limits)) {}

ApiClient::~ApiClient() = default;

ApiClient::Answer ApiClient::post(Channel& channel, const char* path, const nlohmann::json& body) {
    httplib::Request request;
    request.method = "POST";
    request.path = path;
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

    std::lock_guard<std::mutex> one_at_a_time(channel.request_mutex);
    const auto deadline = std::chrono::steady_clock::now() + limits_.whole;
    if (!channel.watch.begin(deadline)) {
        answer.reason = "stopped";
        return answer;
    }
    const httplib::Result result = channel.http_client.send(request);
    RequestWatch::Verdict verdict = channel.watch.end();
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
        answer.reason = "timed out: no whole answer within " + milliseconds(limits_.whole);
    } else {
        switch (result.error()) {
            case httplib::Error::Connection:
                answer.reason = "no connection (refused or unreachable)";
                break;
            case httplib::Error::ConnectionTimeout:
                answer.reason =
                    "no connection within " + milliseconds(std::min(limits_.connect, limits_.whole));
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

int ApiClient::post_for_status(Channel& channel, const char* path, const nlohmann::json& body,
                               NodeFailure* failure) {
    const Answer answer = post(channel, path, body);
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
    const Answer answer = post(*polls_, "/get_jobs", request);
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

int ApiClient::working_on(int job_id, const std::string& prover_name, NodeFailure* failure) {
    return post_for_status(*heartbeats_, "/working_on", {{"job_id", job_id}, {"prover_name", prover_name}},
                           failure);
}

int ApiClient::working_on(std::vector<int> job_ids, const std::string& prover_name, NodeFailure* failure) {
    return post_for_status(*heartbeats_, "/working_on",
                           {{"job_ids", std::move(job_ids)}, {"prover_name", prover_name}}, failure);
}

int ApiClient::publish(const ProverOutputRequest& request, NodeFailure* failure) {
    return post_for_status(*publications_, "/publish", request, failure);
}

int ApiClient::prover_stopped(const std::string& prover_name, NodeFailure* failure) {
    return post_for_status(*polls_, "/prover_stopped", {{"prover_name", prover_name}}, failure);
}

void ApiClient::stop() {
    polls_->watch.stop();
    heartbeats_->watch.stop();
    publications_->watch.stop();
}

}  // namespace pelm
