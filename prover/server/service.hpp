#ifndef PROVER_SERVER_SERVICE_HPP_
#define PROVER_SERVER_SERVICE_HPP_

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

/// The HTTP proof service: GET/POST "/" answers with the engine's status text, GET/POST "/prove" proves
/// the block witness of the request parameter "block_json_str" (URL query or form-urlencoded POST body).
/// A request line (and so a witness in the query) is bound by the library's built-in limit of 8 KiB;
/// real witnesses go in a POST body. A request of a method whose body the library reads (POST, PUT,
/// PATCH, DELETE, PRI) that no route takes has its body read and dropped as it comes, and is answered as
/// the library answers what it does not serve: 404 (400 for PRI), whatever the body's type and length.
namespace pelm::server {

/// Body of the thread "proof-server". Returns true at once when the option `server` is off. Otherwise
/// serves on `server-host`:`server-port`, with the connection limits of pelm::server::connection_limits,
/// until the stop procedure runs: its exit handler closes the listening socket, connections that are
/// reading a request or idle are closed at once, requests whose handler runs are answered (a proof ends
/// at the engine's next interruption point), then INFO "Server stopped" and true. A stop that began
/// before the call, or before the server is listening, ends the service without serving.
/// When the address cannot be bound (or the library gives up accepting connections), logs ERROR "Server
/// cannot listen at " + host + ":" + port, then INFO "Server stopped", and returns false: the service
/// ended by an error. Throws nothing of its own.
/// Before it serves, it makes the allocator give large blocks back to the system as soon as they are
/// freed, for the whole process (map_large_blocks); a WARNING says so when the allocator refuses.
/// Not to be called while an earlier call is still serving.
bool start_server();

/// The process-wide HTTP server, a pelm::server::ConnectionServer built on first use (the library then
/// ignores SIGPIPE for the whole process). Thread-safe.
httplib::Server& get_server();

/// Handler of "/": status 200, content type "text/plain", the text of pelm::TaskPool::collect_status.
/// Builds the process-wide engine when it does not exist yet.
void static_serve(const httplib::Request& request, httplib::Response& response);

/// Handler of "/prove": logs INFO accept_request_line (">>> Accept Request " + method + "Request Params: "
/// and "|" + key + "|" per parameter in key order, keys escaped and cut short; no values), then answers
/// status 200, content type "text/plain", with the result object of prover_serve_impl written compactly,
/// or {"error":"[request] key block_json_str missed"} when the parameter is absent (the first occurrence
/// counts when it is given several times). What prover_serve_impl throws leaves the handler.
void prove_serve(const httplib::Request& request, httplib::Response& response);

/// Proves the witness text `block_json` on the calling thread as task "api-server" on the device of the
/// prover the engine gives it and sets in `result` either "proof" (the proof as a JSON object) and
/// "public_data" (lower-case hex), or "error" (why the engine produced no proof, a witness that does not
/// read included; one line of at most about 1 KiB, error_text). Throws what pelm::server::parse_witness_text throws (a text that is not JSON, or
/// would take too much memory parsed), and what
/// pelm::TaskPool::process throws (a witness that is not an object, has no "tx_witness" or a size outside
/// the block sizes, a pool that cannot be built, a stop while a pool is built).
void prover_serve_impl(nlohmann::json& result, const std::string& block_json);

}  // namespace pelm::server

#endif  // PROVER_SERVER_SERVICE_HPP_
