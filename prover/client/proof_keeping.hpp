#ifndef PROVER_CLIENT_PROOF_KEEPING_HPP_
#define PROVER_CLIENT_PROOF_KEEPING_HPP_

#include <string>
#include <vector>

#include "prover/client/api_client.hpp"
#include "prover/client/api_records.hpp"
#include "prover/client/node_url.hpp"

namespace pelm::client {

/// The directories where a proof that did not reach its node may be kept, in the order they are tried:
/// the option `save-dir` when it is set, the directory of the log file when the log goes to one (option
/// `log-file`), and the working directory ("."). Reads options only.
std::vector<std::string> kept_proof_dirs();

/// The file name of a kept proof of job `job_id` of `node`: "proof_" + the node's host + "_" + its port
/// as a number + "_" + the id in decimal, then ".json" for `copy` 0 and "." + copy + ".json" after it,
/// with every byte of the host other than a letter, a digit, '.' and '-' made '_'. So the name holds no
/// path separator, names one node the same however its url writes the port, and only the operator's url
/// and the integer id enter it, never a text of the node. Pure.
std::string kept_proof_name(const NodeUrl& node, int job_id, unsigned copy);

/// Keeps `proof`, which the node of `client` did not take, so that it is never lost: as the JSON body
/// "/publish" would have carried (so that it can be sent as it is), in the first of kept_proof_dirs()
/// where it can be written, under kept_proof_name with the first copy number whose file does not exist
/// (the names are tested, the file is written once), so that no file is ever replaced
/// (ethsnarks::write_new_file_atomically: a file appears only with the whole body). A directory where the
/// file cannot be written is passed over.
///
/// When no directory can take the proof, the line "No directory could keep the proof of block: " + job
/// id + " for " + url + " (" + why, for each directory + "); its /publish body: " + the body is written
/// to the log as an ERROR line whatever the log level, and to standard error.
///
/// Returns where the proof went, for a log line: the path of the file; else "the log and standard
/// error", "the log" or "standard error", as far as each took the line; else "no place: the log and
/// standard error could not be written". Throws nothing but what allocation throws. Thread-safe.
std::string keep_proof(const ApiClient& client, const ProverOutputRequest& proof);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_PROOF_KEEPING_HPP_
