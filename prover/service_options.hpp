#ifndef PROVER_SERVICE_OPTIONS_HPP_
#define PROVER_SERVICE_OPTIONS_HPP_

// Every option of the service is registered before main by the static initialiser of
// service_options.cpp, in the order node client, local file prover, engine, HTTP service. The variables
// are declared in the option headers of those units:
#include "prover/client/client_options.hpp"
#include "prover/engine_options.hpp"
#include "prover/local/local_options.hpp"
#include "prover/server/server_options.hpp"

namespace pelm {

/// Refuses parsed values that the parser's types let through but the service cannot run with: a
/// `server-port` outside 0..65535, a `server-memory` below what one request of the largest body needs,
/// and a `cycle-wait` of 0 (which would stop polling for good after the
/// first empty answer). Called by main right after the command line is parsed; a refused value is one
/// FATAL log line and the end of the process with status 1, as a parse error is. Returns when all hold.
void validate_service_options();

}  // namespace pelm

#endif  // PROVER_SERVICE_OPTIONS_HPP_
