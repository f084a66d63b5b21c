#ifndef PROVER_ENGINE_OPTIONS_HPP_
#define PROVER_ENGINE_OPTIONS_HPP_

#include <string>

/// Options of the proof engine, shared by every front end. Only the command-line parse writes them (before
/// any worker thread exists); the engine and the front ends read them without a lock.
namespace pelm {

/// "key-dir": directory of the key files (subdirectories "pk" and "vk").
extern std::string proving_key_dir;
/// "init-key": generate the keys of a block size whose proving-key file is missing.
extern bool generate_key_if_not_exist;
/// "verify": verify every proof after it was produced (node client, local file prover).
extern bool is_verify;

/// Registers the options above in the option registry, in this order. The service's static initialiser
/// calls it once, before main; a second call is a failed CHECK (duplicate option).
void register_engine_options();

}  // namespace pelm

#endif  // PROVER_ENGINE_OPTIONS_HPP_
