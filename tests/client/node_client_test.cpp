#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "prover/block_pool.hpp"
#include "prover/client/api_client.hpp"
#include "prover/client/client.hpp"
#include "prover/client/heartbeat.hpp"
#include "prover/client/job_poll.hpp"
#include "prover/client/node_list.hpp"
#include "prover/client/proof_check.hpp"
#include "prover/client/proof_keeping.hpp"
#include "prover/client/proof_publication.hpp"
#include "prover/client/prover_job.hpp"
#include "prover/client/witness_copies.hpp"
#include "prover/key_paths.hpp"
#include "prover/proof_verification.hpp"
#include "prover/task_pool.hpp"
#include "tests/client/client_test_support.hpp"
#include "tests/common/fake_node.hpp"
#include "tests/common/temporary_directory.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using client_test::GateScope;
using client_test::ids_of;
using client_test::job_entry;
using client_test::kEngineMayTake;
using client_test::kMustHappen;
using client_test::kMustNotHappen;
using client_test::publish;
using client_test::read_file;
using client_test::stopped_line;
using client_test::tagged_witness;
using nlohmann::json;
using node_test::FakeNode;
using node_test::NodeReply;
using node_test::NodeRequest;
using node_test::RefusingPort;
using pelm::ApiClient;
using pelm::ProverJob;
using pelm::client::Node;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
namespace fs = std::filesystem;

// A node that answers "/get_jobs" with `jobs` and everything else with status 200.
FakeNode::Handler hands_out(const json& jobs) {
    return [jobs](const NodeRequest& request) {
        return request.path == "/get_jobs" ? NodeReply{200, jobs.dump()} : NodeReply{200, ""};
    };
}

// The JSON library's text for `text`.
std::string parse_error(const std::string& text) {
    try {
        return json::parse(text).dump();
    } catch (const json::parse_error& e) {
        return e.what();
    }
}

ProverJob job_of(int id, const json& witness) {
    ProverJob job;
    job.id = id;
    job.size = 2;
    job.witness = witness;
    return job;
}

// Runs a job on a thread of its own; the test fails instead of hanging when it does not end.
void run_job(ProverJob& job, Node& node, int device) {
    auto done = std::async(std::launch::async, [&] { pelm::client::run_prover_job(job, node, device); });
    ASSERT_EQ(done.wait_for(kEngineMayTake), std::future_status::ready);
    done.get();
}

class NodeClientTest : public client_test::ClientOptionsTest {
  protected:
    NodeClientTest() { log_.plain(); }

    kestro_test::LogCapture log_;
};

using RequireProverJob = NodeClientTest;

TEST_F(RequireProverJob, TheFirstNodeWithJobsWinsAndLaterNodesAreNotAsked) {
    const json witness = tagged_witness(0, {1, 2});
    RefusingPort refusing;
    FakeNode empty;
    FakeNode missing([](const NodeRequest&) { return NodeReply{404, "gone"}; });
    const std::string garbled_list = "[{\"id\":";
    FakeNode garbled([&](const NodeRequest&) { return NodeReply{200, garbled_list}; });
    FakeNode busy(hands_out(
        json::array({job_entry(1, 2, witness), job_entry(2, 2, witness), job_entry(3, 8, witness)})));
    FakeNode later(hands_out(json::array({job_entry(9, 2, witness)})));
    ApiClient a(refusing.url()), b(empty.url()), c(missing.url()), d(garbled.url()), e(busy.url()),
        f(later.url());
    std::vector<ApiClient*> clients{&a, &b, &c, &d, &e, &f};

    const auto [jobs, client] = pelm::client::require_prover_job(clients, "proverT", 2, 3);
    EXPECT_EQ(client, &e);
    EXPECT_THAT(ids_of(jobs), ElementsAre(1, 2, 3));
    const std::string body =
        R"({"preferred_block_number":3,"preferred_block_size":2,"prover_name":"proverT"})";
    for (const FakeNode* node : {&empty, &missing, &garbled, &busy}) {
        ASSERT_EQ(node->requests().size(), 1u);
        EXPECT_EQ(node->requests()[0].path, "/get_jobs");
        EXPECT_EQ(node->requests()[0].body, body);
    }
    EXPECT_TRUE(later.requests().empty());
    EXPECT_EQ(log_.text(),
              "WARNING Network Error: can't send get_job request to the server: no connection to " +
                  refusing.url().substr(7) + ": Connection refused for " + refusing.url() +
                  "\nWARNING Network Error: can't get the job from pelmhub: gone (status 404) for " +
                  missing.url() + "\nWARNING Malformed job list from " + garbled.url() + ", no job taken: " +
                  parse_error(garbled_list) + "\nINFO Server:" + busy.url() + " get job:3\n");
}

TEST_F(RequireProverJob, APollOfANodeWhoseNameDoesNotResolveSaysSo) {
    // The top-level domain "invalid" never resolves; the resolver's reason depends on the machine.
    const std::string url = "http://no-such-host.invalid:8080";
    ApiClient unresolvable(url);
    std::vector<ApiClient*> clients{&unresolvable};
    const auto [jobs, client] = pelm::client::require_prover_job(clients, "proverT", 2, 1);
    EXPECT_TRUE(jobs.empty());
    // One line, with a reason.
    EXPECT_THAT(log_.text(),
                MatchesRegex("WARNING Network Error: can't send get_job request to the server: the "
                             "name 'no-such-host\\.invalid' could not be resolved: [^\n]+ for " +
                             url + "\n"));
}

TEST_F(RequireProverJob, WithoutJobsTheLastNodeAskedIsReturned) {
    RefusingPort refusing;
    FakeNode empty;
    ApiClient a(empty.url()), b(refusing.url());
    std::vector<ApiClient*> clients{&a, &b};
    const auto [jobs, client] = pelm::client::require_prover_job(clients, "proverT", 2, 1);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(client, &b);

    std::vector<ApiClient*> none;
    const auto [no_jobs, no_client] = pelm::client::require_prover_job(none, "proverT", 2, 1);
    EXPECT_TRUE(no_jobs.empty());
    EXPECT_EQ(no_client, nullptr);
}

TEST_F(RequireProverJob, ASlowNodeDoesNotKeepTheNextOneFromBeingPolled) {
    NodeReply trickled{200, "[]"};
    trickled.trickle = std::chrono::milliseconds(100);
    FakeNode slow([&](const NodeRequest&) { return trickled; });
    FakeNode busy(hands_out(json::array({job_entry(4, 2, tagged_witness(0, {1, 2}))})));
    pelm::NodeLimits limits;
    limits.whole = std::chrono::milliseconds(300);
    ApiClient a(slow.url(), limits), b(busy.url(), limits);
    std::vector<ApiClient*> clients{&a, &b};

    auto poll = std::async(std::launch::async,
                           [&] { return pelm::client::require_prover_job(clients, "proverT", 2, 1); });
    ASSERT_EQ(poll.wait_for(kMustHappen), std::future_status::ready);
    const auto [jobs, client] = poll.get();
    EXPECT_EQ(client, &b);
    EXPECT_THAT(ids_of(jobs), ElementsAre(4));
    EXPECT_EQ(log_.text(),
              "WARNING Network Error: can't send get_job request to the server: timed out: no whole answer "
              "within 300 ms for " +
                  slow.url() + "\nINFO Server:" + busy.url() + " get job:1\n");
}

TEST_F(RequireProverJob, ANodesAnswerIsLoggedAsOneShortEscapedLine) {
    const std::string forged = "down\r\nINFO Proof generate succeed for block: 999\n\x1b[2J";
    const std::string large(60 << 20, 'x');
    const struct {
        const char* what;
        int status;
        std::string body;
        std::string logged;
    } cases[] = {
        {"line breaks and a terminal escape", 500, forged,
         "can't get the job from pelmhub: down\\x0d\\x0aINFO Proof generate succeed for block: "
         "999\\x0a\\x1b[2J "
         "(status 500)"},
        {"60 MiB", 500, large,
         "can't get the job from pelmhub: " + std::string(200, 'x') + "... (62914560 bytes) (status 500)"},
        {"a job list that is not JSON", 200, "[" + forged,
         "Malformed job list from URL, no job taken: [json.exception.parse_error.101] "},
    };
    FakeNode node;
    // Reading 60 MiB takes a second, many more on a loaded machine under a sanitizer; the time is not what
    // is tested here.
    pelm::NodeLimits limits;
    limits.whole = std::chrono::minutes(5);
    ApiClient client(node.url(), limits);
    std::vector<ApiClient*> clients{&client};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node.set_handler([&](const NodeRequest&) { return NodeReply{c.status, c.body}; });
        log_.clear();
        pelm::client::require_prover_job(clients, "proverT", 2, 1);
        std::string logged = c.logged;
        const auto at = logged.find("URL");
        if (at != std::string::npos) {
            logged.replace(at, 3, node.url());
        }
        const std::string text = log_.text();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
        EXPECT_LT(text.size(), 1024u);
        EXPECT_THAT(text, HasSubstr(logged));
    }
}

TEST_F(RequireProverJob, StrictModeKeepsOnlyJobsOfTheBlockSize) {
    const json witness = tagged_witness(0, {1, 2});
    FakeNode other_sizes(hands_out(json::array({job_entry(1, 8, witness), job_entry(2, 32, witness)})));
    FakeNode mixed(hands_out(
        json::array({job_entry(3, 8, witness), job_entry(4, 2, witness), job_entry(5, 2, witness)})));
    ApiClient a(other_sizes.url()), b(mixed.url());
    std::vector<ApiClient*> clients{&a, &b};

    pelm::client::strict_mode = true;
    const auto [strict_jobs, strict_client] = pelm::client::require_prover_job(clients, "proverT", 2, 3);
    EXPECT_EQ(strict_client, &b);
    EXPECT_THAT(ids_of(strict_jobs), ElementsAre(4, 5));
    EXPECT_THAT(log_.text(), HasSubstr("INFO Server:" + mixed.url() + " get job:2\n"));

    pelm::client::strict_mode = false;
    const auto [jobs, client] = pelm::client::require_prover_job(clients, "proverT", 2, 3);
    EXPECT_EQ(client, &a);
    EXPECT_THAT(ids_of(jobs), ElementsAre(1, 2));
}

using RunProverJob = NodeClientTest;

bool is_publish(const NodeRequest& request) {
    return request.path == "/publish";
}

// The one real proof of this program: the engine's default prover settings take seconds for it.
TEST_F(RunProverJob, TheJobEndsWithItsProofAndHeartbeatsGoOnUntilTheNodeTakesTheProof) {
    pelm::client::block_size = 8;
    pelm::client::heartbeat_interval = 20;
    pelm::client::publish_policy = {std::chrono::milliseconds(20), std::chrono::milliseconds(20),
                                    std::chrono::minutes(10)};
    pelm::is_verify = true;
    // Every heartbeat fails, and publications fail until the test lets them through.
    std::atomic<bool> node_takes_proofs{false};
    std::promise<void> taken;
    FakeNode node([&](const NodeRequest& request) {
        if (is_publish(request) && node_takes_proofs.exchange(false)) {
            taken.set_value();
            return NodeReply{200, ""};
        }
        return NodeReply{503, ""};
    });
    auto client = std::make_unique<Node>(node.url());
    ProverJob job = job_of(-7, tagged_witness(0, {1, 2}));
    GateScope gates;
    auto done = std::async(std::launch::async, [&] { pelm::client::run_prover_job(job, *client, 0); });
    ASSERT_TRUE(gates.gate().wait_entered(1, kEngineMayTake));
    ASSERT_TRUE(node.wait_for("/working_on", 3, kMustHappen));
    gates.gate().release(1);
    // The job ends with its proof and its check, whatever the node does with the proof.
    ASSERT_EQ(done.wait_for(kEngineMayTake), std::future_status::ready);
    done.get();
    // Offers and heartbeats go on: the node still sees the job worked on.
    ASSERT_TRUE(node.wait_until(
        [](const std::vector<NodeRequest>& now) {
            const auto first = std::find_if(now.begin(), now.end(), is_publish);
            const auto heartbeat =
                std::find_if(first, now.end(), [](const NodeRequest& r) { return !is_publish(r); });
            return std::count_if(heartbeat, now.end(), is_publish) >= 2;
        },
        kMustHappen));
    node_takes_proofs = true;
    ASSERT_EQ(taken.get_future().wait_for(kMustHappen), std::future_status::ready);
    // The offer that the node took ends the heartbeat: ten periods later no more have come than one on its
    // way and one just due when the node took the proof.
    std::this_thread::sleep_for(kMustNotHappen);
    client.reset();

    const std::vector<NodeRequest> requests = node.requests();
    const auto last = std::find_if(requests.rbegin(), requests.rend(), is_publish);
    ASSERT_NE(last, requests.rend());
    EXPECT_LE(last - requests.rbegin(), 2);
    for (const NodeRequest& request : requests) {
        if (!is_publish(request)) {
            EXPECT_EQ(request.path, "/working_on");
            EXPECT_EQ(request.body, R"({"job_id":-7,"prover_name":"proverT"})");
        } else {
            EXPECT_EQ(request.body, last->body);
        }
    }

    // Published with the job's own block size, not the configured one.
    const json body = json::parse(last->body);
    const json expected = {
        {"block_size", 2}, {"data", body.at("data")}, {"job_id", -7}, {"public_data", "0102"}};
    EXPECT_EQ(last->body, expected.dump());
    const std::string proof = body.at("data").get<std::string>();
    const auto pool = pelm::TaskPool::Global().get(2);
    EXPECT_TRUE(pelm::proof_verifies(pool->processed_verification_key(), proof));

    const std::string text = log_.text();
    EXPECT_THAT(text, HasSubstr("INFO Proof generate for block: -7\n"));
    EXPECT_THAT(text, HasSubstr("NOTICE generate witness for task: server_" + node.url() + "_block_-7\n"));
    EXPECT_THAT(text, HasSubstr("INFO Proof generate succeed for block: -7\n"));
    EXPECT_THAT(text, HasSubstr("INFO Proof verified succeed\n"));
    const std::string heartbeat_failed =
        "WARNING Heartbeat of block: -7 to " + node.url() + " failed: status 503\n";
    EXPECT_THAT(text, HasSubstr(heartbeat_failed));
    EXPECT_EQ(text.find(heartbeat_failed), text.rfind(heartbeat_failed));
    EXPECT_THAT(text, Not(HasSubstr("kept")));

    EXPECT_TRUE(pelm::client::verify_block_proof(2, proof));
    json forged = json::parse(proof);
    forged["A"] = forged["C"];
    EXPECT_FALSE(pelm::client::verify_block_proof(2, forged.dump()));
    EXPECT_FALSE(pelm::client::verify_block_proof(2, "{\"A\": 1}"));
    EXPECT_THAT(log_.text(), HasSubstr("WARNING cannot verify a proof of block size 2: "));
}

TEST_F(RunProverJob, AJobWhoseSizeIsNotItsWitnessesFailsBeforeAnyPool) {
    pelm::client::heartbeat_interval = 0;
    const struct {
        const char* what;
        unsigned size;
        json witness;
        bool strict;
        std::string error;
    } cases[] = {
        {"more transactions than the size", 5, tagged_witness(1, {1, 1, 1, 1, 1, 1}), false,
         "job size 5 does not match the 6 transactions of its witness"},
        {"fewer transactions than the size", 7, tagged_witness(1, {1, 1, 1, 1, 1}), false,
         "job size 7 does not match the 5 transactions of its witness"},
        {"transactions as an object", 6, tagged_witness(1, {{"a", 1}, {"b", 1}, {"c", 1}}), false,
         "job size 6 does not match the 3 transactions of its witness"},
        {"another size than the prover's in strict mode", 5, tagged_witness(1, {1, 1, 1, 1, 1}), true,
         "job size 5 is not the block size 2 of this prover in strict mode"},
    };
    FakeNode node;
    Node client(node.url());
    GateScope gates;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pelm::client::strict_mode = c.strict;
        log_.clear();
        ProverJob job = job_of(12, c.witness);
        job.size = c.size;
        run_job(job, client, 0);
        EXPECT_EQ(log_.text(),
                  "INFO Proof generate for block: 12\nERROR Fail to genearte the proof with error: " +
                      c.error + "\n");
    }
    EXPECT_TRUE(gates.gate().entered().empty());
    EXPECT_TRUE(node.requests().empty());
    const std::string status = pelm::TaskPool::Global().collect_status();
    for (const unsigned long size : {3, 5, 6, 7}) {
        SCOPED_TRACE(size);
        EXPECT_THAT(status, Not(HasSubstr("* Block Size(Tx Container): " + std::to_string(size) + "\n")));
        EXPECT_FALSE(fs::exists(pelm::block_key_paths(pelm::proving_key_dir, size).proving_key));
        EXPECT_FALSE(fs::exists(pelm::block_key_paths(pelm::proving_key_dir, size).verification_key));
    }
}

TEST_F(RunProverJob, AFailingHeartbeatIsLoggedOncePerJob) {
    pelm::client::heartbeat_interval = 10;
    FakeNode node([](const NodeRequest&) { return NodeReply::verbatim(""); });
    Node client(node.url());
    GateScope gates;
    // Witnesses that fail after the gate: no proof is made.
    for (const int id : {21, 22}) {
        ProverJob job = job_of(id, tagged_witness(id, {300, 1}));
        auto done = std::async(std::launch::async, [&] { pelm::client::run_prover_job(job, client, 0); });
        ASSERT_TRUE(gates.gate().wait_entered(id - 20, kEngineMayTake));
        // A job's heartbeats go one after another: once the node has the job's third, the client has
        // taken in the failures of the first two.
        const std::string body = R"({"job_id":)" + std::to_string(id) + R"(,"prover_name":"proverT"})";
        ASSERT_TRUE(node.wait_until(
            [&](const std::vector<NodeRequest>& now) {
                return std::count_if(now.begin(), now.end(), [&](const NodeRequest& r) {
                           return r.path == "/working_on" && r.body == body;
                       }) >= 3;
            },
            kMustHappen));
        gates.gate().release(1);
        ASSERT_EQ(done.wait_for(kMustHappen), std::future_status::ready);
        done.get();
    }
    const std::string text = log_.text();
    for (const int id : {21, 22}) {
        const std::string line =
            "WARNING Heartbeat of block: " + std::to_string(id) + " to " + node.url() +
            " failed: no valid answer (connection closed or reset, or a malformed status "
            "line or header)\n";
        EXPECT_THAT(text, HasSubstr(line));
        EXPECT_EQ(text.find(line), text.rfind(line));
    }
}

TEST_F(RunProverJob, AFailedAttemptOrARefusedWitnessEndsTheJobAloneWithoutPublication) {
    // Without a time limit the heartbeat only ends when the job tells it to, so a missed stop would hang.
    pelm::client::heartbeat_interval = 0;
    json too_many = json::array();
    for (int i = 0; i < 65; ++i) {
        too_many.push_back(1);
    }
    const struct {
        const char* what;
        json witness;
        unsigned size;
        int device;
        std::string error;
    } cases[] = {
        {"witness not an object", json("block"), 2, 0, "block witness is not a JSON object but string"},
        {"no tx_witness", json::object({{"tag", 1}}), 2, 0, "block witness has no \"tx_witness\""},
        {"empty block", tagged_witness(1, json::array()), 0, 0,
         "invalid block size 0: a block holds 1 to 64 transactions"},
        {"block too large", tagged_witness(1, too_many), 65, 0,
         "invalid block size 65: a block holds 1 to 64 transactions"},
        {"witness not satisfied", tagged_witness(1, {300, 1}), 2, 0, "block witness is not satisfied"},
        {"device beyond the devices", tagged_witness(1, {1, 1}), 2, 1,
         "invalid CUDA device 1: this process has 1 device(s)"},
    };
    FakeNode node;
    Node client(node.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        ProverJob job = job_of(12, c.witness);
        job.size = c.size;
        run_job(job, client, c.device);
        EXPECT_THAT(log_.text(), HasSubstr("ERROR Fail to genearte the proof with error: " + c.error + "\n"));
        EXPECT_THAT(log_.text(), Not(HasSubstr("succeed")));
    }
    EXPECT_TRUE(node.requests().empty());
}

TEST_F(RunProverJob, APoolThatCannotBeBuiltFailsTheJob) {
    const bool saved = pelm::generate_key_if_not_exist;
    pelm::generate_key_if_not_exist = false;
    pelm::client::heartbeat_interval = 0;
    FakeNode node;
    Node client(node.url());
    ProverJob job = job_of(13, tagged_witness(1, {1, 2, 3}));
    job.size = 3;
    run_job(job, client, 0);
    pelm::generate_key_if_not_exist = saved;
    EXPECT_THAT(log_.text(), HasSubstr("FATAL Check Failed: [generate_key_if_not_exist]"));
    EXPECT_THAT(log_.text(), HasSubstr("ERROR Fail to genearte the proof with error: "));
    EXPECT_TRUE(node.requests().empty());
}

TEST_F(RunProverJob, BlockSizeMustBeSet) {
    pelm::client::block_size = 0;
    FakeNode node;
    Node client(node.url());
    ProverJob job = job_of(1, tagged_witness(1, {1, 2}));
    EXPECT_THROW(pelm::client::run_prover_job(job, client, 0), std::logic_error);
    EXPECT_THAT(log_.text(),
                HasSubstr("FATAL Check Failed: [0 < block_size]\n\t0 vs. 0, block size should be set "
                          "manually for client mode"));
    EXPECT_TRUE(node.requests().empty());
}

class PublishProof : public NodeClientTest {
  protected:
    PublishProof() : dir_(pelm_test::make_temporary_directory("pelm_proofs_")) {
        pelm::client::save_dir = dir_;
        // Heartbeats wait for their end without sending anything, unless a test asks for them.
        pelm::client::heartbeat_interval = 0;
    }
    ~PublishProof() override { fs::remove_all(dir_); }

    static pelm::client::PublishPolicy policy(int first_ms, int longest_ms, int give_up_ms) {
        return {std::chrono::milliseconds(first_ms), std::chrono::milliseconds(longest_ms),
                std::chrono::milliseconds(give_up_ms)};
    }

    std::size_t files() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    const std::string dir_;
    const pelm::ProverOutputRequest proof_{4, 2, "{\"A\": [\"1\"]}", "00ff"};
};

// The requests to `path` of job `id` among `requests`.
std::ptrdiff_t requests_of(const std::vector<NodeRequest>& requests, const std::string& path, int id) {
    const std::string job = R"("job_id":)" + std::to_string(id) + ",";
    const std::string last_job = R"("job_id":)" + std::to_string(id) + "}";
    return std::count_if(requests.begin(), requests.end(), [&](const NodeRequest& r) {
        return r.path == path &&
               (r.body.find(job) != std::string::npos || r.body.find(last_job) != std::string::npos);
    });
}

TEST_F(PublishProof, AnOutageIsRiddenOutAndTheProofTakenOnce) {
    // Down in several ways, then up again.
    std::atomic<int> requests{0};
    FakeNode node([&](const NodeRequest&) {
        switch (requests++) {
            case 0:
                return NodeReply{503, "down"};
            case 1:
                return NodeReply::verbatim("");
            case 2:
                return NodeReply{500, ""};
            default:
                return NodeReply{200, ""};
        }
    });
    {
        Node client(node.url(), pelm::NodeLimits(), policy(1, 4, 600000));
        publish(client, proof_);
        ASSERT_TRUE(node.wait_for("/publish", 4, kMustHappen));
        // The offer in flight ends before the node's client does.
    }
    EXPECT_EQ(node.count("/publish"), 4u);
    for (const NodeRequest& request : node.requests()) {
        EXPECT_EQ(request.body, json(proof_).dump());
    }
    EXPECT_EQ(log_.text(), "");
    EXPECT_EQ(files(), 0u);
}

TEST_F(PublishProof, AProofTheNodeDoesNotTakeIsKeptInAFile) {
    RefusingPort refusing;
    FakeNode refuses([](const NodeRequest&) { return NodeReply{404, "no such job"}; });
    FakeNode down([](const NodeRequest&) { return NodeReply{503, ""}; });
    const struct {
        const char* what;
        std::string url;
        std::string reason;
    } cases[] = {
        {"refused for good", refuses.url(), "status 404"},
        {"down for longer than the client waits", down.url(), "status 503"},
        {"no connection", refusing.url(),
         "no connection to " + refusing.url().substr(7) + ": Connection refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        const std::string path = dir_ + "/" + client_test::kept_name(c.url, 4);
        {
            Node client(c.url, pelm::NodeLimits(), policy(1, 1000, 1000));
            publish(client, proof_);
            EXPECT_TRUE(client_test::wait_for_file(path, kMustHappen));
            // The line follows the file: the publisher's end waits for it.
        }
        EXPECT_EQ(log_.text(), "ERROR Fail to publish the proof of block: 4 to " + c.url + ": " + c.reason +
                                   "; the proof is kept in " + path + "\n");
        EXPECT_EQ(read_file(path), json(proof_).dump());
    }
    // A refusal ends the offers at once; growing pauses keep an outage's offers few: at 0, 1, 3, 7, ..., 511
    // ms at most, where pauses of 1 ms would make about 1000. Load only makes them fewer; the second comes
    // unless the first takes most of a second.
    EXPECT_EQ(refuses.count("/publish"), 1u);
    EXPECT_GE(down.count("/publish"), 2u);
    EXPECT_LE(down.count("/publish"), 10u);
    EXPECT_EQ(files(), 3u);
}

TEST_F(PublishProof, AtMostSoManyProofsAreWithThePublisherTheOneOfferedIncluded) {
    pelm::client::heartbeat_interval = 10;
    // The offer of block 1 gets no answer; the others are refused for the moment.
    FakeNode node([](const NodeRequest& request) {
        if (request.path != "/publish") {
            return NodeReply{200, ""};
        }
        return NodeReply{500, "", request.body.find(R"("job_id":1,)") != std::string::npos};
    });
    const pelm::ProverOutputRequest proofs[] = {
        {1, 2, "{\"A\": 1}", "01"}, {2, 2, "{\"A\": 2}", "02"}, {3, 2, "{\"A\": 3}", "03"}};
    std::vector<std::string> paths;
    for (const auto& proof : proofs) {
        paths.push_back(dir_ + "/" + client_test::kept_name(node.url(), proof.job_id));
    }
    pelm::client::PublishPolicy waits = policy(600000, 600000, 3600000);
    waits.most_waiting = 2;
    {
        Node client(node.url(), pelm::NodeLimits(), waits);
        publish(client, proofs[0]);
        publish(client, proofs[1]);
        ASSERT_TRUE(node.wait_for("/publish", 2, kMustHappen));
        // Block 1 is being offered and block 2 waits for its next offer: block 3 is one too many.
        publish(client, proofs[2]);
        EXPECT_EQ(log_.text(), "WARNING Too many proofs wait for " + node.url() +
                                   "; the proof of block: 3 is kept in " + paths[2] + "\n");
        EXPECT_EQ(read_file(paths[2]), json(proofs[2]).dump());
        EXPECT_EQ(files(), 1u);
        // The jobs of the proofs with the publisher are still worked on for the node; the kept one's is not.
        const std::vector<NodeRequest> before = node.requests();
        EXPECT_TRUE(node.wait_until(
            [&](const std::vector<NodeRequest>& now) {
                return requests_of(now, "/working_on", 1) >= requests_of(before, "/working_on", 1) + 3 &&
                       requests_of(now, "/working_on", 2) >= requests_of(before, "/working_on", 2) + 3;
            },
            kMustHappen));
        EXPECT_EQ(requests_of(node.requests(), "/working_on", 3), 0);
        log_.clear();
        // The stop ends the offer on its way.
        client.client.stop();
    }
    // Its end keeps the proofs still with the publisher.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read_file(paths[i]), json(proofs[i]).dump());
        EXPECT_THAT(log_.text(), HasSubstr(stopped_line(i + 1, node.url(), paths[i])));
    }
    EXPECT_EQ(node.count("/publish"), 2u);
    EXPECT_EQ(files(), 3u);
}

TEST_F(PublishProof, ANodeThatNeverAnswersItsHeartbeatsHoldsUpNeitherJobsNorPollsNorOffers) {
    pelm::client::heartbeat_interval = 50;
    pelm::client::publish_policy = policy(50, 50, 600000);
    std::atomic<int> polls{0};
    // Heartbeats get no answer at all; offers are refused for the moment; the first poll hands out two
    // jobs whose witnesses fail after the gate.
    FakeNode node([&](const NodeRequest& request) {
        if (request.path == "/get_jobs") {
            return NodeReply{200, polls++ == 0 ? json::array({job_entry(11, 2, tagged_witness(11, {300, 1})),
                                                              job_entry(12, 2, tagged_witness(12, {300, 2}))})
                                                     .dump()
                                               : "[]"};
        }
        return NodeReply{503, "", request.path == "/working_on"};
    });
    pelm::client::NodeList nodes({node.url()});
    pelm::client::job_number = 2;
    Node& client = nodes.node_of(nodes.clients()[0]);
    for (int id = 1; id <= 3; ++id) {
        publish(client, {id, 2, "{}", "00"});
    }
    const auto heartbeats_on_their_way = [](const std::vector<int>& ids) {
        return [ids](const std::vector<NodeRequest>& now) {
            return std::all_of(ids.begin(), ids.end(),
                               [&](int id) { return requests_of(now, "/working_on", id) >= 1; });
        };
    };
    ASSERT_TRUE(node.wait_until(heartbeats_on_their_way({1, 2, 3}), kMustHappen));

    GateScope gates;
    auto cycle = std::async(std::launch::async, [&] { return pelm::client::run_poll_cycle(nodes); });
    for (const int id : {11, 12}) {
        ASSERT_TRUE(gates.gate().wait_entered(static_cast<size_t>(id - 10), kEngineMayTake));
        ASSERT_TRUE(node.wait_until(heartbeats_on_their_way({id}), kMustHappen));
        gates.gate().release(1);
    }
    // Each job ends with its proof attempt, not with its heartbeat that gets no answer.
    ASSERT_EQ(cycle.wait_for(kMustHappen), std::future_status::ready);
    EXPECT_TRUE(cycle.get());
    auto next = std::async(std::launch::async, [&] { return pelm::client::run_poll_cycle(nodes); });
    ASSERT_EQ(next.wait_for(kMustHappen), std::future_status::ready);
    EXPECT_FALSE(next.get());
    // The waiting proofs are offered again every 50 ms.
    const std::vector<NodeRequest> before = node.requests();
    EXPECT_TRUE(node.wait_until(
        [&](const std::vector<NodeRequest>& now) {
            for (int id = 1; id <= 3; ++id) {
                if (requests_of(now, "/publish", id) < requests_of(before, "/publish", id) + 5) {
                    return false;
                }
            }
            return true;
        },
        kMustHappen));
}

TEST_F(PublishProof, EachJobsHeartbeatKeepsItsPeriodWhileTheNodeAnswersWithinIt) {
    using Clock = std::chrono::steady_clock;
    pelm::client::heartbeat_interval = 1000;
    const auto period = std::chrono::milliseconds(1000);
    constexpr int kJobs = 12;
    std::mutex mutex;
    std::map<int, std::vector<Clock::time_point>> beats;
    // Each heartbeat is answered after half a period; twelve in a row would take six.
    FakeNode node([&](const NodeRequest& request) {
        if (request.path != "/working_on") {
            return NodeReply{503, ""};
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            beats[json::parse(request.body).at("job_id").get<int>()].push_back(Clock::now());
        }
        std::this_thread::sleep_for(period / 2);
        return NodeReply{200, ""};
    });
    // Before each job's heartbeat starts; read once the heartbeats have ended.
    std::map<int, Clock::time_point> started;
    {
        Node client(node.url(), pelm::NodeLimits(), policy(600000, 600000, 3600000));
        for (int id = 1; id <= kJobs; ++id) {
            started[id] = Clock::now();
            publish(client, {id, 2, "{}", "00"});
        }
        // Only a guard against a hang: with the gaps checked below, four heartbeats take 10 periods.
        EXPECT_TRUE(node.wait_until(
            [](const std::vector<NodeRequest>& now) {
                for (int id = 1; id <= kJobs; ++id) {
                    if (requests_of(now, "/working_on", id) < 4) {
                        return false;
                    }
                }
                return true;
            },
            20 * period));
        client.client.stop();
    }
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(beats.size(), static_cast<size_t>(kJobs));
    for (const auto& [id, times] : beats) {
        for (size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE("job " + std::to_string(id) + ", heartbeat " + std::to_string(i + 1));
            // A heartbeat is never sent before its time, however late the one before it came: no more than
            // one per period on average, whatever the load.
            EXPECT_GE(times[i] - started.at(id), static_cast<long long>(i + 1) * period);
            // Heartbeats that queued behind the other jobs' would come six periods apart; a loaded machine
            // delays one by a fraction of a period, so three is a bound that holds and still tells the two
            // apart.
            if (i > 0) {
                EXPECT_LT(times[i] - times[i - 1], 3 * period);
            }
        }
    }
}

// Counts the names made in a directory (inotify), from its construction on.
class CreatedNames {
  public:
    explicit CreatedNames(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(fd_, dir.c_str(), IN_CREATE), 0);
    }
    ~CreatedNames() { close(fd_); }
    CreatedNames(const CreatedNames&) = delete;
    CreatedNames& operator=(const CreatedNames&) = delete;

    // The names made since the last call.
    std::size_t take() {
        std::size_t names = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names += (event->mask & IN_CREATE) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

  private:
    int fd_;
};

TEST_F(PublishProof, ProofsOfOneJobIdAreKeptApartAndNoKeptProofIsReplaced) {
    FakeNode first_node([](const NodeRequest&) { return NodeReply{404, ""}; });
    FakeNode second_node([](const NodeRequest&) { return NodeReply{404, ""}; });
    auto first = std::make_unique<Node>(first_node.url());
    auto second = std::make_unique<Node>(second_node.url());
    const auto name = [](const FakeNode& node, const std::string& rest) {
        return "proof_127.0.0.1_" + std::to_string(node.port()) + "_7" + rest;
    };
    // A file, and a link to nowhere, at the next names of the first node's proofs of block 7.
    std::ofstream(dir_ + "/" + name(first_node, ".1.json")) << "another";
    fs::create_symlink(dir_ + "/missing", dir_ + "/" + name(first_node, ".2.json"));
    const struct {
        Node& node;
        pelm::ProverOutputRequest proof;
        std::string path;
    } cases[] = {
        {*first, {7, 2, "{\"A\": 1}", "01"}, dir_ + "/" + name(first_node, ".json")},
        {*second, {7, 2, "{\"A\": 2}", "02"}, dir_ + "/" + name(second_node, ".json")},
        {*first, {7, 2, "{\"A\": 3}", "03"}, dir_ + "/" + name(first_node, ".3.json")},
    };
    CreatedNames created(dir_);
    for (const auto& c : cases) {
        created.take();
        publish(c.node, c.proof);
        ASSERT_TRUE(client_test::wait_for_file(c.path, kMustHappen)) << c.path;
        EXPECT_EQ(read_file(c.path), json(c.proof).dump());
    }
    EXPECT_EQ(read_file(dir_ + "/" + name(first_node, ".1.json")), "another");
    // Once the keeping is over, no temporary is left beside the kept files.
    first.reset();
    second.reset();
    EXPECT_EQ(files(), 5u);
    // The last proof passed three taken names, yet only its temporary and its name were made.
    EXPECT_EQ(created.take(), 2u);
}

TEST_F(PublishProof, KeptProofsGoToTheSaveDirectoryElseTheWorkingDirectoryUnderTheNodesName) {
    // This program writes its log to no file.
    EXPECT_THAT(pelm::client::kept_proof_dirs(), ElementsAre(dir_, "."));
    pelm::client::save_dir = ".";
    EXPECT_THAT(pelm::client::kept_proof_dirs(), ElementsAre("."));
    pelm::client::save_dir.clear();
    EXPECT_THAT(pelm::client::kept_proof_dirs(), ElementsAre("."));

    const struct {
        std::string url;
        int job_id;
        unsigned copy;
        std::string name;
    } cases[] = {
        {"http://127.0.0.1:8080", 7, 0, "proof_127.0.0.1_8080_7.json"},
        {"127.0.0.1:8080", -7, 2, "proof_127.0.0.1_8080_-7.2.json"},
        {"HTTP://127.0.0.1:008080/", 7, 0, "proof_127.0.0.1_8080_7.json"},
        {"http://node-a.example", 0, 0, "proof_node-a.example_80_0.json"},
        {"http://node_a.example:80/api/v1", 0, 0, "proof_node_a.example_80_0.json"},
        {"http://[::1]:9000", 1, 0, "proof____1__9000_1.json"},
        {"http://host:1/../../etc/x", 3, 0, "proof_host_1_3.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pelm::client::kept_proof_name(pelm::parse_node_url(c.url), c.job_id, c.copy), c.name)
            << c.url;
    }
}

class WitnessCopies : public NodeClientTest {
  protected:
    WitnessCopies() : dir_(client_test::test_key_root() + "/copies") { fs::remove_all(dir_); }
    ~WitnessCopies() override { fs::remove_all(dir_); }

    const std::string dir_;
};

TEST_F(WitnessCopies, AllCopiesOfAListExistBeforeItsFirstJobStarts) {
    // Witnesses that fail after the gate: no proof is made, so the cycle stays quick.
    const json first = {{"tag", 3}, {"tx_witness", {300, 2}}, {"note", "gr\xc3\xbc\xc3\x9f"}};
    const json second = tagged_witness(4, {300, 4});
    std::atomic<int> polls{0};
    FakeNode node([&](const NodeRequest& request) {
        if (request.path == "/get_jobs" && polls++ == 0) {
            return NodeReply{200, json::array({job_entry(3, 2, first), job_entry(-4, 2, second)}).dump()};
        }
        return NodeReply{200, "[]"};
    });
    pelm::client::NodeList nodes({node.url()});
    pelm::client::save_dir = dir_;
    pelm::client::heartbeat_interval = 600000;
    pelm::client::job_number = 2;
    pelm::client::make_save_dir(dir_);

    GateScope gates;
    auto cycle = std::async(std::launch::async, [&] { return pelm::client::run_poll_cycle(nodes); });
    ASSERT_TRUE(gates.gate().wait_entered(1, kEngineMayTake));
    EXPECT_EQ(read_file(dir_ + "/block_3.json"), first.dump(2, ' ', false));
    EXPECT_EQ(read_file(dir_ + "/block_-4.json"), second.dump(2, ' ', false));
    // One device: the second job waits for the first.
    EXPECT_FALSE(gates.gate().wait_entered(2, kMustNotHappen));
    gates.gate().release(2);
    ASSERT_EQ(cycle.wait_for(kMustHappen), std::future_status::ready);
    EXPECT_TRUE(cycle.get());
    EXPECT_THAT(gates.gate().entered(), ElementsAre(3, 4));
    EXPECT_THAT(gates.gate().left(), ElementsAre(3, 4));
    EXPECT_THAT(node.paths(), ElementsAre("/get_jobs"));
    const std::string failed =
        "ERROR Fail to genearte the proof with error: block witness is not satisfied\n";
    EXPECT_THAT(log_.text(), HasSubstr("INFO Proof generate for block: 3\n"));
    EXPECT_THAT(log_.text(), HasSubstr("INFO Proof generate for block: -4\n"));
    EXPECT_THAT(log_.text(), HasSubstr(failed + "INFO Proof generate for block: -4\n"));

    EXPECT_FALSE(pelm::client::run_poll_cycle(nodes));
    EXPECT_EQ(node.count("/get_jobs"), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(WitnessCopies, TheDirectoryIsPrivateToTheServiceAndFaultsAreReported) {
    const mode_t saved = umask(0);
    pelm::client::make_save_dir(dir_);
    umask(saved);
    struct stat info;
    ASSERT_EQ(stat(dir_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);

    fs::permissions(dir_, fs::perms::owner_all);
    pelm::client::make_save_dir(dir_);
    ASSERT_EQ(stat(dir_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(pelm::client::witness_copy_path("/d", -4), "/d/block_-4.json");
    pelm::client::make_save_dir(dir_ + "/missing/inner");
    pelm::client::save_witnesses(dir_ + "/missing", {job_of(1, tagged_witness(1, {1}))});
    EXPECT_THAT(log_.text(),
                HasSubstr("WARNING cannot create the witness directory " + dir_ + "/missing/inner: "));
    EXPECT_THAT(log_.text(),
                HasSubstr("WARNING cannot write the witness copy " + dir_ + "/missing/block_1.json\n"));
}

TEST_F(NodeClientTest, StartUpRefusals) {
    pelm::client::client_enable = false;
    pelm::client::run_prover_client();
    EXPECT_EQ(log_.text(), "");

    pelm::client::client_enable = true;
    pelm::client::block_size = 0;
    EXPECT_THROW(pelm::client::run_prover_client(), std::logic_error);
    EXPECT_THAT(log_.text(),
                HasSubstr("INFO Please NOTE: You have turned on the GPU!\nINFO GPU 0, GPU Compute "
                          "Capability: 8.0, Driver API Version: "));
    EXPECT_THAT(log_.text(), HasSubstr("FATAL Check Failed: [0 < block_size]"));

    // A url that cannot reach its node ends the start before anything else.
    log_.clear();
    pelm::client::block_size = 2;
    pelm::client::server_urls = {"http://127.0.0.1:1", "http://user:secret@127.0.0.1:1"};
    EXPECT_THROW(
        {
            try {
                pelm::client::run_prover_client();
            } catch (const std::invalid_argument& e) {
                EXPECT_THAT(e.what(), HasSubstr("node url 'http://user:secret@127.0.0.1:1': "));
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_EQ(log_.text(), "");
}

}  // namespace
