#ifndef PROVER_KEY_PATHS_HPP_
#define PROVER_KEY_PATHS_HPP_

#include <string>

namespace pelm {

/// Where the keys of one block size, and the lock of their generation, live under a key directory.
struct BlockKeyPaths {
    /// key_dir + "/pk/" + key name + ".pk.raw": the proving-key stream file.
    std::string proving_key;
    /// key_dir + "/vk/" + key name + ".vk.json": the verification-key JSON.
    std::string verification_key;
    /// key_dir + "/" + key name + ".lock": the lock file held while the keys are generated and written.
    std::string lock;
};

/// "block_key_" + the block size in decimal + "_mcl_bn128". Pure.
std::string block_key_name(unsigned long block_size);

/// The key files of `block_size` under `key_dir`, joined as text (a trailing "/" of key_dir is kept, so
/// the paths then hold "//", which the file system reads as "/"). Pure.
BlockKeyPaths block_key_paths(const std::string& key_dir, unsigned long block_size);

}  // namespace pelm

#endif  // PROVER_KEY_PATHS_HPP_
