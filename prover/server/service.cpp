#include "prover/server/service.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "prover/proof_task.hpp"
#include "prover/server/connection_limits.hpp"
#include "prover/server/connection_server.hpp"
#include "prover/server/error_text.hpp"
#include "prover/server/exception_answer.hpp"
#include "prover/server/mapped_blocks.hpp"
#include "prover/server/request_body.hpp"
#include "prover/server/request_framing.hpp"
#include "prover/server/request_log.hpp"
#include "prover/server/server_options.hpp"
#include "prover/server/witness_text.hpp"
#include "prover/task_pool.hpp"

namespace pelm::server {

namespace {

using nlohmann::json;

constexpr char kParam[] = "block_json_str";
constexpr char kStatusPath[] = "/";
constexpr char kProvePath[] = "/prove";

// Whether a route takes `request`: GET (and so HEAD) and POST of the two paths.
bool is_routed(const httplib::Request& request) {
    return (request.path == kStatusPath || request.path == kProvePath) &&
           (request.method == "GET" || request.method == "HEAD" || request.method == "POST");
}

// Answers, as the library answers a request that no route takes, a request of a method whose body the
// library reads, after dropping its body as it comes: the library would read the body whole, and refuse a
// form body over 8 KiB with 413. Other requests (their bodies, if any, dropped by the connection) are
// left to the library.
httplib::Server::HandlerResponse answer_unrouted(const httplib::Request& request,
                                                 httplib::Response& response) {
    if (is_routed(request) || !library_reads_body(request.method)) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    // A body that does not come whole ends the connection after this answer, or with its refusal.
    ConnectionServer::drop_request_body();
    // PRI is a method the library serves on no path: it answers it 400, as it would without the body.
    response.status = request.method == "PRI" ? 400 : 404;
    return httplib::Server::HandlerResponse::Handled;
}

void add_routes(httplib::Server& server) {
    server.set_exception_handler(answer_exception);
    server.set_pre_routing_handler(answer_unrouted);
    server.Get(kStatusPath, static_serve);
    server.Post(kStatusPath, with_request_body(static_serve));
    server.Get(kProvePath, prove_serve);
    server.Post(kProvePath, with_request_body(prove_serve));
}

// Closes the listening socket of one start_server call. The library can only stop a server that it
// reports running, and it begins to do so inside listen, after start_server has last looked at the
// interrupt flag; a stop in between waits for that moment instead of leaving the server listening.
void stop_listening(httplib::Server& server, const std::atomic<bool>& listen_over) {
    while (!listen_over.load()) {
        if (server.is_running()) {
            server.stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ConnectionServer& connection_server() {
    static ConnectionServer server;
    return server;
}

}  // namespace

httplib::Server& get_server() {
    return connection_server();
}

bool start_server() {
    if (!server_enable) {
        return true;
    }
    ConnectionServer& server = connection_server();
    static std::once_flag routes_added;
    std::call_once(routes_added, add_routes, std::ref(server));
    server.set_limits(connection_limits);
    server.set_memory_budget(uint64_t{server_memory} << 20);
    if (!map_large_blocks()) {
        LOG(WARNING) << "the allocator keeps large blocks: memory freed after large requests may stay with "
                        "the process";
    }

    // Shared with the exit handler, which may run after this call has returned.
    const auto listen_over = std::make_shared<std::atomic<bool>>(false);
    kestro::utils::register_exit_handler([&server, listen_over] { stop_listening(server, *listen_over); });

    LOG(INFO) << "Server listen at " << server_host << ":" << server_port << " ...";
    bool listened = true;
    // The exit handler is registered ahead of this test: a stop that began earlier either missed it or
    // ran it with nothing to stop, and is seen here; a later stop runs it, and it waits for the server.
    if (!kestro::utils::is_interrupted()) {
        listened = server.listen_on(server_host, server_port);
        if (!listened) {
            LOG(ERROR) << "Server cannot listen at " << server_host << ":" << server_port;
        }
    }
    listen_over->store(true);
    LOG(INFO) << "Server stopped";
    return listened;
}

void static_serve(const httplib::Request& /*request*/, httplib::Response& response) {
    response.set_content(TaskPool::Global().collect_status(), "text/plain");
}

void prove_serve(const httplib::Request& request, httplib::Response& response) {
    LOG(INFO) << accept_request_line(request);
    json result;
    // The first of the parameter's values, without a copy of what may be megabytes.
    const auto param = request.params.equal_range(kParam).first;
    if (param == request.params.end() || param->first != kParam) {
        result["error"] = std::string("[request] key ") + kParam + " missed";
    } else {
        prover_serve_impl(result, param->second);
    }
    response.set_content(result.dump(), "text/plain");
}

void prover_serve_impl(json& result, const std::string& block_json) {
    const json witness = parse_witness_text(block_json);
    ProofTask task;
    task.name = "api-server";
    task.witness = &witness;
    task.device = kAnyDevice;
    TaskPool::Global().process(task);
    if (task.success) {
        result["proof"] = json::parse(task.proof);
        result["public_data"] = task.public_data;
    } else {
        result["error"] = error_text(task.error);
    }
}

}  // namespace pelm::server
