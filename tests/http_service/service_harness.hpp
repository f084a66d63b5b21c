#ifndef TESTS_HTTP_SERVICE_SERVICE_HARNESS_HPP_
#define TESTS_HTTP_SERVICE_SERVICE_HARNESS_HPP_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>

#include <httplib.h>

#include "prover/circuit_factory.hpp"
#include "prover/server/server_options.hpp"
#include "prover/server/service.hpp"
#include "tests/common/loopback_port.hpp"
#include "tests/engine/test_circuit.hpp"

namespace http_test {

using engine_test::kMustHappen;

// What the engine's circuits of this program report; set its gate to hold proofs in their witness step.
engine_test::CircuitProbe& probe();

// The engine's witness reader in this program: the test circuit's (engine_test::read_test_witness) unless
// a test puts another in place. Only while no request is served.
pelm::WitnessReader& witness_reader();

// Points the service's options at 127.0.0.1 and a free port, and returns the port.
inline int serve_on_free_port() {
    pelm::server::server_enable = true;
    pelm::server::server_host = "127.0.0.1";
    pelm::server::server_port = pelm_test::free_port();
    return pelm::server::server_port;
}

// pelm::server::start_server on a thread of its own.
class ServerThread {
  public:
    ServerThread()
        : ended_(result_.get_future()),
          thread_([this] { result_.set_value(pelm::server::start_server()); }) {}
    ~ServerThread() { thread_.join(); }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Whether the server came to listen within `limit` (false too when start_server returned first).
    bool wait_listening(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!pelm::server::get_server().is_running()) {
            if (ended_.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready ||
                std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
        }
        return true;
    }
    // Whether start_server returned within `limit`.
    bool wait_ended(std::chrono::milliseconds limit) {
        return ended_.wait_for(limit) == std::future_status::ready;
    }
    // What start_server returned; waits for it.
    bool listened() { return ended_.get(); }

  private:
    std::promise<bool> result_;
    std::future<bool> ended_;
    std::thread thread_;
};

// A client of the service on 127.0.0.1:`port`. Proofs with the built-in prover settings take seconds on
// the host runtime, and a loaded machine stalls both sides of a large body, so it waits for the server
// as long as a test may run.
inline httplib::Client client_of(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::minutes(5));
    client.set_write_timeout(std::chrono::minutes(5));
    return client;
}

// Sends `request` as it stands over a new connection to 127.0.0.1:`port` and returns what the server
// answers up to the end of its header (or until it closes the connection); waits at most 5 minutes.
inline std::string raw_answer(int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const timeval limit{300, 0};
    std::string answer;
    if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t got = 0;
        while (answer.find("\r\n\r\n") == std::string::npos &&
               (got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return answer;
}

// The form field "block_json_str" holding `witness`.
inline httplib::Params witness_param(const std::string& witness) {
    return {{"block_json_str", witness}};
}

}  // namespace http_test

#endif  // TESTS_HTTP_SERVICE_SERVICE_HARNESS_HPP_
