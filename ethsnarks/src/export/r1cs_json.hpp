#ifndef ETHSNARKS_EXPORT_R1CS_JSON_HPP_
#define ETHSNARKS_EXPORT_R1CS_JSON_HPP_

#include <ostream>
#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/linear_combination_light.hpp"

// Exports of a circuit for offline inspection: its constraint system and its assignment as JSON text
// with a fixed layout (spacing and line breaks are part of it), every number the canonical value in
// decimal. Coefficients come from the process-wide coefficient table. Only read the protoboard; need
// the curve set-up; any thread, one writer per file.

namespace ethsnarks {

/// "{" then one "\"index\": \"coefficient\"" per term in stored order, separated by ",", then "}";
/// an empty combination gives "{}". Stream errors stay in the stream's state.
void constraint2json(libsnark::linear_combination_light lc, std::ostream& out);

/// Writes the constraint-system JSON of pb ("nPubInputs", "nOutputs" 0, "nVars" = variables + 1,
/// "nConstraints", "constraints" as [A, B, C] per constraint) to `path` (created or replaced; the text
/// appears complete or not at all) and returns true. Throws std::runtime_error when the file cannot be
/// written.
bool r1cs2json(ProtoboardT& pb, const std::string& path);

/// Writes the witness JSON of pb, an array of the values of variables 0 (the constant one) to
/// num_variables() as decimal strings, one per line, to `path` as r1cs2json does; returns true. Throws
/// std::runtime_error when the file cannot be written.
bool witness2json(ProtoboardT& pb, const std::string& path);

}  // namespace ethsnarks

#endif  // ETHSNARKS_EXPORT_R1CS_JSON_HPP_
