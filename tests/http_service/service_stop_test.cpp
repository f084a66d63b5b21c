/*
 * Death tests of the service's stop. Each test runs in a child process started by EXPECT_EXIT,
 * serves on ServerThread, and calls kestro::utils::safe_exit(0) at a chosen moment. The child
 * prints bracketed markers to stderr, and the parent matches them against the log. A failed step
 * ends the child with code 1 through fail, so its markers never appear and the test fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/server/connection_limits.hpp"
#include "prover/server/server_options.hpp"
#include "prover/server/service.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/http_service/raw_connection.hpp"
#include "tests/http_service/service_harness.hpp"
#include "tests/utils/death_test_output.hpp"

namespace {

using http_test::client_of;
using http_test::kMustHappen;
using http_test::RawConnection;
using http_test::ServerThread;
using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

// The stop procedure runs once per process, so every test here runs in a child process of its own.
class ServiceStopDeathTest : public engine_test::KeyDirectory {
  protected:
    // The threadsafe style re-runs the test binary for the child rather than forking a process
    // that may already hold threads.
    ServiceStopDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Inside a child: reports `what` and ends the child at once, whatever threads are still blocked.
[[noreturn]] void fail(const std::string& what) {
    // Flushed by hand, because _Exit does not flush stdio.
    std::fprintf(stderr, "[FAILED: %s]\n", what.c_str());
    std::fflush(stderr);
    // _Exit skips static destructors and atexit handlers, so a blocked thread or ServerThread's
    // joining destructor cannot keep the child from ending.
    std::_Exit(1);
}

// "answered" when the service at `port` answers a new request, "refused" otherwise.
const char* new_request(int port) {
    // The Result converts to false when no answer comes back, as when the connection is refused.
    return client_of(port).Get("/") ? "answered" : "refused";
}

// The gate holds the proof in its witness step, so the stop falls inside a proof. After the stop a
// new request is refused, while the held caller, once released, still gets status 200 with
// {"error":"interrupt"}.
TEST_F(ServiceStopDeathTest, AStopDuringAProofClosesTheSocketAndTheProofEndsAsTheEngineSays) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            engine_test::Gate gate;
            http_test::probe().gate = &gate;
            const int port = http_test::serve_on_free_port();
            ServerThread server;
            if (!server.wait_listening(kMustHappen)) {
                fail("the service does not listen");
            }
            int status = 0;
            std::string body;
            std::thread caller([&] {
                // Posted from its own thread because the call blocks at the gate until release(1).
                const auto answer =
                    client_of(port).Post("/prove", http_test::witness_param(R"({"tx_witness":[3,5]})"));
                if (answer) {
                    status = answer->status;
                    body = answer->body;
                }
            });
            if (!gate.wait_entered(1, kMustHappen)) {
                fail("the proof did not begin");
            }
            kestro::utils::safe_exit(0);
            std::fprintf(stderr, "[new request: %s]\n", new_request(port));
            gate.release(1);
            caller.join();
            std::fprintf(stderr, "[answer: %d %s]\n", status, body.c_str());
            if (!server.wait_ended(kMustHappen)) {
                fail("the service goes on after the proof");
            }
            std::fprintf(stderr, "[service ended, listened: %d]\n", server.listened());
            std::exit(0);
        },
        ExitedWithCode(0),
        AllOf(HasSubstr("[new request: refused]"), HasSubstr(R"([answer: 200 {"error":"interrupt"}])"),
              HasSubstr("Server stopped"), HasSubstr("[service ended, listened: 1]")));
}

// The ten-minute limits leave the stop as the only thing that can close the connections. The 64
// connections take four kinds by i % 4: 0 never sends, 1 goes idle after one answer, and 2 and 3
// send unfinished_requests()[0] and [1].
TEST_F(ServiceStopDeathTest, AStopClosesConnectionsThatAreIdleOrReadingARequestAndEndsTheService) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            // Only the stop can end these connections.
            pelm::server::connection_limits.request_deadline = std::chrono::minutes(10);
            pelm::server::connection_limits.keep_alive_timeout = std::chrono::minutes(10);
            pelm::server::connection_limits.body_grace = std::chrono::minutes(10);
            const int port = http_test::serve_on_free_port();
            ServerThread server;
            if (!server.wait_listening(kMustHappen)) {
                fail("the service does not listen");
            }
            // In turn: silent from the start, idle after an answer, headers trickled, body trickled.
            std::vector<std::unique_ptr<RawConnection>> connections;
            std::vector<RawConnection*> trickled;
            for (size_t i = 0; i < 64; ++i) {
                connections.push_back(std::make_unique<RawConnection>(port));
                RawConnection& connection = *connections.back();
                if (i % 4 == 0) {
                    continue;
                }
                // rfind at position 0 is a prefix test for a 200 answer.
                if (connection.exchange(http_test::kStatusRequest).rfind("HTTP/1.1 200 ", 0) != 0) {
                    fail("connection " + std::to_string(i) + " is not served");
                }
                if (i % 4 > 1) {
                    connection.send_bytes(http_test::unfinished_requests()[i % 4 - 2]);
                    trickled.push_back(&connection);
                }
            }
            {
                const http_test::Trickler trickler(trickled);
                kestro::utils::safe_exit(0);
                if (!server.wait_ended(kMustHappen)) {
                    fail("the service waits for its slow callers");
                }
            }
            for (size_t i = 0; i < connections.size(); ++i) {
                if (!connections[i]->wait_closed(kMustHappen)) {
                    fail("connection " + std::to_string(i) + " stays open");
                }
            }
            std::fprintf(stderr, "[service ended, listened: %d, every connection closed]\n",
                         server.listened());
            std::exit(0);
        },
        ExitedWithCode(0),
        AllOf(HasSubstr("Server stopped"),
              HasSubstr("[service ended, listened: 1, every connection closed]")));
}

// Even a stop made before the start lets start_server return true, and yet nothing is left
// listening for a new request.
TEST_F(ServiceStopDeathTest, AStopBeforeTheStartEndsTheServiceWithoutListening) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            const int port = http_test::serve_on_free_port();
            kestro::utils::safe_exit(0);
            ServerThread server;
            if (!server.wait_ended(kMustHappen)) {
                fail("the service listens after the stop");
            }
            std::fprintf(stderr, "[listened: %d, new request: %s]\n", server.listened(), new_request(port));
            std::exit(0);
        },
        ExitedWithCode(0),
        AllOf(HasSubstr("[listened: 1, new request: refused]"), HasSubstr("Server stopped")));
}

// With port 0 every round binds a fresh port, and the WARNING level keeps lower messages out of
// the child's log.
TEST_F(ServiceStopDeathTest, StopsRacingTheStartAlwaysEndTheService) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            kestro::utils::opt_log_level = kestro::utils::log_level::WARNING;
            pelm::server::server_enable = true;
            pelm::server::server_host = "127.0.0.1";
            pelm::server::server_port = 0;
            // Delays of 0 to 2 ms put the stop before, during and after the steps of a start.
            for (int i = 0; i < 20; ++i) {
                // The stop runs once per process; clearing its flag lets one child race many starts.
                kestro::utils::interrupt_flag = false;
                ServerThread server;
                // Sleeps of 100 × i µs spread the stop from 0 to 1.9 ms after the thread starts.
                std::this_thread::sleep_for(std::chrono::microseconds(100 * i));
                kestro::utils::safe_exit(0);
                if (!server.wait_ended(kMustHappen)) {
                    fail("start " + std::to_string(i) + " goes on serving after its stop");
                }
                // Each start must also return true; a round whose start fails to listen counts as
                // a failure.
                if (!server.listened()) {
                    fail("start " + std::to_string(i) + " could not listen");
                }
            }
            std::fprintf(stderr, "[every start ended]\n");
            std::exit(0);
        },
        ExitedWithCode(0), HasSubstr("[every start ended]"));
}

}  // namespace
