/*
 * Defines the local prover's option variables with their defaults (off, no file, no directory) and
 * binds each to its command-line option in the "proof-local" help group.
 */
#include "prover/local/local_options.hpp"

#include "prover/register_option.hpp"

namespace pelm::local {

bool local_enable = false;
std::string block_file_path;
std::string block_file_dir;

void register_options() {
    const char* group = "proof-local";
    register_option("local", local_enable, group, "Enable local proof generator with arguments").priority = 5;
    register_option("local-fpath", block_file_path, group, "Set file path to generate block proof");
    register_option("local-fdir", block_file_dir, group,
                    "Set file directory to generate block proof, no recursive");
}

}  // namespace pelm::local
