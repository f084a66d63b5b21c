#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "prover/api_client.hpp"
#include "prover/block_pool.hpp"
#include "prover/client/client.hpp"
#include "prover/client/job_poll.hpp"
#include "prover/client/proof_check.hpp"
#include "prover/client/proof_publication.hpp"
#include "prover/client/prover_job.hpp"
#include "prover/client/witness_copies.hpp"
#include "prover/proof_verification.hpp"
#include "prover/task_pool.hpp"
#include "tests/client/client_test_support.hpp"
#include "tests/common/fake_node.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using client_test::GateScope;
using client_test::ids_of;
using client_test::job_entry;
using client_test::kEngineMayTake;
using client_test::kMustHappen;
using client_test::kMustNotHappen;
using client_test::tagged_witness;
using nlohmann::json;
using node_test::FakeNode;
using node_test::NodeReply;
using node_test::NodeRequest;
using node_test::RefusingPort;
using pelm::ApiClient;
using pelm::ProverJob;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
void run_job(ProverJob& job, ApiClient& client, int device) {
    auto done = std::async(std::launch::async, [&] { pelm::client::run_prover_job(job, &client, device); });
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
    FakeNode busy(hands_out({job_entry(1, 2, witness), job_entry(2, 2, witness), job_entry(3, 8, witness)}));
    FakeNode later(hands_out({job_entry(9, 2, witness)}));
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
              "WARNING Network Error: can't send get_job request to the server for " + refusing.url() +
                  "\nWARNING Network Error: can't get the job from pelmhub: gone for " + missing.url() +
                  "\nWARNING Malformed job list from " + garbled.url() + ", no job taken: " +
                  parse_error(garbled_list) + "\nINFO Server:" + busy.url() + " get job:3\n");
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

TEST_F(RequireProverJob, StrictModeKeepsOnlyJobsOfTheBlockSize) {
    const json witness = tagged_witness(0, {1, 2});
    FakeNode other_sizes(hands_out({job_entry(1, 8, witness), job_entry(2, 32, witness)}));
    FakeNode mixed(hands_out({job_entry(3, 8, witness), job_entry(4, 2, witness), job_entry(5, 2, witness)}));
    ApiClient a(other_sizes.url()), b(mixed.url());
    std::vector<ApiClient*> clients{&a, &b};

    pelm::client::strict_mode = true;
    const auto [strict_jobs, strict_client] = pelm::client::require_prover_job(clients, "proverT", 2, 1);
    EXPECT_EQ(strict_client, &b);
    EXPECT_THAT(ids_of(strict_jobs), ElementsAre(4, 5));
    EXPECT_THAT(log_.text(), HasSubstr("INFO Server:" + mixed.url() + " get job:2\n"));

    pelm::client::strict_mode = false;
    const auto [jobs, client] = pelm::client::require_prover_job(clients, "proverT", 2, 1);
    EXPECT_EQ(client, &a);
    EXPECT_THAT(ids_of(jobs), ElementsAre(1, 2));
}

using RunProverJob = NodeClientTest;

// The one real proof of this program: the engine's default prover settings take seconds for it.
TEST_F(RunProverJob, HeartbeatsWhileProvingThenThePublicationWithTheJobsOwnBlockSize) {
    pelm::client::block_size = 8;
    pelm::client::heartbeat_interval = 20;
    pelm::is_verify = true;
    FakeNode node;
    ApiClient client(node.url());
    ProverJob job = job_of(-7, tagged_witness(0, {1, 2}));
    job.size = 8;
    GateScope gates;
    auto done = std::async(std::launch::async, [&] { pelm::client::run_prover_job(job, &client, 0); });
    ASSERT_TRUE(gates.gate().wait_entered(1, kEngineMayTake));
    ASSERT_TRUE(node.wait_for("/working_on", 3, kMustHappen));
    gates.gate().release(1);
    ASSERT_EQ(done.wait_for(kEngineMayTake), std::future_status::ready);
    done.get();

    const std::vector<NodeRequest> requests = node.requests();
    ASSERT_GE(requests.size(), 4u);
    for (size_t i = 0; i + 1 < requests.size(); ++i) {
        EXPECT_EQ(requests[i].path, "/working_on");
        EXPECT_EQ(requests[i].body, R"({"job_id":-7,"prover_name":"proverT"})");
    }
    EXPECT_FALSE(node.wait_until(
        [&](const std::vector<NodeRequest>& now) { return now.size() > requests.size(); }, kMustNotHappen));

    // Published with the job's own block size, not the configured one.
    ASSERT_EQ(requests.back().path, "/publish");
    const json body = json::parse(requests.back().body);
    const json expected = {
        {"block_size", 2}, {"data", body.at("data")}, {"job_id", -7}, {"public_data", "0102"}};
    EXPECT_EQ(requests.back().body, expected.dump());
    const std::string proof = body.at("data").get<std::string>();
    const auto pool = pelm::TaskPool::Global().get(2);
    EXPECT_TRUE(pelm::proof_verifies(pool->processed_verification_key(), proof));

    const std::string text = log_.text();
    EXPECT_THAT(text, HasSubstr("INFO Proof generate for block: -7\n"));
    EXPECT_THAT(text, HasSubstr("NOTICE generate witness for task: server_" + node.url() + "_block_-7\n"));
    EXPECT_THAT(text, HasSubstr("INFO Proof generate succeed for block: -7\nINFO Proof verified succeed\n"));

    EXPECT_TRUE(pelm::client::verify_block_proof(2, proof));
    json forged = json::parse(proof);
    forged["A"] = forged["C"];
    EXPECT_FALSE(pelm::client::verify_block_proof(2, forged.dump()));
    EXPECT_FALSE(pelm::client::verify_block_proof(2, "{\"A\": 1}"));
    EXPECT_THAT(log_.text(), HasSubstr("WARNING cannot verify a proof of block size 2: "));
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
        int device;
        std::string error;
    } cases[] = {
        {"witness not an object", json("block"), 0, "block witness is not a JSON object but string"},
        {"no tx_witness", json{{"tag", 1}}, 0, "block witness has no \"tx_witness\""},
        {"empty block", tagged_witness(1, json::array()), 0,
         "invalid block size 0: a block holds 1 to 64 transactions"},
        {"block too large", tagged_witness(1, too_many), 0,
         "invalid block size 65: a block holds 1 to 64 transactions"},
        {"witness not satisfied", tagged_witness(1, {300, 1}), 0, "block witness is not satisfied"},
        {"device beyond the devices", tagged_witness(1, {1, 1}), 1,
         "invalid CUDA device 1: this process has 1 device(s)"},
    };
    FakeNode node;
    ApiClient client(node.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        ProverJob job = job_of(12, c.witness);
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
    ApiClient client(node.url());
    ProverJob job = job_of(13, tagged_witness(1, {1, 2, 3}));
    run_job(job, client, 0);
    pelm::generate_key_if_not_exist = saved;
    EXPECT_THAT(log_.text(), HasSubstr("FATAL Check Failed: [generate_key_if_not_exist]"));
    EXPECT_THAT(log_.text(), HasSubstr("ERROR Fail to genearte the proof with error: "));
    EXPECT_TRUE(node.requests().empty());
}

TEST_F(RunProverJob, BlockSizeMustBeSet) {
    pelm::client::block_size = 0;
    FakeNode node;
    ApiClient client(node.url());
    ProverJob job = job_of(1, tagged_witness(1, {1, 2}));
    EXPECT_THROW(pelm::client::run_prover_job(job, &client, 0), std::logic_error);
    EXPECT_THAT(log_.text(),
                HasSubstr("FATAL Check Failed: [0 < block_size]\n\t0 vs. 0, block size should be set "
                          "manually for client mode"));
    EXPECT_TRUE(node.requests().empty());
}

TEST_F(NodeClientTest, APublicationIsRetriedABoundedNumberOfTimes) {
    std::atomic<int> refusals{2};
    FakeNode node([&](const NodeRequest&) { return NodeReply{refusals-- > 0 ? 503 : 200, ""}; });
    ApiClient client(node.url());
    const pelm::ProverOutputRequest proof{4, 2, "{}", "00"};
    const auto pause = std::chrono::milliseconds(1);
    EXPECT_TRUE(pelm::client::publish_proof(client, proof, 3, pause));
    EXPECT_EQ(node.count("/publish"), 3u);
    EXPECT_EQ(log_.text(), "");

    refusals = 100;
    EXPECT_FALSE(pelm::client::publish_proof(client, proof, 3, pause));
    EXPECT_EQ(node.count("/publish"), 6u);
    EXPECT_EQ(log_.text(),
              "ERROR Fail to publish the proof of block: 4 to " + node.url() + " after 3 attempts\n");

    RefusingPort refusing;
    ApiClient unreachable(refusing.url());
    EXPECT_FALSE(pelm::client::publish_proof(unreachable, proof, 2, pause));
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
            return NodeReply{200, json{job_entry(3, 2, first), job_entry(-4, 2, second)}.dump()};
        }
        return NodeReply{200, "[]"};
    });
    ApiClient client(node.url());
    std::vector<ApiClient*> clients{&client};
    pelm::client::save_dir = dir_;
    pelm::client::heartbeat_interval = 600000;
    pelm::client::make_save_dir(dir_);

    GateScope gates;
    auto cycle = std::async(std::launch::async, [&] { return pelm::client::run_poll_cycle(clients); });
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

    EXPECT_FALSE(pelm::client::run_poll_cycle(clients));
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

    pelm::client::block_size = 2;
    pelm::client::server_urls = {"https://127.0.0.1:1"};
    EXPECT_THROW(pelm::client::run_prover_client(), std::invalid_argument);
    EXPECT_THAT(log_.text(), HasSubstr("NOTICE Connecting prover server: https://127.0.0.1:1\n"));
}

}  // namespace
