#ifndef PROVER_CLIENT_CLIENT_OPTIONS_HPP_
#define PROVER_CLIENT_CLIENT_OPTIONS_HPP_

#include <string>
#include <vector>

/// Options of the node client. Each holds its default until the command line is parsed; only the parse
/// writes them (before any worker thread exists), so the front end reads them without a lock.
namespace pelm::client {

/// "client": run the node client front end.
extern bool client_enable;
/// "name", "-N": the prover's name in every request to a node.
extern std::string prover_name;
/// "heartbeat": milliseconds between two heartbeats of a job in progress.
extern unsigned int heartbeat_interval;
/// "cycle-wait": milliseconds of pause after a poll that yielded no job; never 0 once the service
/// started (see pelm::validate_service_options).
extern unsigned int cycle_wait;
/// "url", repeatable: the nodes to poll, in command-line order.
extern std::vector<std::string> server_urls;
/// "block-size", "-b": 0 (not given), 8, 32 or 64.
extern unsigned int block_size;
/// "strict-mode", "-s": keep only jobs of exactly `block_size`.
extern bool strict_mode;
/// "number", "-n": jobs asked for per poll.
extern unsigned int job_number;
/// "save-dir": when not empty, the directory for copies of the job witnesses.
extern std::string save_dir;

/// Registers the options above in the option registry, in this order. The service's static initialiser
/// calls it once, before main; a second call is a failed CHECK (duplicate option).
void register_options();

}  // namespace pelm::client

#endif  // PROVER_CLIENT_CLIENT_OPTIONS_HPP_
