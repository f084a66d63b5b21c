#ifndef PROVER_CLIENT_API_RECORDS_HPP_
#define PROVER_CLIENT_API_RECORDS_HPP_

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The records a rollup node and the prover exchange, with their JSON forms. The JSON objects keep their
// members sorted by key, so every body is written with its members in ascending key order.
namespace pelm {

/// The deepest nesting of arrays and objects accepted in JSON from a node (containers inside containers,
/// the outermost counting as one). A block witness nests a few
/// levels; copying, writing and destroying a value recurse once per level, so a value nested without
/// bound could exhaust a thread's stack.
constexpr int kMaxNodeJsonDepth = 64;

/// One job as a node handed it out: the block with the node's job id and transaction count, and its
/// block witness. Copying copies the witness.
struct ProverJob {
    int id = 0;
    unsigned int size = 0;
    nlohmann::json witness;
};

/// The body of "/get_jobs".
struct ProverInputRequest {
    std::string prover_name;
    unsigned int preferred_block_size = 0;
    unsigned int preferred_block_number = 0;
};

/// The body of "/publish": a finished proof (proof JSON text) and the block's public data (lower-case
/// hexadecimal).
struct ProverOutputRequest {
    int job_id = 0;
    unsigned int block_size = 0;
    std::string data;
    std::string public_data;
};

/// A job in the node's own answer form, with the witness in "j_witness_block".
struct ProverInputResponse {
    int job_id = 0;
    unsigned int block_size = 0;
    nlohmann::json j_witness_block;
};

/// {"preferred_block_number", "preferred_block_size", "prover_name"}.
void to_json(nlohmann::json& out, const ProverInputRequest& request);

/// {"block_size", "data", "job_id", "public_data"}.
void to_json(nlohmann::json& out, const ProverOutputRequest& request);

/// Reads one job: an object with "id" (an integer that fits a signed 32-bit int), "size" (an integer in
/// 0 .. 2^32 - 1) and "witness" (a JSON string whose text is the witness JSON, nested at most
/// kMaxNodeJsonDepth levels). Anything else throws std::invalid_argument naming the member and the
/// fault; `job` is then left unchanged.
void from_json(const nlohmann::json& in, ProverJob& job);

/// Reads "job_id", "block_size" and "j_witness_block" (a JSON string holding the witness) with the same
/// checks as a job; throws std::invalid_argument on the first fault.
void from_json(const nlohmann::json& in, ProverInputResponse& response);

/// What read_jobs did not take.
struct JobListReading {
    /// One text per entry that was read but is not a well-formed job, saying which entry and why.
    std::vector<std::string> skipped;
    /// The number of entries beyond the first `most`, which were not read at all.
    std::size_t ignored = 0;
};

/// Appends the jobs of a "/get_jobs" answer to `jobs`, in answer order: the elements of an array, the
/// member values of an object in ascending key order, nothing for null, and any other value as the only
/// entry. Only the first `most` entries are read, so the work is bounded by what was asked for however
/// long the answer is; an entry that is not a well-formed job (from_json) is skipped and not replaced by
/// a later one. Never throws for a malformed entry.
JobListReading read_jobs(const nlohmann::json& answer, std::vector<ProverJob>& jobs,
                         std::size_t most = static_cast<std::size_t>(-1));

/// Parses JSON text received from a node, in time linear in its length. Throws std::invalid_argument when
/// it nests deeper than kMaxNodeJsonDepth (checked before anything is built), and the JSON library's parse
/// error for text that is not one JSON value.
nlohmann::json parse_node_json(const std::string& text);

}  // namespace pelm

#endif  // PROVER_CLIENT_API_RECORDS_HPP_
