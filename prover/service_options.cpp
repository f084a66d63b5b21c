#include "prover/service_options.hpp"

#include <cstdint>
#include <string>

#include "kestro/utils/cmd_parser.hpp"
#include "kestro/utils/failure.hpp"
#include "prover/server/connection_limits.hpp"

namespace pelm {

namespace {

// This unit is linked into every program of the service as an object file rather than taken from an
// archive: nothing calls into it before main, so from an archive the linker would leave it out and no
// option would exist.
const bool service_options_registered = [] {
    client::register_options();
    local::register_options();
    register_engine_options();
    server::register_options();
    return true;
}();

}  // namespace

void validate_service_options() {
    const std::string head = kestro::utils::CommandLineParser::Global()._make_error_message();
    KESTRO_ASSERT_EXIT(server::server_port >= 0 && server::server_port <= 65535)
        << head << "Invalid parameter: `" << server::server_port
        << "` for option: server-port, a port is from 0 to 65535";
    KESTRO_ASSERT_EXIT((uint64_t{server::server_memory} << 20) >= server::kMinMemoryBudget)
        << head << "Invalid parameter: `" << server::server_memory
        << "` for option: server-memory, the service needs at least " << (server::kMinMemoryBudget >> 20)
        << " MiB for one request of the largest body";
    KESTRO_ASSERT_EXIT(client::cycle_wait > 0)
        << head << "Invalid parameter: `0` for option: cycle-wait, the poll interval is at least 1 ms";
}

}  // namespace pelm
