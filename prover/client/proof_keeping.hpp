#ifndef PROVER_CLIENT_PROOF_KEEPING_HPP_
#define PROVER_CLIENT_PROOF_KEEPING_HPP_

#include <string>

#include "prover/api_records.hpp"

namespace pelm::client {

/// Where proofs that did not reach their node are kept: the option `save-dir` when it is set, else the
/// directory of the log file when the log goes to one (option `log-file`), else the working directory
/// ("."). Reads options only.
std::string kept_proof_dir();

/// The path of the kept proof of job `job_id`: `dir` + "/proof_" + the id in decimal + ".json". Only the
/// integer id enters the name, so a node cannot choose where the file goes.
std::string kept_proof_path(const std::string& dir, int job_id);

/// Writes `proof` as the JSON body "/publish" would have carried, so that it can be sent as it is, to
/// kept_proof_path(kept_proof_dir(), job id) through ethsnarks::write_file_atomically, so the file is
/// either whole or absent. Replaces an earlier file of the same job. Returns the path;
/// throws std::runtime_error naming the path and the system's reason when it cannot be written.
/// Thread-safe for different jobs.
std::string keep_proof(const ProverOutputRequest& proof);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_KEEPING_HPP_
