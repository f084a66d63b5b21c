#ifndef PROVER_CLIENT_WITNESS_COPIES_HPP_
#define PROVER_CLIENT_WITNESS_COPIES_HPP_

#include <string>
#include <vector>

#include "prover/client/api_records.hpp"

namespace pelm::client {

/// Creates the directory `dir` (one level, mode 0750 before the umask) when nothing exists at that path.
/// Witnesses are what the rollup's users signed, so the copies are kept from other users of the host. A
/// directory that cannot be made gives a WARNING line; nothing is thrown.
void make_save_dir(const std::string& dir);

/// The path of the copy of job `job_id`'s witness: `dir` + "/block_" + the id in decimal + ".json". Only
/// the integer id of the node's answer enters the name, so a node cannot choose where the copy goes.
std::string witness_copy_path(const std::string& dir, int job_id);

/// Writes every job's witness to its copy (witness_copy_path), created or truncated, as JSON indented by
/// 2 spaces per level with characters outside ASCII as they are and no line end after the last brace. A
/// copy that cannot be written gives a WARNING line and the next one is tried; nothing is thrown.
void save_witnesses(const std::string& dir, const std::vector<ProverJob>& jobs);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_WITNESS_COPIES_HPP_
