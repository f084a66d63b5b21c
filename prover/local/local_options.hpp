#ifndef PROVER_LOCAL_LOCAL_OPTIONS_HPP_
#define PROVER_LOCAL_LOCAL_OPTIONS_HPP_

#include <string>

/// Options of the local file prover. Only the command-line parse writes them (before any worker thread
/// exists); the front end reads them without a lock.
namespace pelm::local {

/// "local": run the local file prover front end.
extern bool local_enable;
/// "local-fpath": one witness file to prove; empty for none.
extern std::string block_file_path;
/// "local-fdir": a directory of witness files to prove (not recursive); empty for none.
extern std::string block_file_dir;

/// Registers the options above in the option registry, in this order. The service's static initialiser
/// calls it once, before main; a second call is a failed CHECK (duplicate option).
void register_options();

}  // namespace pelm::local

#endif  // PROVER_LOCAL_LOCAL_OPTIONS_HPP_
