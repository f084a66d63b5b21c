/*
 * Tests the prover's node client against a local fake node, checking the exact bytes each call
 * sends, which node URLs are accepted or refused and with what message, and how get_jobs answers
 * are read, capped and logged. They also check the reason reported for each kind of failure, that
 * only status 200 counts as success, that stop ends current and later requests, and the Result,
 * nesting-limit and witness-parsing helpers. The helpers below build expected raw requests, a port
 * whose connection queue is full, depth-n JSON texts and a flattened get_jobs outcome. Log
 * warnings are compared with the node's URL put in place of a "URL" placeholder, because the port
 * is only known at run time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "prover/client/api_client.hpp"
#include "prover/client/api_records.hpp"
#include "prover/client/api_result.hpp"
#include "prover/client/node_url.hpp"
#include "tests/client/client_test_support.hpp"
#include "tests/common/fake_node.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using client_test::ids_of;
using client_test::job_entry;
using client_test::kMustHappen;
using nlohmann::json;
using node_test::FakeNode;
using node_test::NodeReply;
using node_test::NodeRequest;
using node_test::RefusingPort;
using pelm::ApiClient;
using pelm::Err;
using pelm::ProverJob;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The request as the HTTP library writes it: its own headers, ours (Content-Type), sorted by name.
std::string expected_request(const std::string& path, const std::string& body, int port) {
    // Content-Length counts bytes of the body, so a body such as {"prover_name":"p"} gives
    // "Content-Length: 19".
    return "POST " + path +
           " HTTP/1.1\r\nAccept: */*\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: application/json\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUser-Agent: cpp-httplib/0.11.4\r\n\r\n" + body;
}

// A listening port on 127.0.0.1 whose queue of connections not yet accepted is full for as long as the
// object lives: the system drops every further connection request unanswered, so a connection waits in
// vain.
class FullListener {
  public:
    // Binding to port 0 lets the system pick a free loopback port, which getsockname then reads
    // back into `address` so the filler below can connect to it.
    FullListener() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // Any failure of bind, listen or getsockname ends construction, so a test never runs
            // against a port that is not listening.
            throw std::runtime_error("full listener: no socket");
        }
        port_ = ntohs(address.sin_port);
        // A queue of length 0 holds one connection.
        filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The listener never accepts, so this connection keeps the single slot occupied and each
        // later connection to url() gets no answer.
        if (connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            throw std::runtime_error("full listener: the queue could not be filled");
        }
    }
    // Closes the filler first, then the listener, freeing the port when the test that owns the
    // object ends.
    ~FullListener() {
        close(filler_);
        close(listener_);
    }
    // Copying is deleted so that two objects never close the same descriptors.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int listener_;
    // Set only once the queue-filling socket is created in the constructor.
    int filler_ = -1;
    // Held in host byte order, as converted by ntohs, so url() can print it directly.
    int port_ = 0;
};

// The outcome of get_jobs: jobs, or the error text.
struct JobsOutcome {
    bool ok = false;
    std::vector<ProverJob> jobs;
    // Written only when the call fails; on success it keeps its default value, which the tests
    // compare with "".
    Err error;
};

// Block size is fixed at 8 and `number` becomes preferred_block_number, as the first request test
// shows. The Result is applied to (error, jobs): on failure it fills only the error, on success
// only the jobs, and its bool return becomes `ok`.
JobsOutcome get_jobs(ApiClient& client, const std::string& name = "proverT", unsigned number = 16) {
    JobsOutcome outcome;
    outcome.ok = client.get_jobs(pelm::ProverInputRequest{name, 8, number})(outcome.error, outcome.jobs);
    return outcome;
}

// depth levels of arrays around a 1, e.g. depth 2 gives "[[1]]".
std::string nested_arrays(int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// depth levels of one-member objects, e.g. depth 2 gives {"a":{"a":1}}.
std::string nested_objects(int depth) {
    std::string text = "1";
    for (int i = 0; i < depth; ++i) {
        text = "{\"a\":" + text + "}";
    }
    return text;
}

// Every call must produce exactly one request whose raw bytes match the expected text: compact
// JSON, keys in ascending order, no spaces.
TEST(ApiClientRequests, BodiesAreCompactWithKeysInAscendingOrder) {
    FakeNode node;
    ApiClient client(node.url());
    const std::string name = "pr\xc3\xb6ver \"q\"\n\x01";
    const std::string escaped_name = "\"pr\xc3\xb6ver \\\"q\\\"\\n\\u0001\"";
    const struct {
        std::function<void()> send;
        std::string path;
        std::string body;
    } cases[] = {
        {[&] { get_jobs(client, name, 2); }, "/get_jobs",
         "{\"preferred_block_number\":2,\"preferred_block_size\":8,\"prover_name\":" + escaped_name + "}"},
        {[&] { client.working_on(-3, "p"); }, "/working_on", "{\"job_id\":-3,\"prover_name\":\"p\"}"},
        {[&] {
             // The vector overload sends the ids under "job_ids", in the given order and with
             // negatives kept.
             client.working_on(std::vector<int>{5, -1, 7}, "p");
         },
         "/working_on", "{\"job_ids\":[5,-1,7],\"prover_name\":\"p\"}"},
        {[&] {
             // The fields map to job_id, block_size, data and public_data; data is JSON text
             // carried as a string, so its quotes come out escaped.
             client.publish(pelm::ProverOutputRequest{-9, 8, "{\"A\": [\"1\"]}", "00ff"});
         },
         "/publish",
         "{\"block_size\":8,\"data\":\"{\\\"A\\\": [\\\"1\\\"]}\",\"job_id\":-9,\"public_data\":\"00ff\"}"},
        {[&] { client.prover_stopped("p"); }, "/prover_stopped", "{\"prover_name\":\"p\"}"},
    };
    for (const auto& c : cases) {
        // Counting requests before each call isolates that call's single request from the ones
        // earlier cases left on the node.
        const size_t before = node.requests().size();
        c.send();
        const std::vector<NodeRequest> requests = node.requests();
        ASSERT_EQ(requests.size(), before + 1) << c.path;
        EXPECT_EQ(requests.back().raw, expected_request(c.path, c.body, node.port()));
    }
}

// Bytes that are not valid UTF-8 make the JSON library throw type_error while the body is being
// written, so the exception leaves the call and the node receives nothing.
TEST(ApiClientRequests, ANameThatIsNotUtf8IsRefusedBeforeAnythingIsSent) {
    FakeNode node;
    ApiClient client(node.url());
    EXPECT_THROW(get_jobs(client, "bad \xff name"), json::type_error);
    EXPECT_THROW(client.working_on(1, "\xc3"), json::type_error);
    EXPECT_TRUE(node.requests().empty());
}

// Accepted URLs are proven by a real request whose path the node records; refused ones must throw
// invalid_argument with "node url '<url>': " followed by the exact fault.
TEST(NodeUrls, AcceptedOnesReachTheirNodeAndRefusedOnesAreNamed) {
    FakeNode node;
    const std::string host_port = "127.0.0.1:" + std::to_string(node.port());
    const struct {
        std::string url;
        // The path of "/get_jobs" as the node sees it; empty: the url is refused, with `fault`.
        std::string path;
        std::string fault;
    } cases[] = {
        {"http://" + host_port, "/get_jobs", ""},
        {host_port, "/get_jobs", ""},
        {"HTTP://" + host_port, "/get_jobs", ""},
        {"hTtP://" + host_port + "/", "/get_jobs", ""},
        {"http://" + host_port + "//", "/get_jobs", ""},
        {"http://127.0.0.1:000" + std::to_string(node.port()), "/get_jobs", ""},
        {"http://" + host_port + "/api", "/api/get_jobs", ""},
        {"http://" + host_port + "/api/v1/", "/api/v1/get_jobs", ""},
        {"http://" + host_port + "/api//", "/api/get_jobs", ""},
        {"http://" + host_port + "/a//b///", "/a//b/get_jobs", ""},
        {host_port + "/n%20a/x+y;z=1:@", "/n%20a/x+y;z=1:@/get_jobs", ""},
        // A "://" after a '/' is the path's, not the end of a scheme.
        {host_port + "/cb/x://y", "/cb/x://y/get_jobs", ""},
        {"http://[::ffff:127.0.0.1]:" + std::to_string(node.port()), "/get_jobs", ""},
        {"https://" + host_port, "", "the scheme 'https' is not supported, only plain http"},
        {"ftp://" + host_port, "", "the scheme 'ftp' is not supported, only plain http"},
        {"http:/" + host_port, "", "the scheme 'http' is not followed by '//'"},
        {"http:" + host_port, "", "the scheme 'http' is not followed by '//'"},
        {"http://" + host_port + ":" + std::to_string(node.port()), "", "a second ':' follows the port"},
        {"http://user:secret@" + host_port, "",
         "user information ('user@' or 'user:password@') is not accepted"},
        {"http://user@" + host_port + "/api", "",
         "user information ('user@' or 'user:password@') is not accepted"},
        {"http://" + host_port + "/api?key=1", "", "a query ('?') is not accepted"},
        {"http://" + host_port + "?", "", "a query ('?') is not accepted"},
        {"http://" + host_port + "/#top", "", "a fragment ('#') is not accepted"},
        {"http://:" + std::to_string(node.port()), "", "no host"},
        {"http://", "", "no host"},
        {"http://127.0.0.1:", "", "no port after the ':'"},
        {"http://127.0.0.1:0", "", "the port must be a number from 1 to 65535"},
        {"http://127.0.0.1:65536", "", "the port must be a number from 1 to 65535"},
        {"http://127.0.0.1:99999999999999999999", "", "the port must be a number from 1 to 65535"},
        {"http://127.0.0.1:80a", "", "the port '80a' is not a number"},
        {"http://::1:80", "", "an IPv6 host must be written in brackets ('[::1]:8080')"},
        {"http://[::1", "", "the '[' of an IPv6 host has no ']'"},
        {"http://[::1]x", "", "only a ':' and the port may follow an IPv6 host"},
        {"http://[1:2:3:4:5:6:7:8:9]:" + std::to_string(node.port()), "",
         "the host '[1:2:3:4:5:6:7:8:9]' is not an IPv6 address"},
        {"http://[127.0.0.1]:" + std::to_string(node.port()), "",
         "the host '[127.0.0.1]' is not an IPv6 address"},
        {"http://[fe80::1%25eth0]:80", "", "the host '[fe80::1%25eth0]' is not an IPv6 address"},
        {"http://no de:80", "",
         "the host holds a character other than letters, digits, '-', '.', '_' and '~'"},
        {"http://" + host_port + "/a b", "",
         "the path holds a character that a URL path cannot carry unencoded"},
        {"http://" + host_port + "/%zz", "",
         "the path holds a character that a URL path cannot carry unencoded"},
        {"http://" + host_port + "/\xc3\xbc", "",
         "the path holds a character that a URL path cannot carry unencoded"},
    };
    // SCOPED_TRACE marks any failure with the URL of its case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        if (c.path.empty()) {
            // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
            // invalid_argument and fails if nothing is thrown.
            EXPECT_THROW(
                {
                    try {
                        ApiClient client(c.url);
                    } catch (const std::invalid_argument& e) {
                        EXPECT_EQ(std::string(e.what()), "node url '" + c.url + "': " + c.fault);
                        throw;
                    }
                },
                std::invalid_argument);
            continue;
        }
        ApiClient client(c.url);
        EXPECT_EQ(client.server_url(), c.url);
        const size_t before = node.requests().size();
        // The recorded path shows how the base path is joined: trailing slashes are dropped
        // ("/api//" gives "/api/get_jobs") while inner doubles stay ("/a//b///" gives
        // "/a//b/get_jobs").
        EXPECT_TRUE(get_jobs(client).ok);
        const std::vector<NodeRequest> requests = node.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().path, c.path);
    }
    // The parsed parts keep the brackets in the IPv6 host, read "09000" as port 9000 and drop the
    // trailing slash of the base path.
    EXPECT_EQ(pelm::parse_node_url("http://[::1]:09000/x/").host, "[::1]");
    EXPECT_EQ(pelm::parse_node_url("http://[::1]:09000/x/").port, 9000);
    EXPECT_EQ(pelm::parse_node_url("http://[::1]:09000/x/").base_path, "/x");
}

// Each case sets the node's reply and checks the outcome, the error text and the warnings logged;
// cases with no warnings must log nothing.
TEST(ApiClientGetJobs, AnswerTable) {
    const json witness1 = {{"tx_witness", {1, 2}}};
    const json witness2 = {{"tx_witness", {3}}, {"name", "\xc3\xbc"}};
    // job_entry(id, size, witness) builds one job object; these two are reused inside the array
    // and object answers below.
    const std::string job1 = job_entry(1, 2, witness1).dump();
    const std::string job2 = job_entry(-2, 1, witness2).dump();
    const struct {
        const char* what;
        int status;
        std::string body;
        bool ok;
        std::vector<int> ids;
        std::string error;
        std::vector<std::string> warnings;
    } cases[] = {
        {"empty array", 200, "[]", true, {}, "", {}},
        {"empty object", 200, "{}", true, {}, "", {}},
        {"null", 200, "null", true, {}, "", {}},
        {"array", 200, "[" + job1 + "," + job2 + "]", true, {1, -2}, "", {}},
        {"object of jobs in key order",
         200,
         "{\"b\":" + job1 + ",\"a\":" + job2 + "}",
         true,
         {-2, 1},
         "",
         {}},
        {"one job object walked as an object",
         200,
         job1,
         true,
         {},
         "",
         {"entry 0: job is not a JSON object but number", "entry 1: job is not a JSON object but number",
          "entry 2: job is not a JSON object but string"}},
        {"a number", 200, "7", true, {}, "", {"entry 0: job is not a JSON object but number"}},
        {"not JSON", 200, "[{\"id\":", true, {}, "", {"Malformed job list from URL, no job taken: "}},
        {"nested too deep", 200, nested_arrays(65), true, {}, "", {"JSON nested deeper than 64 levels"}},
        {"404, the body escaped",
         404,
         "no such\r\n job \xff",
         false,
         {},
         "can't get the job from pelmhub: no such\\x0d\\x0a job \xff (status 404)",
         {}},
        {"500 without body", 500, "", false, {}, "can't get the job from pelmhub: (status 500)", {}},
    };
    FakeNode node;
    ApiClient client(node.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler captures the case by reference, so each pass through the loop replaces the
        // node's reply before the request.
        node.set_handler([&](const NodeRequest&) { return NodeReply{c.status, c.body}; });
        kestro_test::LogCapture log;
        log.plain();
        const JobsOutcome outcome = get_jobs(client);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(ids_of(outcome.jobs), c.ids);
        EXPECT_EQ(outcome.error, c.error);
        for (std::string warning : c.warnings) {
            // The "not JSON" warning contains the node's address, which is only known at run time,
            // so its "URL" placeholder is replaced here.
            const auto at = warning.find("URL");
            if (at != std::string::npos) {
                warning.replace(at, 3, node.url());
            }
            EXPECT_THAT(log.text(), HasSubstr(warning));
        }
        if (c.warnings.empty()) {
            EXPECT_EQ(log.text(), "");
        }
        // Only the two-job cases get here; the array gives ids {1, -2} and the object {-2, 1}, so
        // the job with id 1 is located by the first id before size and witness are checked.
        if (c.ids.size() == 2) {
            const ProverJob& first = outcome.jobs[c.ids[0] == 1 ? 0 : 1];
            EXPECT_EQ(first.size, 2u);
            EXPECT_EQ(first.witness, witness1);
            const ProverJob& second = outcome.jobs[c.ids[0] == 1 ? 1 : 0];
            EXPECT_EQ(second.size, 1u);
            EXPECT_EQ(second.witness, witness2);
        }
    }
}

// Every entry that breaks a rule is skipped with its own numbered warning while valid entries keep
// their order; id must fit in a signed 32-bit int and size in 0..4294967295.
TEST(ApiClientGetJobs, MalformedJobsAreSkippedAndTheOthersKept) {
    const json witness = {{"tx_witness", {1, 2}}};
    json id_too_large = job_entry(0, 2, witness);
    // One past the largest int, just as -2147483649 below is one past the smallest.
    id_too_large["id"] = 2147483648u;
    json id_too_small = job_entry(0, 2, witness);
    id_too_small["id"] = -2147483649LL;
    json size_negative = job_entry(5, 2, witness);
    size_negative["size"] = -1;
    json size_too_large = job_entry(5, 2, witness);
    size_too_large["size"] = 4294967296LL;
    json id_fraction = job_entry(0, 2, witness);
    id_fraction["id"] = 1.5;
    json id_boolean = job_entry(0, 2, witness);
    id_boolean["id"] = true;
    json no_witness = job_entry(6, 2, witness);
    no_witness.erase("witness");
    json witness_object = job_entry(7, 2, witness);
    witness_object["witness"] = witness;
    json witness_not_json = job_entry(8, 2, witness);
    // The witness is a string, but the JSON text inside it is cut off, so parsing it fails.
    witness_not_json["witness"] = "{\"tx_witness\": [1,";
    json witness_deep = job_entry(9, 2, witness);
    // A witness text of 65 levels exceeds the limit, while the 64-level one in entry 12 is
    // accepted.
    witness_deep["witness"] = nested_arrays(65);
    json witness_deep_enough = job_entry(10, 2, witness);
    witness_deep_enough["witness"] = nested_arrays(64);

    // Entries are numbered from 0 in the warnings; only entries 0, 11 (the extremes of both
    // ranges) and 12 survive.
    const json answer = {job_entry(1, 2, witness),
                         id_too_large,
                         id_too_small,
                         size_negative,
                         size_too_large,
                         id_fraction,
                         id_boolean,
                         no_witness,
                         witness_object,
                         witness_not_json,
                         witness_deep,
                         job_entry(std::numeric_limits<int>::min(), 4294967295u, witness),
                         witness_deep_enough};
    FakeNode node([&](const NodeRequest&) { return NodeReply{200, answer.dump()}; });
    ApiClient client(node.url());
    kestro_test::LogCapture log;
    log.plain();
    const JobsOutcome outcome = get_jobs(client);
    ASSERT_TRUE(outcome.ok);
    // The three survivors keep their answer order: ids 1, INT_MIN and 10.
    EXPECT_THAT(ids_of(outcome.jobs), ElementsAre(1, std::numeric_limits<int>::min(), 10));
    EXPECT_EQ(outcome.jobs[1].size, 4294967295u);
    EXPECT_EQ(outcome.jobs[2].witness, json::parse(nested_arrays(64)));

    // Each expected line ends with "\n" except entry 9's, whose message goes on with the JSON
    // library's own text and is matched by its prefix only.
    const std::string skipped = "WARNING Malformed job from " + node.url() + " skipped: entry ";
    const std::string id_range = "job member \"id\" is not an integer in -2147483648..2147483647";
    const std::string size_range = "job member \"size\" is not an integer in 0..4294967295";
    for (const std::string& line : {
             skipped + "1: " + id_range + ": 2147483648\n",
             skipped + "2: " + id_range + ": -2147483649\n",
             skipped + "3: " + size_range + ": -1\n",
             skipped + "4: " + size_range + ": 4294967296\n",
             skipped + "5: " + id_range + " but 1.5\n",
             skipped + "6: " + id_range + " but boolean\n",
             skipped + "7: job has no member \"witness\"\n",
             skipped + "8: job member \"witness\" is not a JSON string but object\n",
             skipped + "9: job member \"witness\" holds no usable JSON: [json.exception.parse_error.101]",
             skipped + "10: job member \"witness\" holds no usable JSON: JSON nested deeper than 64 levels\n",
         }) {
        EXPECT_THAT(log.text(), HasSubstr(line));
    }
}

// The byte limit holds whether or not the answer declares its length, and for error statuses as
// well.
TEST(ApiClientGetJobs, AnswerBodiesEndAtTheLimit) {
    NodeReply reply;
    FakeNode node([&](const NodeRequest&) { return reply; });

    // 64 MiB by default; a longer declared body is refused before it is read.
    ApiClient client(node.url());
    // Content-Length is one over 64 MiB (67108864 + 1) while only "[]" follows, so the refusal
    // rests on the header alone.
    reply = NodeReply::verbatim("HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n[]");
    EXPECT_EQ(get_jobs(client).error, "the answer of pelmhub exceeds 67108864 bytes");

    pelm::NodeLimits limits;
    limits.max_answer_bytes = 1024;
    ApiClient small(node.url(), limits);
    // "[]" plus 1022 spaces is exactly 1024 bytes, still valid JSON; `too_long` adds one byte.
    const std::string fits = "[]" + std::string(1022, ' ');
    const std::string too_long = fits + " ";
    // With no Content-Length and Connection: close, the body's length is known only when the
    // connection ends, so the limit must be checked while reading.
    const std::string undeclared = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const struct {
        const char* what;
        NodeReply reply;
        bool ok;
    } cases[] = {
        {"declared, at the limit", NodeReply{200, fits}, true},
        {"declared, one byte over", NodeReply{200, too_long}, false},
        {"undeclared, at the limit", NodeReply::verbatim(undeclared + fits), true},
        {"undeclared, one byte over", NodeReply::verbatim(undeclared + too_long), false},
        {"error status, one byte over", NodeReply{404, too_long}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply = c.reply;
        const JobsOutcome outcome = get_jobs(small);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.error, c.ok ? "" : "the answer of pelmhub exceeds 1024 bytes");
        // working_on on the same client gets the same reply, so the limit covers every call: 0 for
        // a body that fits, -1 for one that is too long.
        EXPECT_EQ(small.working_on(1, "p"), c.ok ? 0 : -1);
    }
}

// `number` caps how many entries are read, counting malformed ones; entries past the cap get no
// warning of their own, only one "Too many jobs" line with how many were ignored.
TEST(ApiClientGetJobs, OnlyTheEntriesAskedForAreRead) {
    const json witness = {{"tx_witness", {1, 2}}};
    const json array = {job_entry(1, 2, witness), "not a job", job_entry(3, 2, witness), "never read",
                        job_entry(5, 2, witness)};
    const json object = {
        {"b", job_entry(2, 2, witness)}, {"a", job_entry(1, 2, witness)}, {"c", job_entry(3, 2, witness)}};
    const std::string skipped = "Malformed job from URL skipped: entry ";
    // "more than asked for" reads entries 0 to 2, skips entry 1 and keeps 1 and 3; the two
    // remaining entries are counted as ignored, so "never read" is never reported.
    const struct {
        const char* what;
        json answer;
        unsigned number;
        std::vector<int> ids;
        std::vector<std::string> warnings;
    } cases[] = {
        {"all asked for", array, 5, {1, 3, 5}, {skipped + "1: ", skipped + "3: "}},
        {"more than asked for",
         array,
         3,
         {1, 3},
         {skipped + "1: ", "Too many jobs from URL: 2 beyond the 3 asked for are ignored"}},
        {"none asked for", array, 0, {}, {"Too many jobs from URL: 5 beyond the 0 asked for are ignored"}},
        {"an object, in key order",
         object,
         2,
         {1, 2},
         {"Too many jobs from URL: 1 beyond the 2 asked for are ignored"}},
    };
    FakeNode node;
    ApiClient client(node.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node.set_handler([&](const NodeRequest&) { return NodeReply{200, c.answer.dump()}; });
        kestro_test::LogCapture log;
        log.plain();
        const JobsOutcome outcome = get_jobs(client, "p", c.number);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(ids_of(outcome.jobs), c.ids);
        const std::string text = log.text();
        for (std::string warning : c.warnings) {
            // Every warning here contains the placeholder, so find always succeeds.
            warning.replace(warning.find("URL"), 3, node.url());
            EXPECT_THAT(text, HasSubstr("WARNING " + warning));
        }
        // One line per warning: nothing about the entries that were not read.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(c.warnings.size()));
    }
}

// 100000 copies of one job with 4 asked for: four jobs come back and one warning names the other
// 99996.
TEST(ApiClientGetJobs, AHundredThousandJobAnswerGivesTheJobsAskedFor) {
    const std::string entry = job_entry(7, 2, {{"tx_witness", {1, 2}}}).dump();
    std::string body = "[" + entry;
    for (int i = 1; i < 100000; ++i) {
        body += "," + entry;
    }
    body += "]";
    FakeNode node([&](const NodeRequest&) { return NodeReply{200, body}; });
    // The node protocol benchmark measures the time of such an answer. Sending and parsing it takes
    // seconds, many more on a loaded machine under a sanitizer, so the request's limit and the wait only
    // guard against a hang; the request's own limit ends it, and with it the wait for its thread, when the
    // test fails.
    pelm::NodeLimits limits;
    // Five minutes keeps the request's own limit from ending a slow but sound run.
    limits.whole = std::chrono::minutes(5);
    ApiClient client(node.url(), limits);
    kestro_test::LogCapture log;
    log.plain();
    auto outcome = std::async(std::launch::async, [&] { return get_jobs(client, "p", 4); });
    // Waiting for the whole limit plus kMustHappen means a hang fails the assertion rather than
    // blocking the suite.
    ASSERT_EQ(outcome.wait_for(limits.whole + kMustHappen), std::future_status::ready);
    const JobsOutcome got = outcome.get();
    EXPECT_TRUE(got.ok) << got.error;
    EXPECT_THAT(ids_of(got.jobs), ElementsAre(7, 7, 7, 7));
    EXPECT_EQ(log.text(),
              "WARNING Too many jobs from " + node.url() + ": 99996 beyond the 4 asked for are ignored\n");
}

// Each case gives working_on's failure status and reason, and the error text get_jobs builds from
// the same failure.
TEST(ApiClientFailures, EveryFailureSaysWhy) {
    pelm::NodeLimits limits;
    // 300 ms is short enough to keep the timeout cases fast and appears in the timeout message.
    limits.whole = std::chrono::milliseconds(300);
    NodeReply reset = NodeReply::verbatim("");
    reset.reset = true;
    NodeReply trickled{200, "[]"};
    // With 50 ms between pieces the answer keeps arriving but is not complete within 300 ms, so
    // the limit covers the whole answer, not only silence.
    trickled.trickle = std::chrono::milliseconds(50);
    const std::string no_valid_answer =
        "no valid answer (connection closed or reset, or a malformed status line or header)";
    const std::string timed_out = "timed out: no whole answer within 300 ms";
    const struct {
        const char* what;
        NodeReply reply;
        int status;
        std::string reason;
        std::string error;
    } cases[] = {
        {"closed without an answer", NodeReply::verbatim(""), 0, no_valid_answer, ""},
        {"reset without an answer", reset, 0, no_valid_answer, ""},
        {"a malformed status line", NodeReply::verbatim("SPAM\r\n\r\n"), 0, no_valid_answer, ""},
        {"a body broken off", NodeReply::verbatim("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[1,"), 0,
         "answer broken off (connection closed or reset)", ""},
        {"no answer at all", NodeReply{200, "[]", true}, 0, timed_out, ""},
        {"an answer a byte at a time", trickled, 0, timed_out, ""},
        {"a redirect",
         NodeReply::verbatim("HTTP/1.1 302 Found\r\nLocation: http://elsewhere/jobs\r\nContent-Length: "
                             "0\r\nConnection: close\r\n\r\n"),
         302, "status 302, Location: http://elsewhere/jobs",
         "can't get the job from pelmhub: (status 302, Location: http://elsewhere/jobs)"},
        {"an error status with a body", NodeReply{503, "down\nINFO Proof generate succeed for block: 9"}, 503,
         "status 503",
         "can't get the job from pelmhub: down\\x0aINFO Proof generate succeed for block: 9 (status 503)"},
    };
    FakeNode node;
    ApiClient client(node.url(), limits);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node.set_handler([&](const NodeRequest&) { return c.reply; });
        pelm::NodeFailure failure;
        // Status 0 marks failures with no HTTP status; the redirect and the 503 report their
        // status.
        EXPECT_EQ(client.working_on(1, "p", &failure), -1);
        EXPECT_EQ(failure.status, c.status);
        EXPECT_EQ(failure.reason, c.reason);
        // Without a status the error is the reason after "can't send get_job request to the
        // server: "; with one it holds the escaped body and the status, as the 302 and 503 cases
        // show. The 503 body's newline is escaped, so its second line stays inside the error text
        // instead of starting a line of its own.
        EXPECT_EQ(get_jobs(client).error,
                  c.error.empty() ? "can't send get_job request to the server: " + c.reason : c.error);
    }

    // No connection, each for its own cause. TCP takes a multicast address for an unreachable network on
    // every host; the top-level domain "invalid" never resolves, for a reason that is the resolver's.
    RefusingPort refusing;
    FullListener full;
    pelm::NodeLimits short_connect;
    // A 300 ms connect limit keeps the full-listener case short and sets the "within 300 ms" in
    // its reason.
    short_connect.connect = std::chrono::milliseconds(300);
    const struct {
        std::string url;
        ::testing::Matcher<std::string> reason;
    } unconnected[] = {
        {refusing.url(), "no connection to " + refusing.url().substr(7) + ": Connection refused"},
        {full.url(), "no connection within 300 ms"},
        {"http://224.0.0.1:80", "no connection to 224.0.0.1:80: Network is unreachable"},
        {"http://no-such-host.invalid:80",
         MatchesRegex("the name 'no-such-host\\.invalid' could not be resolved: [^\n]+")},
    };
    for (const auto& c : unconnected) {
        SCOPED_TRACE(c.url);
        ApiClient client(c.url, short_connect);
        pelm::NodeFailure failure;
        EXPECT_EQ(client.publish(pelm::ProverOutputRequest{3, 8, "{}", "00"}, &failure), -1);
        EXPECT_EQ(failure.status, 0);
        EXPECT_THAT(failure.reason, c.reason);
        // Resetting the failure makes sure the next check sees the reason from working_on, not the
        // one left by publish.
        failure = pelm::NodeFailure();
        EXPECT_EQ(client.working_on(3, "p", &failure), -1);
        EXPECT_THAT(failure.reason, c.reason);
        const std::string error = get_jobs(client).error;
        const std::string prefix = "can't send get_job request to the server: ";
        // An assertion, since substr would throw if the prefix were absent and the error shorter.
        ASSERT_THAT(error, StartsWith(prefix));
        EXPECT_THAT(error.substr(prefix.size()), c.reason);
    }
}

// 201 counts as failure like 404 and 500; each call returns 0 only for status 200.
TEST(ApiClientStatus, OnlyStatus200IsSuccess) {
    int status = 200;
    FakeNode node([&](const NodeRequest&) { return NodeReply{status, "whatever"}; });
    RefusingPort refusing;
    ApiClient client(node.url());
    ApiClient unreachable(refusing.url());
    const pelm::ProverOutputRequest proof{3, 8, "{}", "00"};
    for (const int answer : {200, 201, 404, 500}) {
        status = answer;
        const int expected = answer == 200 ? 0 : -1;
        EXPECT_EQ(client.working_on(-3, "p"), expected) << answer;
        EXPECT_EQ(client.working_on(std::vector<int>{1, 2}, "p"), expected) << answer;
        EXPECT_EQ(client.publish(proof), expected) << answer;
        EXPECT_EQ(client.prover_stopped("p"), expected) << answer;
    }
    // Without a connection there is no status at all, and each call still returns -1.
    EXPECT_EQ(unreachable.working_on(-3, "p"), -1);
    EXPECT_EQ(unreachable.publish(proof), -1);
    EXPECT_EQ(unreachable.prover_stopped("p"), -1);
}

// The handler never answers and the limit is five minutes, so only stop can end the request within
// kMustHappen.
TEST(ApiClientStop, StopEndsTheRequestInFlightAndEveryLaterOne) {
    FakeNode node([](const NodeRequest&) { return NodeReply{200, "", true}; });
    pelm::NodeLimits limits;
    limits.whole = std::chrono::minutes(5);
    ApiClient client(node.url(), limits);
    pelm::NodeFailure failure;
    auto status = std::async(std::launch::async, [&] { return client.working_on(4, "p", &failure); });
    // Waiting until the node has the request makes stop act on a request in flight, not one not
    // yet sent.
    ASSERT_TRUE(node.wait_for("/working_on", 1, kMustHappen));
    client.stop();
    ASSERT_EQ(status.wait_for(kMustHappen), std::future_status::ready);
    EXPECT_EQ(status.get(), -1);
    EXPECT_EQ(failure.reason, "stopped");

    // After stop, later calls fail with "stopped" without sending anything, so the node still
    // holds just the first request.
    EXPECT_EQ(client.publish(pelm::ProverOutputRequest{3, 8, "{}", "00"}, &failure), -1);
    EXPECT_EQ(failure.reason, "stopped");
    EXPECT_EQ(get_jobs(client).error, "can't send get_job request to the server: stopped");
    EXPECT_EQ(node.requests().size(), 1u);
}

TEST(ApiResult, HoldsEitherAnErrorOrAValue) {
    using Jobs = std::vector<ProverJob>;
    const pelm::Result<Jobs> failed(Err("no node"));
    ProverJob job;
    job.id = 4;
    job.witness = {{"tx_witness", {1}}};
    const pelm::Result<Jobs> succeeded(Jobs{job});

    // Starting from "untouched" and one element shows the failed Result writes only the error and
    // leaves the jobs alone.
    Err error = "untouched";
    Jobs jobs(1);
    EXPECT_FALSE(failed(error, jobs));
    EXPECT_EQ(error, "no node");
    EXPECT_EQ(jobs.size(), 1u);

    // A copied Result holds the same value, and on success it leaves the error untouched.
    const pelm::Result<Jobs> copy = succeeded;
    error = "untouched";
    EXPECT_TRUE(copy(error, jobs));
    EXPECT_EQ(error, "untouched");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, 4);
    EXPECT_EQ(jobs[0].witness, job.witness);
}

// Brackets count toward the 64-level limit only outside strings, and escapes decide where a string
// ends.
TEST(ApiRecords, NestingIsCountedOutsideStringsOnly) {
    const std::string brackets(100, '[');
    const struct {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"64 levels", nested_arrays(64), true},
        {"65 levels", nested_arrays(65), false},
        {"64 levels of objects", nested_objects(64), true},
        {"65 levels of objects", nested_objects(65), false},
        {"brackets in a string", "[\"" + brackets + "\"]", true},
        {"an escaped quote keeps the string open", "[\"\\\"" + brackets + "\"]", true},
        {"an escaped backslash does not", "[\"\\\\\"," + nested_arrays(64) + "]", false},
        {"closing brackets in a string", "[\"]]]]\"," + nested_arrays(64) + "]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ok) {
            // Within the limit, parse_node_json gives the same value as json::parse.
            EXPECT_EQ(pelm::parse_node_json(c.text), json::parse(c.text));
        } else {
            EXPECT_THROW(
                {
                    try {
                        pelm::parse_node_json(c.text);
                    } catch (const std::invalid_argument& e) {
                        EXPECT_STREQ(e.what(), "JSON nested deeper than 64 levels");
                        throw;
                    }
                },
                std::invalid_argument);
        }
    }
}

TEST(ApiRecords, ProverInputResponseCarriesTheWitnessAsText) {
    const json witness = {{"tx_witness", {1, 2}}};
    // j_witness_block arrives as JSON text inside a string and is parsed into a json value.
    const json good = {{"job_id", -5}, {"block_size", 8}, {"j_witness_block", witness.dump()}};
    pelm::ProverInputResponse response;
    pelm::from_json(good, response);
    EXPECT_EQ(response.job_id, -5);
    EXPECT_EQ(response.block_size, 8u);
    EXPECT_EQ(response.j_witness_block, witness);

    json bad = good;
    bad["j_witness_block"] = witness;
    // A witness given as an object rather than a string makes from_json throw invalid_argument.
    EXPECT_THROW(pelm::from_json(bad, response), std::invalid_argument);
    EXPECT_EQ(response.job_id, -5);
}

}  // namespace
