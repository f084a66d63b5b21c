/*
 * Sends the prover's requests to one node over plain HTTP and turns the answers into results.
 * Every public call goes through post, which builds a JSON POST, streams the answer body into an
 * Answer under the byte limit and records whether a whole answer arrived. post_for_status reduces
 * that to 0 or -1, while get_jobs keeps the body to parse jobs from it. The URL and limits are
 * fixed at construction, and stop() cuts a request in flight.
 */
#include "prover/api_client.hpp"

#include <stdexcept>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "kestro/utils/log.hpp"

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

}  // namespace

// The outcome of one POST; oversized can be set while arrived stays false, so callers test
// oversized first.
struct ApiClient::Answer {
    bool arrived = false;
    bool oversized = false;
    int status = 0;
    std::string body;
};

// plain_http runs while the constructor arguments are evaluated, so a refused scheme throws before
// the HTTP client is built.
ApiClient::ApiClient(const std::string& url, const NodeLimits& limits)
    : http_client_(std::make_unique<httplib::Client>(plain_http(url), std::string(), std::string())),
      server_url_(url),
      max_answer_bytes_(limits.max_answer_bytes) {
    http_client_->set_connection_timeout(limits.connect);
    http_client_->set_read_timeout(limits.read);
    http_client_->set_write_timeout(limits.write);
}

ApiClient::~ApiClient() = default;

ApiClient::Answer ApiClient::post(const char* path, const nlohmann::json& body) {
    httplib::Request request;
    request.method = "POST";
    request.path = path;
    request.set_header("Content-Type", "application/json");
    request.body = body.dump();
    Answer answer;
    const std::size_t limit = max_answer_bytes_;
    // A declared length over the limit is refused before any of the body is read; a body without one is
    // cut off where it passes the limit.
    request.response_handler = [&answer, limit](const httplib::Response& response) {
        if (response.has_header("Content-Length") &&
            response.get_header_value<uint64_t>("Content-Length") > static_cast<uint64_t>(limit)) {
            answer.oversized = true;
            return false;
        }
        return true;
    };
    request.content_receiver = [&answer, limit](const char* data, size_t length, uint64_t, uint64_t) {
        // Written against the room left, not as size plus length: the body never exceeds limit
        // here, so the difference cannot wrap. With limit 10, a body of 8 and a chunk of 3, 3 > 2
        // and the transfer stops.
        if (length > limit - answer.body.size()) {
            answer.oversized = true;
            return false;
        }
        answer.body.append(data, length);
        return true;
    };
    const httplib::Result result = http_client_->send(request);
    // An oversized answer never counts as arrived, so a partial body is never parsed or returned
    // as a status.
    if (result && !answer.oversized) {
        answer.arrived = true;
        answer.status = result->status;
    }
    return answer;
}

int ApiClient::post_for_status(const char* path, const nlohmann::json& body) {
    const Answer answer = post(path, body);
    // No answer, an oversized answer and any status but 200 all give -1.
    return answer.arrived && answer.status == 200 ? 0 : -1;
}

Result<std::vector<ProverJob>> ApiClient::get_jobs(const ProverInputRequest& request) {
    const Answer answer = post("/get_jobs", request);
    using JobsResult = Result<std::vector<ProverJob>>;
    // Checked first, since an oversized answer also leaves arrived false and would otherwise be
    // reported as unsent.
    if (answer.oversized) {
        return JobsResult(
            Err("the answer of pelmhub exceeds " + std::to_string(max_answer_bytes_) + " bytes"));
    }
    if (!answer.arrived) {
        return JobsResult(Err("can't send get_job request to the server"));
    }
    if (answer.status != 200) {
        return JobsResult(Err("can't get the job from pelmhub: " + answer.body));
    }
    std::vector<ProverJob> jobs;
    nlohmann::json list;
    // A body that is not JSON gives a successful result with no jobs, not an error.
    try {
        list = parse_node_json(answer.body);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Malformed job list from " << server_url_ << ", no job taken: " << e.what();
        return JobsResult(std::move(jobs));
    }
    // read_jobs appends the well-formed entries to jobs and returns a description of each skipped
    // one.
    for (const std::string& skipped : read_jobs(list, jobs)) {
        LOG(WARNING) << "Malformed job from " << server_url_ << " skipped: " << skipped;
    }
    return JobsResult(std::move(jobs));
}

int ApiClient::working_on(int job_id, const std::string& prover_name) {
    return post_for_status("/working_on", {{"job_id", job_id}, {"prover_name", prover_name}});
}

int ApiClient::working_on(std::vector<int> job_ids, const std::string& prover_name) {
    return post_for_status("/working_on", {{"job_ids", std::move(job_ids)}, {"prover_name", prover_name}});
}

int ApiClient::publish(const ProverOutputRequest& request) {
    return post_for_status("/publish", request);
}

int ApiClient::prover_stopped(const std::string& prover_name) {
    return post_for_status("/prover_stopped", {{"prover_name", prover_name}});
}

void ApiClient::stop() {
    http_client_->stop();
}

}  // namespace pelm
