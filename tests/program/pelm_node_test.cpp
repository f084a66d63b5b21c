// The program as operators run it: pelm_node started as a child process, its exit status and log lines.
// The runs that prove or build the engine's pool use pelm_node_test_circuit, the same program with the
// tiny test circuit in place of the block circuit (held_circuit_seam.cpp).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/fake_node.hpp"
#include "tests/common/loopback_port.hpp"
#include "tests/common/temporary_directory.hpp"
#include "tests/program/child_process.hpp"

namespace {

using namespace std::chrono_literals;
using node_test::FakeNode;
using program_test::ChildProcess;

// How long a run may take that does no engine work, on a loaded machine.
constexpr auto kQuickRun = 60s;
// How long a run may take that builds the engine's pool with its keys or proves, with the engine's
// default prover settings.
constexpr auto kEngineMayTake = 300s;
// How long the first run of the example block may take: its keys are generated, then it is proved.
constexpr auto kExampleMayTake = 600s;

constexpr char kRealProgram[] = PELM_NODE_PATH;
constexpr char kTestCircuitProgram[] = PELM_NODE_TEST_CIRCUIT_PATH;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Whether something accepts connections on 127.0.0.1:`port` within `limit`.
bool accepts_connections(int port, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < give_up) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (connected) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The body of a form POST with one parameter: every byte but the unreserved ones percent-encoded.
std::string form_body(const std::string& name, const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string body = name + "=";
    for (const unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            body += static_cast<char>(c);
        } else {
            body += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return body;
}

// The whole answer, head and body, of a form POST of `body` to 127.0.0.1:`port` at `target`, read until
// the service closes the connection.
std::string post_form(int port, const std::string& target, const std::string& body) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    const std::string request =
        "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buffer[65536];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return answer;
}

// Each test in a fresh temporary directory, removed afterwards: the child's output file, witness files
// and the engine's key directory ("keys", generated on first use with `init-key`).
class PelmNode : public ::testing::Test {
  protected:
    PelmNode() : dir_(pelm_test::make_temporary_directory("pelm_node_")) {}
    ~PelmNode() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Starts `program` with `args`, log lines without colour or time, output to a new file.
    std::unique_ptr<ChildProcess> start(const char* program, std::vector<std::string> args,
                                        const ChildProcess::Environment& environment = {}) {
        args.insert(args.end(), {"--log-color", "false", "--log-time", "false"});
        return std::make_unique<ChildProcess>(program, args,
                                              path("output" + std::to_string(runs_++) + ".txt"), environment);
    }

    // The engine's options for a run that builds a pool: keys generated into this test's directory.
    std::vector<std::string> engine_args() const { return {"--key-dir", path("keys"), "--init-key", "true"}; }

    std::string write_witness(const std::string& name, const nlohmann::json& witness) const {
        const std::string file = path(name);
        std::ofstream(file) << witness.dump();
        return file;
    }

  private:
    std::string dir_;
    int runs_ = 0;
};

TEST_F(PelmNode, HelpShowsTheDescriptionAndEndsWith255) {
    const auto run = start(kRealProgram, {"--help"});
    EXPECT_EQ(run->wait_exit(kQuickRun), 255);
    const std::string output = run->output();
    for (const char* part :
         {"pelm_node", "Prover Command Line for Pelm", "An integral prover tools, supports remote call,",
          "local config settings, connection with pelm_hub, ...etc.", "pelm_node: the GPU prover of Pelm",
          "--server-port", "--local-fpath", "--url"}) {
        EXPECT_TRUE(contains(output, part)) << part << " in\n" << output;
    }
}

// Runs that end by themselves: their exit status and the log lines that say why.
TEST_F(PelmNode, RunsEndingByThemselves) {
    FakeNode node;
    const std::string missing = path("no_such_block.json");
    const std::string busy_port = std::to_string(node.port());
    struct Case {
        const char* what;
        std::vector<std::string> args;
        ChildProcess::Environment environment;
        int status;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"no front end enabled", {}, {}, 0, {}},
        {"an unknown option", {"--no-such-option"}, {}, 1, {"no-such-option"}},
        {"a port out of range",
         {"--server-port", "70000"},
         {},
         1,
         {"server-port, a port is from 0 to 65535"}},
        {"a missing local witness file",
         {"--local", "--local-fpath", missing},
         {},
         1,
         {"Block file: " + missing + " open failed, skip"}},
        {"a service that cannot listen, alone",
         {"--server", "--server-host", "127.0.0.1", "--server-port", busy_port},
         {},
         1,
         {"Server cannot listen at 127.0.0.1:" + busy_port, "Server stopped"}},
        // The node client's failure is an exception: it stops the other front ends too.
        {"a node client without a device, beside a listening service",
         {"--client", "--url", node.url(), "--block-size", "8", "--server", "--server-host", "127.0.0.1",
          "--server-port", "0"},
         {{"PELM_HOST_DEVICES", "0"}},
         1,
         {"encounter for error: no CUDA device", "thread safe exit ...", "Server stopped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = start(kRealProgram, c.args, c.environment);
        EXPECT_EQ(run->wait_exit(kQuickRun), c.status);
        const std::string output = run->output();
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(contains(output, line)) << line << " in\n" << output;
        }
        if (c.status == 0) {
            EXPECT_FALSE(contains(output, "ERROR")) << output;
        }
    }
    EXPECT_EQ(node.count("/get_jobs"), 0U);
}

// Idle OpenMP threads wait passively unless the operator chose a policy: the OpenMP runtime, which
// reads the policy once when it is loaded, shows what it runs with (a spin count of 0 is passive waiting).
TEST_F(PelmNode, OpenMPWaitsPassivelyUnlessTheOperatorChoseAPolicy) {
    const auto last_spin_count = [](const std::string& output) {
        const auto at = output.rfind("GOMP_SPINCOUNT = '");
        return at == std::string::npos ? std::string("none")
                                       : output.substr(at + 18, output.find('\'', at + 18) - at - 18);
    };
    const auto unset =
        start(kRealProgram, {}, {{"OMP_WAIT_POLICY", std::nullopt}, {"OMP_DISPLAY_ENV", "verbose"}});
    EXPECT_EQ(unset->wait_exit(kQuickRun), 0);
    EXPECT_EQ(last_spin_count(unset->output()), "0") << unset->output();

    const auto active =
        start(kRealProgram, {}, {{"OMP_WAIT_POLICY", "active"}, {"OMP_DISPLAY_ENV", "verbose"}});
    EXPECT_EQ(active->wait_exit(kQuickRun), 0);
    EXPECT_NE(last_spin_count(active->output()), "0") << active->output();
    EXPECT_NE(last_spin_count(active->output()), "none") << active->output();
}

// SIGINT from a terminal, SIGTERM from a service manager: an orderly stop of the node client polling a
// node and of the HTTP service listening, exit status 0.
class PelmNodeSignal : public PelmNode, public ::testing::WithParamInterface<int> {};

TEST_P(PelmNodeSignal, StopsPollingAndListeningInOrder) {
    FakeNode node;
    const int port = pelm_test::free_port();
    std::vector<std::string> args = {"--client",
                                     "--url",
                                     node.url(),
                                     "--block-size",
                                     "8",
                                     "--cycle-wait",
                                     "600000",
                                     "--server",
                                     "--server-host",
                                     "127.0.0.1",
                                     "--server-port",
                                     std::to_string(port)};
    for (const std::string& arg : engine_args()) {
        args.push_back(arg);
    }
    const auto run = start(kTestCircuitProgram, args);
    ASSERT_TRUE(node.wait_for("/get_jobs", 1, kEngineMayTake));
    ASSERT_TRUE(run->wait_for_output("Server no matched job size: 8, wait ...", kQuickRun)) << run->output();
    ASSERT_TRUE(accepts_connections(port, kQuickRun)) << run->output();

    run->send(GetParam());
    EXPECT_EQ(run->wait_exit(kQuickRun), 0);
    const std::string output = run->output();
    for (const char* line : {"thread safe exit ...", "Server stopped"}) {
        EXPECT_TRUE(contains(output, line)) << line << " in\n" << output;
    }
    for (const char* level : {"ERROR", "WARNING", "FATAL"}) {
        EXPECT_FALSE(contains(output, level)) << output;
    }
    EXPECT_EQ(node.count("/get_jobs"), 1U);
}

INSTANTIATE_TEST_SUITE_P(BothSignals, PelmNodeSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGINT ? std::string("SIGINT") : std::string("SIGTERM");
                         });

// A second signal while the stop waits for a running proof only logs that the stop is under way; the
// proof then ends at the engine's next interruption point, and the file it left unproved makes the exit
// status 1.
TEST_F(PelmNode, SecondSignalWarnsWhileTheStopWaitsForAProof) {
    const std::string started = path("started");
    const std::string release = path("release");
    const std::string witness = write_witness(
        "block_held.json", {{"hold", {{"started", started}, {"release", release}}}, {"tx_witness", {1, 2}}});
    std::vector<std::string> args = {"--local", "--local-fpath", witness};
    for (const std::string& arg : engine_args()) {
        args.push_back(arg);
    }
    const auto run = start(kTestCircuitProgram, args);
    const auto give_up = std::chrono::steady_clock::now() + kEngineMayTake;
    while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < give_up &&
           !run->wait_exit(10ms)) {
    }
    ASSERT_TRUE(std::filesystem::exists(started)) << run->output();

    run->send(SIGINT);
    ASSERT_TRUE(run->wait_for_output("thread safe exit ...", kQuickRun)) << run->output();
    run->send(SIGINT);
    EXPECT_TRUE(run->wait_for_output("WARNING thread exiting, wait for sometime please ...", kQuickRun))
        << run->output();
    EXPECT_FALSE(run->wait_exit(0ms)) << "the process did not wait for its proof";

    std::ofstream(release) << "release\n";
    EXPECT_EQ(run->wait_exit(kEngineMayTake), 1);
    EXPECT_TRUE(contains(run->output(), "Proff generate failed with error: interrupt")) << run->output();
}

// The local prover's file decides the exit status: 0 when it was proved and verified, 1 when it was not.
TEST_F(PelmNode, LocalProverExitStatusSaysWhetherTheFileWasProved) {
    const std::string good = write_witness("block_good.json", {{"tx_witness", {3, 4}}});
    std::vector<std::string> args = {"--local", "--local-fpath", good, "--verify", "true"};
    for (const std::string& arg : engine_args()) {
        args.push_back(arg);
    }
    const auto proved = start(kTestCircuitProgram, args);
    EXPECT_EQ(proved->wait_exit(kEngineMayTake), 0);
    std::string output = proved->output();
    for (const char* line :
         {"Proof generate succeed with {", "Public data: 0304", "Proof verified succeed"}) {
        EXPECT_TRUE(contains(output, line)) << line << " in\n" << output;
    }

    // A slot value that breaks its 8-bit packing.
    args[2] = write_witness("block_bad.json", {{"tx_witness", {300, 4}}});
    const auto failed = start(kTestCircuitProgram, args);
    EXPECT_EQ(failed->wait_exit(kEngineMayTake), 1);
    output = failed->output();
    EXPECT_TRUE(contains(output, "Proff generate failed with error: block witness is not satisfied"))
        << output;
}

// Under a file-size limit that an operator set (ulimit -f, systemd's LimitFSIZE), a key file that does
// not fit is an error of its job with the system's reason, not a silent end of the process by SIGXFSZ;
// the generation leaves no key file of its size.
TEST_F(PelmNode, AKeyGenerationUnderAFileSizeLimitReportsFileTooLargeAndLeavesNoKeyFile) {
    // 64 slots: a verification key of about 1.3 KB, a proving key of about 300 KB, against a limit of 32 KB
    // (64 blocks of 512 bytes) that the log fits in too.
    const std::string witness = write_witness("block_64.json", {{"tx_witness", std::vector<int>(64, 1)}});
    const std::string keys = path("keys");
    std::vector<std::string> args = {"-c",
                                     "ulimit -f 64 && exec \"$0\" \"$@\"",
                                     kTestCircuitProgram,
                                     "--local",
                                     "--local-fpath",
                                     witness,
                                     "--log-color",
                                     "false",
                                     "--log-time",
                                     "false"};
    for (const std::string& arg : engine_args()) {
        args.push_back(arg);
    }
    ChildProcess run("/bin/sh", args, path("limited.txt"));
    EXPECT_EQ(run.wait_exit(kEngineMayTake), 1) << run.output();
    const std::string pk = keys + "/pk/block_key_64_mcl_bn128.pk.raw";
    EXPECT_TRUE(
        contains(run.output(), "ERROR cannot write the proving key " + pk + ": cannot write " + pk + ".tmp."))
        << run.output();
    EXPECT_TRUE(contains(run.output(), ": File too large\n")) << run.output();
    for (const char* sub : {"/pk", "/vk"}) {
        EXPECT_TRUE(std::filesystem::is_empty(keys + sub)) << sub;
    }
}

// A service that cannot listen ends alone: the node client goes on polling until the stop, and the exit
// status still reports the service's failure.
TEST_F(PelmNode, ServiceThatCannotListenLeavesTheOthersRunningAndTheStatusSaysSo) {
    FakeNode node;
    std::vector<std::string> args = {"--server",
                                     "--server-host",
                                     "127.0.0.1",
                                     "--server-port",
                                     std::to_string(node.port()),
                                     "--client",
                                     "--url",
                                     node.url(),
                                     "--block-size",
                                     "8",
                                     "--cycle-wait",
                                     "50"};
    for (const std::string& arg : engine_args()) {
        args.push_back(arg);
    }
    const auto run = start(kTestCircuitProgram, args);
    ASSERT_TRUE(
        run->wait_for_output("Server cannot listen at 127.0.0.1:" + std::to_string(node.port()), kQuickRun))
        << run->output();
    ASSERT_TRUE(node.wait_for("/get_jobs", 1, kEngineMayTake));
    const std::size_t polls = node.count("/get_jobs");
    EXPECT_TRUE(node.wait_for("/get_jobs", polls + 2, kQuickRun)) << "the node client stopped polling";

    run->send(SIGTERM);
    EXPECT_EQ(run->wait_exit(kQuickRun), 1);
    EXPECT_TRUE(contains(run->output(), "thread safe exit ...")) << run->output();
}

// The committed example block with the real block circuit, as the README's main job proves it: keys
// generated on the first run, the block proved and verified by the local prover, then the same witness
// as a form body to the HTTP service, which answers the same public data.
TEST_F(PelmNode, ProvesTheExampleBlockLocallyAndOverHttp) {
    const std::string witness = PELM_SOURCE_DIR "/examples/block_8.json";
    std::ifstream expected_file(PELM_SOURCE_DIR "/examples/block_8.expected.json");
    const nlohmann::json expected = nlohmann::json::parse(expected_file);
    const std::string public_data = expected.at("public_data");
    const int port = pelm_test::free_port();
    std::vector<std::string> args = {"--local",       "--local-fpath",     witness,         "--verify",
                                     "true",          "--server",          "--server-host", "127.0.0.1",
                                     "--server-port", std::to_string(port)};
    for (const std::string& arg : engine_args()) {
        args.push_back(arg);
    }
    const auto run = start(kRealProgram, args);
    ASSERT_TRUE(run->wait_for_output("Proof verified succeed", kExampleMayTake)) << run->output();
    EXPECT_TRUE(contains(run->output(), "Public data: " + public_data)) << run->output();
    ASSERT_TRUE(accepts_connections(port, kQuickRun)) << run->output();

    std::ifstream witness_file(witness);
    const std::string text{std::istreambuf_iterator<char>(witness_file), std::istreambuf_iterator<char>()};
    ASSERT_GT(text.size(), size_t{100000});
    const std::string answer = post_form(port, "/prove", form_body("block_json_str", text));
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    const nlohmann::json result = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
    EXPECT_EQ(result.at("public_data"), public_data);
    EXPECT_TRUE(result.at("proof").is_object());

    run->send(SIGINT);
    EXPECT_EQ(run->wait_exit(kQuickRun), 0) << run->output();
}

}  // namespace
