#include "prover/engine_options.hpp"

#include "prover/register_option.hpp"

namespace pelm {

std::string proving_key_dir = "./conf";
bool generate_key_if_not_exist = false;
bool is_verify = false;

void register_engine_options() {
    // The engine's options belong to no front end, so they stand in the help's ungrouped section.
    register_option("key-dir", proving_key_dir, "", "Prover key directory").show_default = true;
    register_option("init-key", generate_key_if_not_exist, "",
                    "Generate proving&verification key if not exist")
        .show_default = true;
    register_option("verify", is_verify, "", "Test for proof verify interface");
}

}  // namespace pelm
