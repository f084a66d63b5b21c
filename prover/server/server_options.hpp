#ifndef PROVER_SERVER_SERVER_OPTIONS_HPP_
#define PROVER_SERVER_SERVER_OPTIONS_HPP_

#include <string>

/// Options of the HTTP proof service. Only the command-line parse writes them (before any worker thread
/// exists); the front end reads them without a lock.
namespace pelm::server {

/// "server": run the HTTP proof service.
extern bool server_enable;
/// "server-host": address to listen on; by default the loopback address only, since the service has no
/// login and runs minutes of work per request: an operator opens it to a network (0.0.0.0, or behind a
/// proxy that checks callers) on purpose.
extern std::string server_host;
/// "server-port": port to listen on; 0 lets the system choose. Always within 0..65535 once the service
/// started (see pelm::validate_service_options).
extern int server_port;

/// "server-memory": MiB of memory that the bodies, and the witnesses parsed from them, of the requests in
/// flight may hold at once (ConnectionServer::set_memory_budget); at least kMinMemoryBudget once the
/// service started (see pelm::validate_service_options).
extern unsigned int server_memory;

/// Registers the options above in the option registry, in this order. The service's static initialiser
/// calls it once, before main; a second call is a failed CHECK (duplicate option).
void register_options();

}  // namespace pelm::server

#endif  // PROVER_SERVER_SERVER_OPTIONS_HPP_
