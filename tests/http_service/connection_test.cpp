// How the service's connections hold its workers: slow and idle callers against its limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "prover/server/connection_limits.hpp"
#include "prover/server/service.hpp"
#include "prover/task_pool.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/http_service/raw_connection.hpp"
#include "tests/http_service/service_harness.hpp"

namespace {

using http_test::kMustHappen;
using http_test::kStatusRequest;
using http_test::RawConnection;
using http_test::ServerThread;
using pelm::server::ConnectionLimits;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// Limits no test outlasts: only what a test sets shorter can end its connections.
ConnectionLimits lasting_limits() {
    ConnectionLimits limits;
    limits.request_deadline = 10min;
    limits.keep_alive_timeout = 10min;
    return limits;
}

// The service on a free port of 127.0.0.1 with the limits a test gives; the default limits come back
// afterwards.
class ConnectionTest : public engine_test::KeyDirectory {
  protected:
    void start(const ConnectionLimits& limits) {
        pelm::server::connection_limits = limits;
        port_ = http_test::serve_on_free_port();
        server_ = std::make_unique<ServerThread>();
        ASSERT_TRUE(server_->wait_listening(kMustHappen));
    }
    void TearDown() override {
        if (server_) {
            pelm::server::get_server().stop();
            EXPECT_TRUE(server_->wait_ended(kMustHappen));
            server_.reset();
        }
        pelm::server::connection_limits = ConnectionLimits();
    }

    // A GET "/" from a client of its own; fails the test unless it is answered with the status text
    // within the hang guard.
    void expect_status_answered() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(kMustHappen);
        const auto answer = client.Get("/");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
        EXPECT_THAT(answer->body, StartsWith(">>> Task Pool Size: "));
    }

    int port_ = 0;
    std::unique_ptr<ServerThread> server_;
};

TEST_F(ConnectionTest, StatusIsAnsweredWhileSixtyFourCallersTrickleTheirRequests) {
    start(lasting_limits());
    std::vector<std::unique_ptr<RawConnection>> slow;
    std::vector<RawConnection*> trickled;
    for (size_t i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port_));
        // An answer shows that a worker serves the connection; it stays with it for the next request.
        ASSERT_THAT(slow.back()->exchange(kStatusRequest), StartsWith("HTTP/1.1 200 ")) << i;
        const auto& starts = http_test::unfinished_requests();
        ASSERT_TRUE(slow.back()->send_bytes(starts[i % starts.size()]));
        trickled.push_back(slow.back().get());
    }
    const http_test::Trickler trickler(trickled);

    expect_status_answered();
    EXPECT_EQ(trickler.failed_sends(), 0);
    for (const auto& connection : slow) {
        EXPECT_FALSE(connection->closed());
    }
}

TEST_F(ConnectionTest, ARequestThatDoesNotArriveWholeByItsDeadlineIsCut) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 1s;
    start(limits);
    for (const std::string& start : http_test::unfinished_requests()) {
        // One byte every 50 ms: the read timeout never ends the request, only its deadline does.
        RawConnection connection(port_);
        ASSERT_TRUE(connection.send_bytes(start));
        EXPECT_TRUE(http_test::trickle_until_closed(connection, kMustHappen)) << start;
        // The library may answer what it could not read whole before the connection closes; never as a
        // request read whole (POST "/" answers the status whatever its body).
        EXPECT_THAT(connection.received(), AnyOf(IsEmpty(), StartsWith("HTTP/1.1 400 "))) << start;
    }
    expect_status_answered();
}

TEST_F(ConnectionTest, AnIdleConnectionIsClosedAfterTheKeepAliveTimeout) {
    ConnectionLimits limits = lasting_limits();
    limits.keep_alive_timeout = 1s;
    start(limits);
    RawConnection silent(port_);
    RawConnection answered(port_);
    EXPECT_THAT(answered.exchange(kStatusRequest), HasSubstr("Keep-Alive: timeout=1, max=5\r\n"));
    EXPECT_TRUE(silent.wait_closed(kMustHappen));
    EXPECT_TRUE(answered.wait_closed(kMustHappen));
    expect_status_answered();
}

TEST_F(ConnectionTest, TheDeadlineDoesNotCountTheProofAndStartsAgainForTheNextRequest) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 500ms;
    start(limits);
    engine_test::Gate gate;
    http_test::probe().gate = &gate;
    RawConnection connection(port_);
    std::string answer;
    std::thread caller([&] {
        answer = connection.exchange(
            "GET /prove?block_json_str=" + httplib::detail::encode_query_param(R"({"tx_witness":[3,5]})") +
            " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    });
    const bool entered = gate.wait_entered(1, kMustHappen);
    // Holds the proof well past the request's deadline.
    std::this_thread::sleep_for(4 * limits.request_deadline);
    gate.release(1);
    caller.join();
    http_test::probe().gate = nullptr;
    ASSERT_TRUE(entered);
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 "));
    EXPECT_THAT(answer, HasSubstr(R"("public_data":"0305")"));
    EXPECT_THAT(connection.exchange(kStatusRequest), StartsWith("HTTP/1.1 200 "));
}

}  // namespace
