/*
 * Derives a block size's key name and joins it under a key directory into its two key paths and
 * its lock path.
 */
#include "prover/key_paths.hpp"

namespace pelm {

std::string block_key_name(unsigned long block_size) {
    return "block_key_" + std::to_string(block_size) + "_mcl_bn128";
}

BlockKeyPaths block_key_paths(const std::string& key_dir, unsigned long block_size) {
    const std::string name = block_key_name(block_size);
    // Key directory "/k" and block size 8 give "/k/pk/block_key_8_mcl_bn128.pk.raw".
    return {key_dir + "/pk/" + name + ".pk.raw", key_dir + "/vk/" + name + ".vk.json",
            key_dir + "/" + name + ".lock"};
}

}  // namespace pelm
