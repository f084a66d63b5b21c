/*
 * Holds the node client's options with their defaults, and binds each one to its command-line name
 * in the option registry. Every option is in the group "prover-client" except strict-mode. The
 * parse writes these variables, and the client front end and the heartbeat sender read them
 * afterwards.
 */
#include "prover/client/client_options.hpp"

#include <vector>

#include "prover/register_option.hpp"

namespace pelm::client {

bool client_enable = false;
std::string prover_name = "proverP";
unsigned int heartbeat_interval = 2000;
unsigned int cycle_wait = 3000;
std::vector<std::string> server_urls;
// A block_size of 0 means the option was not given. run_prover_client refuses to start with it.
unsigned int block_size = 0;
bool strict_mode = false;
// The default of 1 is raised to the device count when the client starts.
unsigned int job_number = 1;
std::string save_dir;

void register_options() {
    using kestro::utils::OptionalArgInfo;
    const char* group = "prover-client";

    register_option("client", client_enable, group, "Enable prover client with arguments").priority = 5;

    // The registration returns an info record that can be changed in place. This sets the short
    // form and shows the default in the help.
    OptionalArgInfo& name = register_option("name", prover_name, group, "The name of the prover");
    name.short_name = "N";
    name.show_default = true;

    register_option("heartbeat", heartbeat_interval, group, "Interval for sending heartbeat packets(ms)")
        .show_default = true;
    register_option("cycle-wait", cycle_wait, group, "Interval prover poll job from the pelm node server(ms)")
        .show_default = true;
    register_option("url", server_urls, group, "Proof server to connect, support multi-servers");

    OptionalArgInfo& size =
        register_option("block-size", block_size, group,
                        "Block size that the prover could generate proof. block_size=64 is best in GPU mode");
    size.short_name = "b";
    // Gives 8, 32 and 64 as the values listed for block-size.
    size.optional_values(std::vector<int>{8, 32, 64});

    // The one client option outside the client's help group.
    register_option("strict-mode", strict_mode, "",
                    "Force to prove specified-sized block, reduce memory|GPU usage")
        .short_name = "s";

    OptionalArgInfo& number =
        register_option("number", job_number, group, "Job numbers requested from server at the same time");
    number.short_name = "n";
    number.show_default = true;

    register_option("save-dir", save_dir, group, "Save job from server into local dir");
}

}  // namespace pelm::client
