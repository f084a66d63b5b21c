// The whole front end, from start-up to the stop. The stop is process-wide and the device count is
// fixed by a process's first query, so each test runs in a fresh child process; the child reports its
// failed checks on standard error and through its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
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

// True when part occurs anywhere in text; an empty part always matches, since find returns 0 for
// it.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The front end on a thread of its own, as main runs it; `ended` becomes ready when it has returned.
class ClientThread {
  public:
    // Members are built in declaration order, so the promise exists before the thread that sets it
    // starts. The future is taken only afterwards, which still works if the front end has already
    // returned and the value is set.
    ClientThread()
        : thread_(kestro::utils::interruptible_thread([this] {
              // Set however the front end ends, also by the stop's InterruptError.
              struct Ended {
                  // A reference, not a copy: the promise stays in the ClientThread, and the
                  // guard's destructor sets it on every way out of the thread function, whether a
                  // return or an exception.
                  std::promise<void>& promise;
                  ~Ended() { promise.set_value(); }
              } ended{ended_};
              // Runs on this thread until the front end returns or is ended by the stop; nothing
              // but its end is taken from it.
              pelm::client::run_prover_client();
          })),
          ended_future_(ended_.get_future()) {}

    // Whether the front end ended within the time a stop may take; the thread is joined when it did.
    bool ended() {
        // A bounded wait on the future rather than a join, so a front end that does not end gives
        // a failed check instead of hanging the child.
        if (ended_future_.wait_for(kMustHappen) != std::future_status::ready) {
            return false;
        }
        // The promise is set as the thread function unwinds, so the join only waits for the thread
        // to finish returning.
        thread_.join();
        return true;
    }

  private:
    // Set only by the Ended guard inside the thread; declared first so it is constructed before
    // the thread can reach it.
    std::promise<void> ended_;
    // Started in the constructor; joined only by ended(), once the promise is ready.
    std::thread thread_;
    // Taken once in the constructor; ended() waits on it with a time limit.
    std::future<void> ended_future_;
};

// Sends the log to the file at `path`, as the option "log-file" does.
void log_to_file(const std::string& path) {
    // A fresh parser with only the "logs" option group; parse is called just for its effect on the
    // log settings, and nothing is read back.
    kestro::utils::CommandLineParser parser;
    parser.option_add_group("logs");
    // In argv form the first element stands as the program name and is not parsed as an option,
    // hence the count of 3.
    const char* args[] = {"pelm_node", "--log-file", path.c_str()};
    parser.parse(3, args);
}

// The log lines of the front end with the time each was written, for the life of the object.
class StampedLog {
  public:
    // lines_ and stream_ are built first, then capture_, which records the log settings before the
    // body points the log at stream_. capture_ is destroyed first, so it restores them while the
    // stream still exists.
    StampedLog() : stream_(&lines_), capture_() {
        capture_.plain();
        kestro::utils::opt_log_stream = &stream_;
    }

    // All writes, joined in the order they arrived.
    std::string text() const { return lines_.text(); }
    // When the first line holding `part` was written.
    std::optional<std::chrono::steady_clock::time_point> when(const std::string& part) const {
        // Matches only within a single write; a part split across two writes is not found.
        return lines_.when(part);
    }

  private:
    // Every log line is one write of the whole line.
    class Lines : public std::streambuf {
      public:
        // Copies under the lock, so a reader sees whole writes even while the front end's threads
        // are logging.
        std::string text() const {
            std::lock_guard<std::mutex> lock(mutex_);
            std::string all;
            for (const auto& line : lines_) {
                all += line.second;
            }
            return all;
        }
        // A linear scan from the oldest write: the first entry holding part wins, so a line logged
        // twice gives the time of its first appearance; with no match it gives nullopt.
        std::optional<std::chrono::steady_clock::time_point> when(const std::string& part) const {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& line : lines_) {
                if (line.second.find(part) != std::string::npos) {
                    return line.first;
                }
            }
            return std::nullopt;
        }

      protected:
        // Each call becomes one entry, stamped when it arrives; returning length reports the whole
        // write as taken, so the stream never marks itself failed.
        std::streamsize xsputn(const char* text, std::streamsize length) override {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.emplace_back(std::chrono::steady_clock::now(),
                                std::string(text, static_cast<std::size_t>(length)));
            return length;
        }
        // With no put area, single characters arrive here and are stored as one-byte entries; eof
        // is not data and only needs a non-eof return to count as success.
        int_type overflow(int_type c) override {
            const char byte = traits_type::to_char_type(c);
            return traits_type::eq_int_type(c, traits_type::eof()) || xsputn(&byte, 1) == 1
                       ? traits_type::not_eof(c)
                       : traits_type::eof();
        }

      private:
        // Mutable so the const readers can lock it.
        mutable std::mutex mutex_;
        // Pairs of arrival time and the bytes of one write, in arrival order.
        std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> lines_;
    };

    // Declared before stream_, which is built over it, so the buffer outlives the stream.
    Lines lines_;
    std::ostream stream_;
    // Last: it restores the log settings, the stream among them, before the stream goes.
    kestro_test::LogCapture capture_;
};

// The time and body of each job's first offer to a node.
using FirstOffers = std::map<int, std::pair<std::chrono::steady_clock::time_point, std::string>>;

// A job list of one job of the test circuit, whose proof the engine makes in a moment.
std::string one_job(int id) {
    // Dumped as a one-element JSON array, the form the fake nodes return for /get_jobs; the
    // witness is tagged with the id, which the gate then records.
    return json::array({job_entry(id, 2, tagged_witness(id, {1, 2}))}).dump();
}

// Kept proofs are compared with the JSON of this value, so a kept file must hold exactly this
// request's JSON.
pelm::ProverOutputRequest proof_of_block(int id) {
    return {id, 2, "{\"A\": 1}", "00ff"};
}

class ClientProcess : public client_test::ClientOptionsTest {
  protected:
    // With the threadsafe style each child runs the test binary afresh up to this test, instead of
    // forking a process whose other threads would not be copied; SetUp runs again in that child.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // The options of a front end polling `url`.
    static void enable(const std::string& url) {
        // Every test child starts from these options; tests override single ones after the call.
        pelm::client::client_enable = true;
        // Replaces the list, so only this node is polled unless a test appends another.
        pelm::client::server_urls = {url};
        // Large values keep a second cycle wait and a second heartbeat from coming within a test;
        // the tests that need them lower these after calling enable.
        pelm::client::cycle_wait = 600000;
        pelm::client::heartbeat_interval = 600000;
        // One job per poll unless a test raises it; the three-device test expects the device count
        // to raise it too.
        pelm::client::job_number = 1;
    }
};

// With zero devices, run_prover_client is called on the test thread itself and must throw with
// this exact message before sending any request.
TEST_F(ClientProcess, WithoutADeviceNoJobIsClaimed) {
    EXPECT_EXIT(
        {
            setenv("PELM_HOST_DEVICES", "0", 1);
            ChildReport report;
            FakeNode node;
            enable(node.url());
            std::string error;
            try {
                // If this returns without throwing, error stays empty and the message check fails.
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
    // job_number 5 asks for five jobs, but with two devices they run in batches of two, and a
    // batch starts only when every job of the one before has left the gate.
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
                // Tags 1 to 5 let the gate's record show which jobs entered and in what order.
                jobs.push_back(job_entry(id, 2, tagged_witness(id, {300, id})));
            }
            std::atomic<int> polls{0};
            FakeNode node([&](const NodeRequest& request) {
                // Only the first poll gets the five jobs; every later poll, and every other path,
                // gets an empty list.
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
                // The tags of entered[from, to), with to cut to the number of entries so far; a
                // multiset because the two jobs of a batch may enter in either order, so entries
                // 2, 1, 3 give tags(0, 2) == {1, 2}. Then: two enter, one is released and leaves,
                // and job 3 must not enter; the second is released, 3 and 4 enter, and 5 must not;
                // both are released, 5 enters and is released.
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
                     // The GPU lines end without a newline: only their start is compared, so the
                     // driver version after them is not fixed.
                     std::string("INFO Please NOTE: You have turned on the GPU!\n"),
                     std::string("INFO GPU 0, GPU Compute Capability: 8.0, Driver API Version: "),
                     std::string("INFO GPU 1, GPU Compute Capability: 8.0, Driver API Version: "),
                     "NOTICE Connecting prover server: " + node.url() + "\n",
                     std::string("INFO Start prover client work cycle\n"),
                     "INFO Server:" + node.url() + " get job:5\n",
                     std::string("INFO Server no matched job size: 2, wait ...\n"),
                 }) {
                // Each entry must occur somewhere in the captured log; their order is not checked.
                report.check(contains(text, line), "log line " + line);
            }
            size_t errors = 0;
            for (size_t at = text.find("ERROR"); at != std::string::npos; at = text.find("ERROR", at + 1)) {
                // Counts every ERROR occurrence, resuming one character after each match.
                ++errors;
                // 76 is the length of the expected line with its newline, so each occurrence must
                // be exactly that whole line and nothing else.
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
    // enable sets job_number to 1, so the 3 in preferred_block_number can only come from the three
    // devices the environment reports.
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
    // 40000 jobs against a job_number of 3: the warning counts 40000 − 3 = 39997 ignored, and only
    // the first job is let through the gate before the stop.
    EXPECT_EXIT(
        {
            ChildReport report;
            kestro_test::LogCapture log;
            log.plain();
            // Witnesses that fail after the gate, so no proof is made.
            json jobs = json::array();
            for (int id = 1; id <= 40000; ++id) {
                // Witness values {300, id} fail the circuit after the gate, as in the two-device
                // test.
                jobs.push_back(job_entry(id, 2, tagged_witness(id, {300, id})));
            }
            const std::string answer = jobs.dump();
            std::atomic<int> polls{0};
            FakeNode node([&](const NodeRequest& request) {
                // Only the first poll is answered with the 40000 jobs; the answer is dumped once,
                // outside the handler.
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
    // The poll is answered so slowly that its request is still running when the stop comes; the
    // stop must cut it short, log a network warning naming the node, and send no further poll.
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
    // Blocks 4 and 5 are refused with 503 and wait for a retry ten minutes away, block 6 is
    // offered and left unanswered, and block 7 comes after the stop. All four must be kept in
    // save_dir, with three offers made in all.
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
                // The third field marks a reply that is never sent; it is set only for the request
                // whose body names job 6.
                return NodeReply{503, "", request.body.find(R"("job_id":6)") != std::string::npos};
            });
            auto nodes = std::make_shared<pelm::client::NodeList>(std::vector<std::string>(1, node.url()));
            pelm::client::stop_at_exit(nodes);
            pelm::client::Node& client = nodes->node_of(nodes->clients()[0]);
            for (const int id : {4, 5, 6}) {
                // Handed over before the stop: 4 and 5 are refused at once and 6 hangs, so three
                // /publish requests are expected.
                client_test::publish(client, proof_of_block(id));
            }
            report.check(node.wait_for("/publish", 3, kMustHappen), "no offer of block 6");
            kestro::utils::safe_exit(SIGINT);
            // A proof handed over after the stop is kept at once.
            bool refused = false;
            try {
                // After the stop, publish throws InterruptError, yet the proof must still be kept
                // in save_dir like the others.
                client_test::publish(client, proof_of_block(7));
            } catch (const kestro::utils::InterruptError&) {
                refused = true;
            }
            report.check(refused, "a proof was taken after the stop");
            for (const int id : {4, 5, 6, 7}) {
                // The kept file's name is built from the node's URL and the block id.
                const std::string path = dir + "/" + client_test::kept_name(node.url(), id);
                report.check(client_test::wait_for_file(path, kMustHappen), "not kept at the stop: " + path);
            }
            nodes.reset();
            for (const int id : {4, 5, 6, 7}) {
                const std::string path = dir + "/" + client_test::kept_name(node.url(), id);
                const std::string text = client_test::read_file(path);
                // Byte for byte, the JSON of the request that was handed over.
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

TEST_F(ClientProcess, ANodeThatNeverAnswersItsOffersHoldsUpNeitherThePollsNorTheFirstOffers) {
    // With two nodes, one hanging on every offer and cycle_wait lowered to 50, the first offer of
    // each proof and a poll of the healthy node must each come within 5 s of that proof. Each
    // proof must then be kept at the stop from the body of its first offer.
    EXPECT_EXIT(
        {
            ChildReport report;
            StampedLog log;
            const std::string dir = pelm_test::make_temporary_directory("pelm_proofs_");
            pelm::client::save_dir = dir;
            using Clock = std::chrono::steady_clock;
            std::mutex mutex;
            std::vector<Clock::time_point> healthy_polls;
            // The time and body of each job's first offer.
            FirstOffers first_offers;
            // The healthy node has no job; the other hands out one job on each of its first three polls
            // and never answers an offer.
            FakeNode healthy([&](const NodeRequest& request) {
                // Poll times go under the shared mutex, since the handlers run while the test
                // thread reads the vector.
                if (request.path == "/get_jobs") {
                    std::lock_guard<std::mutex> lock(mutex);
                    healthy_polls.push_back(Clock::now());
                }
                return NodeReply{200, "[]"};
            });
            std::atomic<int> polls{0};
            FakeNode silent([&](const NodeRequest& request) {
                if (request.path == "/get_jobs") {
                    // Polls 1, 2 and 3 return jobs 1, 2 and 3; from poll 4 on the list is empty.
                    const int poll = ++polls;
                    return NodeReply{200, poll <= 3 ? one_job(poll) : "[]"};
                }
                if (request.path == "/publish") {
                    std::lock_guard<std::mutex> lock(mutex);
                    // emplace leaves an existing entry alone, so a repeated offer of the same job
                    // keeps the time and body of the first.
                    first_offers.emplace(json::parse(request.body).at("job_id").get<int>(),
                                         std::make_pair(Clock::now(), request.body));
                }
                // The third field is true only for /publish, so offers get no reply while polls
                // are answered.
                return NodeReply{200, "", request.path == "/publish"};
            });
            enable(healthy.url());
            pelm::client::server_urls.push_back(silent.url());
            pelm::client::cycle_wait = 50;
            ClientThread client;
            report.check(silent.wait_for("/publish", 3, kEngineMayTake), "not every proof was offered");
            const auto later = [&] {
                // Three more healthy polls than were seen once every proof was offered show that
                // polling goes on while all three offers hang.
                std::lock_guard<std::mutex> lock(mutex);
                return healthy_polls.size() + 3;
            }();
            report.check(healthy.wait_for("/get_jobs", later, kMustHappen), "the polls ended");
            kestro::utils::safe_exit(SIGINT);
            report.check(client.ended(), "the front end did not end at the stop");

            // Against the 30 s that an offer may wait for the node's answer.
            const auto soon = std::chrono::seconds(5);
            std::lock_guard<std::mutex> lock(mutex);
            for (int id = 1; id <= 3; ++id) {
                const std::string which = "block " + std::to_string(id);
                const auto proved =
                    log.when("INFO Proof generate succeed for block: " + std::to_string(id) + "\n");
                report.check(proved.has_value(), which + " was not proved");
                // A block that was never proved has already failed its check and is skipped, since
                // *proved would be empty.
                if (!proved) {
                    continue;
                }
                const auto offer = first_offers.find(id);
                // Offer time minus proof time must be under 5 s; a missing offer fails the check
                // too.
                report.check(offer != first_offers.end() && offer->second.first - *proved < soon,
                             "the first offer of " + which + " came late");
                report.check(std::any_of(healthy_polls.begin(), healthy_polls.end(),
                                         [&](Clock::time_point poll) {
                                             // A poll strictly after the proof and within 5 s of
                                             // it.
                                             return poll > *proved && poll - *proved < soon;
                                         }),
                             "no poll of the healthy node soon after the proof of " + which);
                // Named after the silent node, where the job came from and where its offers went.
                const std::string path = dir + "/" + client_test::kept_name(silent.url(), id);
                report.check(
                    offer != first_offers.end() && client_test::read_file(path) == offer->second.second,
                    "not kept at the stop: " + path);
                report.check(contains(log.text(), client_test::stopped_line(id, silent.url(), path)),
                             "no stop line for " + which);
            }
            std::filesystem::remove_all(dir);
            report.finish();
        },
        ExitedWithCode(0), "");
}

TEST_F(ClientProcess, AProofIsKeptBesideTheLogFileWhenTheSaveDirectoryCannotTakeIt) {
    // The save directory lies under a regular file, so it cannot be created. The proof goes to the
    // log file's directory instead, named from host, port and block, and the log must hold exactly
    // one ERROR line naming status 404 and that path, written before the Node's scope ends.
    EXPECT_EXIT(
        {
            ChildReport report;
            // Root may write wherever permissions say no: a place that cannot be written here is a path
            // under a regular file.
            const std::string root = pelm_test::make_temporary_directory("pelm_keep_");
            std::ofstream(root + "/file") << "not a directory";
            const std::string log_dir = root + "/logs";
            std::filesystem::create_directory(log_dir);
            log_to_file(log_dir + "/pelm.log");
            kestro_test::LogCapture log;
            log.plain();
            pelm::client::save_dir = root + "/file/sub";
            FakeNode node([](const NodeRequest&) { return NodeReply{404, ""}; });
            const pelm::ProverOutputRequest proof = proof_of_block(7);
            const std::string path = log_dir + "/proof_127.0.0.1_" + std::to_string(node.port()) + "_7.json";
            {
                pelm::client::Node client(node.url());
                client_test::publish(client, proof);
                report.check(client_test::wait_for_file(path, kMustHappen), "not kept: " + path);
                // The line follows the file: the node's end waits for it.
            }
            const std::string text = client_test::read_file(path);
            report.check(text == json(proof).dump(), "kept proof: " + text);
            report.check(log.text() == "ERROR Fail to publish the proof of block: 7 to " + node.url() +
                                           ": status 404; the proof is kept in " + path + "\n",
                         "log: " + log.text());
            std::filesystem::remove_all(root);
            report.finish();
        },
        ExitedWithCode(0), "");
}

// What is written to standard error while the object lives; the bytes go to a pipe, so a file-size
// limit does not reach them. For a few kilobytes: the pipe is read at the end.
class StandardErrorCapture {
  public:
    // saved_ keeps a duplicate of the real standard error so it can be put back; if pipe fails,
    // standard error is left as it was.
    StandardErrorCapture() : saved_(dup(STDERR_FILENO)) {
        if (pipe(pipe_) == 0) {
            dup2(pipe_[1], STDERR_FILENO);
        }
    }
    // Restores standard error if text() was never called.
    ~StandardErrorCapture() { text(); }
    // Copies would restore and close the same descriptors twice.
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Puts standard error back and returns what was written to it.
    std::string text() {
        // After the first call saved_ is -1, so later calls just return the text already read.
        if (saved_ >= 0) {
            // Putting standard error back drops descriptor 2's hold on the pipe; with the write
            // end closed next, read sees end of file once the buffered bytes are drained.
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
            close(pipe_[1]);
            char buffer[4096];
            // Stops at end of file (0) or on a read error (-1).
            for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) {
                text_.append(buffer, static_cast<std::size_t>(n));
            }
            close(pipe_[0]);
        }
        return text_;
    }

  private:
    // -1 once standard error has been restored.
    int saved_;
    int pipe_[2] = {-1, -1};
    std::string text_;
};

// Keeps a proof where no directory can take it, at the log level FATAL; reports through the exit status.
[[noreturn]] void keep_with_nowhere_to_write() {
    // keep_proof is run twice with no writable place: in the first case every directory is gone,
    // in the second a file-size limit sits below the proof's size. The body must reach standard
    // error both times and the log only in the first case, and the save directory must stay empty.
    ChildReport report;
    // Writes past the file-size limit fail instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    const std::string root = pelm_test::make_temporary_directory("pelm_nowhere_");
    std::ofstream(root + "/file") << "not a directory";
    std::filesystem::create_directory(root + "/logs");
    std::filesystem::create_directory(root + "/save");
    std::filesystem::create_directory(root + "/work");
    log_to_file(root + "/logs/pelm.log");
    // The open log file moves out of its directory, which then goes: the log itself still works.
    const std::string log_path = root + "/pelm.log";
    // The file stays open under its new name, so the log keeps writing to it, while the directory
    // it was opened in no longer exists.
    std::filesystem::rename(root + "/logs/pelm.log", log_path);
    std::filesystem::remove(root + "/logs");
    // FATAL is above ERROR, yet the first case expects the ERROR line in the log file, and the
    // standard error check holds at any level.
    kestro::utils::opt_log_level = kestro::utils::log_level::FATAL;
    kestro::utils::opt_log_color = false;
    // Its URL is the one the expected line names.
    pelm::ApiClient client("http://127.0.0.1:1");
    // Long enough for no file to take it under the limit below.
    const pelm::ProverOutputRequest proof{7, 2, std::string(4000, 'p'), "00ff"};
    // The expected output starts with line and ends with body; what lies between them is not
    // checked.
    const std::string line = "No directory could keep the proof of block: 7 for http://127.0.0.1:1 (";
    const std::string body = "); its /publish body: " + json(proof).dump() + "\n";
    const struct {
        const char* what;
        std::string save_dir;
        std::string work_dir;
        // The size no file may pass, the log's included (which is longer already); 0: no limit.
        rlim_t file_limit;
        std::string where;
    } cases[] = {
        {"every directory gone", root + "/file/sub", root + "/work", 0, "the log and standard error"},
        {"a file-size limit", root + "/save", root, 1000, "standard error"},
    };
    // The cases share root and the log file; each one restores the file-size limit before the
    // next.
    for (const auto& c : cases) {
        report.check(chdir(c.work_dir.c_str()) == 0, "chdir");
        // In the first case the working directory is removed after entering it, so relative paths
        // have no directory to resolve against.
        if (c.work_dir == root + "/work") {
            std::filesystem::remove(c.work_dir);
        }
        pelm::client::save_dir = c.save_dir;
        // Only the log bytes added during this case are checked.
        const std::uintmax_t logged_before = std::filesystem::file_size(log_path);
        rlimit saved{};
        // Only the soft limit is lowered and the hard limit is kept, so the old soft limit can be
        // put back afterwards.
        getrlimit(RLIMIT_FSIZE, &saved);
        if (c.file_limit > 0) {
            const rlimit limit{c.file_limit, saved.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Built after the limit is set; its bytes go to a pipe, which the limit does not reach.
        StandardErrorCapture standard_error;
        const std::string where = pelm::client::keep_proof(client, proof);
        // text() restores standard error before the limit and the checks, so a failed check is
        // reported on the real standard error.
        const std::string stderr_text = standard_error.text();
        // Restored before the checks, so reading the log and the report's own output are not cut
        // off by the limit.
        setrlimit(RLIMIT_FSIZE, &saved);

        const std::string what = std::string(c.what) + ": ";
        report.check(where == c.where, what + "kept in " + where);
        // rfind(line, 0) == 0 tests that the text starts with line, the compare tests that it ends
        // with body, and the size test rules out body alone.
        report.check(stderr_text.rfind(line, 0) == 0 && stderr_text.size() > body.size() &&
                         stderr_text.compare(stderr_text.size() - body.size(), body.size(), body) == 0,
                     what + "standard error: " + stderr_text);
        const std::string logged = client_test::read_file(log_path).substr(logged_before);
        // The second case's log is already past its 1000-byte limit, so its log is not checked.
        report.check(c.file_limit > 0 || (contains(logged, "ERROR " + line) && contains(logged, body)),
                     what + "log: " + logged);
        // No file, not even a partial one, may be left in the save directory.
        report.check(std::filesystem::is_empty(root + "/save"), what + "a file in the save directory");
    }
    std::filesystem::remove_all(root);
    report.finish();
}

TEST_F(ClientProcess, WithNowhereToWriteTheBodyGoesToStandardErrorWhateverTheLogLevel) {
    // Declared [[noreturn]], the function is itself the statement; only its exit status is
    // matched.
    EXPECT_EXIT(keep_with_nowhere_to_write(), ExitedWithCode(0), "");
}

TEST_F(ClientProcess, TheStopEndsAJobItsHeartbeatAndThePolling) {
    // One job is held at the gate while heartbeats, every 20, go unanswered. The stop must end the
    // job, the hanging heartbeat and the polling: one heartbeat, no publication, one poll, and
    // neither a success nor an ERROR line.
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
                // Heartbeats to /working_on get no reply; other paths are answered with an empty
                // body.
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
    // enable's long cycle_wait follows the empty poll; the stop must end that wait, with no
    // further poll and no ERROR line.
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
