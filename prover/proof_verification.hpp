#ifndef PROVER_PROOF_VERIFICATION_HPP_
#define PROVER_PROOF_VERIFICATION_HPP_

#include <string>

#include "prover/engine_keys.hpp"

namespace pelm {

/// Whether the proof JSON text `proof_json` (the proof with its "input" array) verifies against `pvk`,
/// with the strong input-consistency check (the input count must be the key's). Throws what the JSON
/// parser and the proof reader throw for text that is not a proof JSON. Thread-safe; `pvk` is only read.
bool proof_verifies(const ProcessedVerificationKey& pvk, const std::string& proof_json);

}  // namespace pelm

#endif  // PROVER_PROOF_VERIFICATION_HPP_
