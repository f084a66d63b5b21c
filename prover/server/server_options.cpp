#include "prover/server/server_options.hpp"

#include "prover/register_option.hpp"

namespace pelm::server {

bool server_enable = false;
std::string server_host = "127.0.0.1";
int server_port = 2106;

void register_options() {
    const char* group = "proof-server";
    register_option("server", server_enable, group, "Enable server module").priority = 5;
    register_option("server-host", server_host, group, "Server host to listen").show_default = true;
    register_option("server-port", server_port, group, "Server port to bind").show_default = true;
}

}  // namespace pelm::server
