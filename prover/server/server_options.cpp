/*
 * Defines the HTTP service's four option variables with their defaults and registers each under
 * the group "proof-server". Registration only records the options: the command-line parse fills
 * them, and pelm::validate_service_options checks port and memory afterwards.
 */
#include "prover/server/server_options.hpp"

#include "prover/register_option.hpp"

namespace pelm::server {

bool server_enable = false;
std::string server_host = "127.0.0.1";
int server_port = 2106;
unsigned int server_memory = 512;

void register_options() {
    const char* group = "proof-server";
    register_option("server", server_enable, group, "Enable server module").priority = 5;
    register_option("server-host", server_host, group, "Server host to listen").show_default = true;
    register_option("server-port", server_port, group, "Server port to bind").show_default = true;
    // Registration sets no lower bound; a smaller value passes here and is refused only later by
    // validate_service_options.
    register_option("server-memory", server_memory, group,
                    "Memory in MiB that the bodies and parsed witnesses of the requests in flight may hold "
                    "(6 per byte of a body, a chunked body as 16 MiB); a request waits for room up to its "
                    "deadline, then gets 503. At least 96")
        .show_default = true;
}

}  // namespace pelm::server
