#ifndef PROVER_CLIENT_PROOF_KEEPING_HPP_
#define PROVER_CLIENT_PROOF_KEEPING_HPP_

#include <string>
#include <vector>

#include "prover/client/api_records.hpp"

namespace pelm::client {

/// The directories where a proof that did not reach its node may be kept, in the order they are tried:
/// the option `save-dir` when it is set, the directory of the log file when the log goes to one (option
/// `log-file`), and the working directory ("."). Reads options only.
std::vector<std::string> kept_proof_dirs();

/// The file name of a kept proof of job `job_id` of the node at `url`: "proof_" + the node's host and port
/// + "_" + the id in decimal, then ".json" for `copy` 0 and "." + copy + ".json" after it. The host and
/// port are the url's without its scheme, ":80" added when it names no port, with every byte other than a
/// letter, a digit, '.' and '-' made '_'; so the name holds no path separator, and only the operator's url
/// and the integer id enter it, never a text of the node. Pure.
std::string kept_proof_name(const std::string& url, int job_id, unsigned copy);

/// Keeps `proof`, which the node at `url` did not take, so that it is never lost: as the JSON body
/// "/publish" would have carried (so that it can be sent as it is), in the first of kept_proof_dirs()
/// where it can be written, under kept_proof_name with the first copy number whose file does not exist,
/// so that no file is ever replaced (ethsnarks::write_new_file_atomically: a file appears only with the
/// whole body). A directory where the file cannot be written is passed over.
/// When no directory can take the proof, the ERROR line "No directory could keep the proof of block: " +
/// job id + " for " + url + " (" + why, for each directory + "); its /publish body: " + the body is written
/// instead.
///
/// Returns the path of the file, or "the log". Throws nothing but what allocation throws. Thread-safe.
std::string keep_proof(const std::string& url, const ProverOutputRequest& proof);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_KEEPING_HPP_
