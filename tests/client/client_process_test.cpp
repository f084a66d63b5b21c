// The whole front end, from start-up to the stop. The stop is process-wide and the device count is
// fixed by a process's first query, so each test runs in a fresh child process; the child reports its
// failed checks on standard error and through its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestro/utils/cmd_parser.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/client/api_client.hpp"
#include "prover/client/client.hpp"
#include "prover/client/node_list.hpp"
#include "prover/client/proof_keeping.hpp"
#include "prover/client/proof_publication.hpp"
#include "tests/client/client_test_support.hpp"
#include "tests/common/fake_node.hpp"
#include "tests/common/temporary_directory.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using client_test::ChildReport;
using client_test::GateScope;
using client_test::job_entry;
using client_test::kEngineMayTake;
using client_test::kMustHappen;
using client_test::kMustNotHappen;
using client_test::tagged_witness;
using nlohmann::json;
using node_test::FakeNode;
using node_test::NodeReply;
using node_test::NodeRequest;
using ::testing::ExitedWithCode;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The front end on a thread of its own, as main runs it; `ended` becomes ready when it has returned.
class ClientThread {
  public:
    ClientThread()
        : thread_(kestro::utils::interruptible_thread([this] {
              // Set however the front end ends, also by the stop's InterruptError.
              struct Ended {
                  std::promise<void>& promise;
                  ~Ended() { promise.set_value(); }
              } ended{ended_};
              pelm::client::run_prover_client();
          })),
          ended_future_(ended_.get_future()) {}

    // Whether the front end ended within the time a stop may take; the thread is joined when it did.
    bool ended() {
        if (ended_future_.wait_for(kMustHappen) != std::future_status::ready) {
            return false;
        }
        thread_.join();
        return true;
    }

  private:
    std::promise<void> ended_;
    std::thread thread_;
    std::future<void> ended_future_;
};

// Sends the log to the file at `path`, as the option "log-file" does.
void log_to_file(const std::string& path) {
    kestro::utils::CommandLineParser parser;
    parser.option_add_group("logs");
    const char* args[] = {"pelm_node", "--log-file", path.c_str()};
    parser.parse(3, args);
}

// A job list of one job of the test circuit, whose proof the engine makes in a moment.
std::string one_job(int id) {
    return json::array({job_entry(id, 2, tagged_witness(id, {1, 2}))}).dump();
}

pelm::ProverOutputRequest proof_of_block(int id) {
    return {id, 2, "{\"A\": 1}", "00ff"};
}

class ClientProcess : public client_test::ClientOptionsTest {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // The options of a front end polling `url`.
    static void enable(const std::string& url) {
        pelm::client::client_enable = true;
        pelm::client::server_urls = {url};
        pelm::client::cycle_wait = 600000;
        pelm::client::heartbeat_interval = 600000;
        pelm::client::job_number = 1;
    }
};

TEST_F(ClientProcess, WithoutADeviceNoJobIsClaimed) {
    EXPECT_EXIT(
        {
            setenv("PELM_HOST_DEVICES", "0", 1);
            ChildReport report;
            FakeNode node;
            enable(node.url());
            std::string error;
            try {
                pelm::client::run_prover_client();
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
            report.check(error ==
                             "no CUDA device: the prover client has no device to prove on and asks no node "
                             "for jobs",
                         "error: " + error);
            report.check(node.requests().empty(), "a node was asked");
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TwoDevicesTakeTheJobsInBatchesOfTwo) {
    EXPECT_EXIT(
        {
            setenv("PELM_HOST_DEVICES", "2", 1);
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            // Witnesses that fail after the gate, so no proof is made; a job on a device slot beyond the
            // devices would fail before the gate and never be seen there.
            json jobs = json::array();
            for (int id = 1; id <= 5; ++id) {
                jobs.push_back(job_entry(id, 2, tagged_witness(id, {300, id})));
            }
            std::atomic<int> polls{0};
            FakeNode node([&](const NodeRequest& request) {
                if (request.path == "/get_jobs" && polls++ == 0) {
                    return NodeReply{200, jobs.dump()};
                }
                return NodeReply{200, "[]"};
            });
            enable(node.url());
            pelm::client::job_number = 5;
            GateScope gates;
            engine_test::Gate& gate = gates.gate();
            ClientThread client;

            const auto tags = [&](size_t from, size_t to) {
                const std::vector<int> entered = gate.entered();
                return std::multiset<int>(entered.begin() + from,
                                          entered.begin() + std::min(to, entered.size()));
            };
            report.check(gate.wait_entered(2, kEngineMayTake), "the first batch did not start");
            report.check(tags(0, 2) == std::multiset<int>{1, 2}, "first batch");
            gate.release(1);
            report.check(gate.wait_left(1, kMustHappen), "a job of the first batch did not end");
            report.check(!gate.wait_entered(3, kMustNotHappen), "a job started before its batch began");
            gate.release(1);
            report.check(gate.wait_entered(4, kMustHappen), "the second batch did not start");
            report.check(tags(2, 4) == std::multiset<int>{3, 4}, "second batch");
            report.check(!gate.wait_entered(5, kMustNotHappen), "a fifth job ran beside the second batch");
            gate.release(2);
            report.check(gate.wait_entered(5, kMustHappen), "the last job did not start");
            gate.release(1);
            report.check(node.wait_for("/get_jobs", 2, kMustHappen), "no poll after the batches");
            kestro::utils::safe_exit(SIGINT);
            report.check(client.ended(), "the front end did not end at the stop");

            const std::vector<NodeRequest> requests = node.requests();
            report.check(
                requests[0].body ==
                    R"({"preferred_block_number":5,"preferred_block_size":2,"prover_name":"proverT"})",
                "body: " + requests[0].body);
            const std::string text = log.text();
            for (const std::string& line : {
                     std::string("INFO Please NOTE: You have turned on the GPU!\n"),
                     std::string("INFO GPU 0, GPU Compute Capability: 8.0, Driver API Version: "),
                     std::string("INFO GPU 1, GPU Compute Capability: 8.0, Driver API Version: "),
                     "NOTICE Connecting prover server: " + node.url() + "\n",
                     std::string("INFO Start prover client work cycle\n"),
                     "INFO Server:" + node.url() + " get job:5\n",
                     std::string("INFO Server no matched job size: 2, wait ...\n"),
                 }) {
                report.check(contains(text, line), "log line " + line);
            }
            size_t errors = 0;
            for (size_t at = text.find("ERROR"); at != std::string::npos; at = text.find("ERROR", at + 1)) {
                ++errors;
                report.check(text.compare(at, 76,
                                          "ERROR Fail to genearte the proof with error: block witness is "
                                          "not satisfied\n") == 0,
                             "an unexpected ERROR line");
            }
            report.check(errors == 5, "one failed attempt per job");
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TheNumberOfJobsAskedForIsRaisedToTheDeviceCount) {
    EXPECT_EXIT(
        {
            setenv("PELM_HOST_DEVICES", "3", 1);
            ChildReport report;
            FakeNode node;
            enable(node.url());
            ClientThread client;
            report.check(node.wait_for("/get_jobs", 1, kEngineMayTake), "no poll");
            kestro::utils::safe_exit(SIGINT);
            report.check(client.ended(), "the front end did not end at the stop");
            const std::string body = node.requests().at(0).body;
            report.check(
                body == R"({"preferred_block_number":3,"preferred_block_size":2,"prover_name":"proverT"})",
                "body: " + body);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, AnAnswerWithManyMoreJobsThanAskedForStartsOnlyThoseUntilTheStop) {
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            // Witnesses that fail after the gate, so no proof is made.
            json jobs = json::array();
            for (int id = 1; id <= 40000; ++id) {
                jobs.push_back(job_entry(id, 2, tagged_witness(id, {300, id})));
            }
            const std::string answer = jobs.dump();
            std::atomic<int> polls{0};
            FakeNode node([&](const NodeRequest& request) {
                return NodeReply{200, request.path == "/get_jobs" && polls++ == 0 ? answer : "[]"};
            });
            enable(node.url());
            pelm::client::job_number = 3;
            GateScope gates;
            ClientThread client;
            report.check(gates.gate().wait_entered(1, kEngineMayTake), "the first job did not start");
            kestro::utils::safe_exit(SIGINT);
            gates.gate().release(1);
            report.check(client.ended(), "the front end did not end at the stop");

            report.check(gates.gate().entered() == std::vector<int>{1}, "a job started after the stop");
            report.check(node.count("/get_jobs") == 1, "a poll after the stop");
            const std::string text = log.text();
            for (const std::string& line : {
                     "WARNING Too many jobs from " + node.url() +
                         ": 39997 beyond the 3 asked for are ignored\n",
                     "INFO Server:" + node.url() + " get job:3\n",
                     std::string("INFO Proof generate for block: 1\n"),
                 }) {
                report.check(contains(text, line), "log line " + line);
            }
            report.check(!contains(text, "Proof generate for block: 2"), "log: " + text);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TheStopEndsAnAnswerThatTrickles) {
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            // About a minute for the whole answer: longer than the request's own time limit, so only the
            // stop ends it within the time checked.
            NodeReply trickled(200, "[]");
            trickled.trickle = std::chrono::milliseconds(500);
            FakeNode node([&](const NodeRequest&) { return trickled; });
            enable(node.url());
            ClientThread client;
            report.check(node.wait_for("/get_jobs", 1, kEngineMayTake), "no poll");
            kestro::utils::safe_exit(SIGINT);
            report.check(client.ended(), "the front end did not end at the stop");
            report.check(node.count("/get_jobs") == 1, "a poll after the stop");
            report.check(contains(log.text(),
                                  "WARNING Network Error: can't send get_job request to the "
                                  "server: stopped for " +
                                      node.url() + "\n"),
                         "log: " + log.text());
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TheStopKeepsEveryProofThatWaitsOrIsOffered) {
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            const std::string dir = pelm_test::make_temporary_directory("pelm_proofs_");
            pelm::client::save_dir = dir;
            pelm::client::publish_policy.first_pause = std::chrono::minutes(10);
            pelm::client::publish_policy.give_up_after = std::chrono::hours(1);
            // The offer of block 6 gets no answer: only the stop ends it.
            FakeNode node([](const NodeRequest& request) {
                return NodeReply{503, "", request.body.find(R"("job_id":6)") != std::string::npos};
            });
            auto nodes = std::make_shared<pelm::client::NodeList>(std::vector<std::string>(1, node.url()));
            pelm::client::stop_at_exit(nodes);
            pelm::client::ProofPublisher& publisher = nodes->publisher_of(nodes->clients()[0]);
            client_test::publish(publisher, proof_of_block(4));
            client_test::publish(publisher, proof_of_block(5));
            auto offering = std::async(std::launch::async, [&] {
                try {
                    client_test::publish(publisher, proof_of_block(6));
                    return false;
                } catch (const kestro::utils::InterruptError&) {
                    return true;
                }
            });
            report.check(node.wait_for("/publish", 3, kMustHappen), "no offer of block 6");
            kestro::utils::safe_exit(SIGINT);
            report.check(offering.wait_for(kMustHappen) == std::future_status::ready && offering.get(),
                         "the offer did not end with the stop");
            for (const int id : {4, 5, 6}) {
                const std::string path = dir + "/" + pelm::client::kept_proof_name(node.url(), id, 0);
                report.check(client_test::wait_for_file(path, kMustHappen), "not kept at the stop: " + path);
            }
            nodes.reset();
            for (const int id : {4, 5, 6}) {
                const std::string path = dir + "/" + pelm::client::kept_proof_name(node.url(), id, 0);
                const std::string text = client_test::read_file(path);
                report.check(text == json(proof_of_block(id)).dump(), "kept proof: " + text);
                report.check(contains(log.text(), client_test::stopped_line(id, node.url(), path)),
                             "log: " + log.text());
            }
            report.check(node.count("/publish") == 3, "an offer after the stop");
            std::filesystem::remove_all(dir);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, ANodeThatDoesNotTakeItsProofHoldsUpNoOtherNode) {
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            const std::string dir = pelm_test::make_temporary_directory("pelm_proofs_");
            pelm::client::save_dir = dir;
            pelm::client::publish_policy.first_pause = std::chrono::milliseconds(1);
            pelm::client::publish_policy.longest_pause = std::chrono::milliseconds(20);
            std::atomic<int> first_polls{0};
            std::atomic<int> second_polls{0};
            // Each node hands out one job; the first never takes a proof.
            FakeNode first([&](const NodeRequest& request) {
                if (request.path == "/get_jobs") {
                    return NodeReply{200, first_polls++ == 0 ? one_job(1) : "[]"};
                }
                return NodeReply{request.path == "/publish" ? 500 : 200, ""};
            });
            FakeNode second([&](const NodeRequest& request) {
                return NodeReply{200, request.path == "/get_jobs" && second_polls++ == 0 ? one_job(2) : ""};
            });
            enable(first.url());
            pelm::client::server_urls.push_back(second.url());
            pelm::client::heartbeat_interval = 20;
            ClientThread client;

            report.check(first.wait_for("/publish", 1, kEngineMayTake), "no offer to the first node");
            report.check(second.wait_for("/get_jobs", 1, kMustHappen), "the second node was not polled");
            report.check(second.wait_for("/publish", 1, kEngineMayTake), "the second job was not published");
            const auto offers = first.count("/publish");
            const auto heartbeats = first.count("/working_on");
            report.check(first.wait_for("/publish", offers + 3, kMustHappen), "the offers ended");
            report.check(first.wait_for("/working_on", heartbeats + 3, kMustHappen), "the heartbeats ended");
            kestro::utils::safe_exit(SIGINT);
            report.check(client.ended(), "the front end did not end at the stop");

            const std::vector<NodeRequest> requests = first.requests();
            const auto offer = std::find_if(requests.begin(), requests.end(),
                                            [](const NodeRequest& r) { return r.path == "/publish"; });
            const std::string path = dir + "/" + pelm::client::kept_proof_name(first.url(), 1, 0);
            const std::string text = client_test::read_file(path);
            report.check(offer != requests.end() && text == offer->body, "kept proof: " + text);
            report.check(contains(log.text(), client_test::stopped_line(1, first.url(), path)),
                         "log: " + log.text());
            report.check(second.count("/publish") == 1, "the second proof was offered again");
            std::filesystem::remove_all(dir);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, AProofIsKeptBesideTheLogFileElseInTheLog) {
    EXPECT_EXIT(
        {
            ChildReport report;
            // Root may write wherever permissions say no: the places that cannot be written here are a
            // path under a regular file and directories that are gone.
            const std::string root = pelm_test::make_temporary_directory("pelm_keep_");
            std::ofstream(root + "/file") << "not a directory";
            const std::string log_dir = root + "/logs";
            std::filesystem::create_directory(log_dir);
            log_to_file(log_dir + "/pelm.log");
            kestro_test::LogCapture log;
            log.plain();
            pelm::client::save_dir = root + "/file/sub";
            FakeNode node([](const NodeRequest&) { return NodeReply{404, ""}; });
            pelm::ApiClient client(node.url());
            pelm::client::ProofPublisher publisher(client);
            const pelm::ProverOutputRequest proof = proof_of_block(7);
            const std::string body = json(proof).dump();
            const std::string failed = "ERROR Fail to publish the proof of block: 7 to " + node.url() +
                                       ": status 404; the proof is kept in ";

            client_test::publish(publisher, proof);
            const std::string path = log_dir + "/proof_127.0.0.1_" + std::to_string(node.port()) + "_7.json";
            const std::string text = client_test::read_file(path);
            report.check(text == body, "kept proof: " + text);
            report.check(contains(log.text(), failed + path + "\n"), "log: " + log.text());

            std::filesystem::remove_all(log_dir);
            const std::string work_dir = root + "/work";
            std::filesystem::create_directory(work_dir);
            report.check(chdir(work_dir.c_str()) == 0, "chdir");
            std::filesystem::remove(work_dir);
            log.clear();
            client_test::publish(publisher, proof);
            const std::string logged = log.text();
            report.check(contains(logged, failed + "the log\n"), "log: " + logged);
            const std::string body_line = "its /publish body: " + body + "\n";
            report.check(contains(logged, body_line), "log: " + logged);
            report.check(std::count(logged.begin(), logged.end(), '\n') == 2, "log: " + logged);
            std::filesystem::remove_all(root);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TheStopEndsAJobItsHeartbeatAndThePolling) {
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            std::atomic<int> polls{0};
            // The heartbeat never gets an answer: only the stop's shutdown of the connection ends it
            // within the time checked, long before the request's own time limit.
            FakeNode node([&](const NodeRequest& request) {
                if (request.path == "/get_jobs") {
                    return NodeReply{
                        200, polls++ == 0 ? json::array({job_entry(11, 2, tagged_witness(11, {1, 2}))}).dump()
                                          : "[]"};
                }
                return NodeReply{200, "", request.path == "/working_on"};
            });
            enable(node.url());
            pelm::client::heartbeat_interval = 20;
            GateScope gates;
            ClientThread client;
            report.check(gates.gate().wait_entered(1, kEngineMayTake), "the job did not start");
            report.check(node.wait_for("/working_on", 1, kMustHappen), "no heartbeat");
            kestro::utils::safe_exit(SIGINT);
            gates.gate().release(1);
            report.check(client.ended(), "the front end did not end at the stop");

            report.check(node.count("/working_on") == 1, "heartbeats after the stop");
            report.check(node.count("/publish") == 0, "a publication after the stop");
            report.check(node.count("/get_jobs") == 1, "a poll after the stop");
            const std::string text = log.text();
            report.check(contains(text, "INFO Proof generate for block: 11\n"), "job start line");
            report.check(!contains(text, "succeed") && !contains(text, "ERROR"), "log: " + text);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TheStopEndsTheWaitAfterAnEmptyPoll) {
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            FakeNode node;
            enable(node.url());
            ClientThread client;
            report.check(node.wait_for("/get_jobs", 1, kEngineMayTake), "no poll");
            kestro::utils::safe_exit(SIGINT);
            report.check(client.ended(), "the front end did not end at the stop");
            report.check(node.count("/get_jobs") == 1, "a poll after the stop");
            report.check(!contains(log.text(), "ERROR"), "log: " + log.text());
            report.finish();
        },
        ExitedWithCode(0), "");
}

}  // namespace
