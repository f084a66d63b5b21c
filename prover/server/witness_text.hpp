#ifndef PROVER_SERVER_WITNESS_TEXT_HPP_
#define PROVER_SERVER_WITNESS_TEXT_HPP_

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace pelm::server {

/// Memory that a witness parsed by parse_witness_text may take per byte of its text. A real block witness
/// takes about 2: most of it is long decimal strings.
constexpr uint64_t kWitnessMemoryPerByte = 4;

/// Memory any witness text may take parsed, whatever its length: room for the smallest witnesses, whose
/// containers outweigh their few bytes.
constexpr uint64_t kWitnessMemoryFloor = 64 * 1024;

/// Parses the witness text `text` as nlohmann::json::parse does, but reads it whole and within bounds:
/// - a text that is not exactly one JSON value is refused before any of its value is built
///   (find_json_fault), also when the JSON library would take it: a NUL byte, which the library takes for
///   the end of its input, and anything else after the value are faults; the refusal says in a few words
///   what and where the fault is and quotes a few bytes from there, however long the part at fault (a
///   string that never ends, a number of millions of digits), so that neither the message nor the memory
///   to make it grows with the text; a text of at most kMaxErrorText bytes is refused with the JSON
///   library's own message instead (but for a NUL byte);
/// - a text whose value would take more than kWitnessMemoryPerByte bytes of memory per byte of text
///   (beyond kWitnessMemoryFloor) is refused while it is parsed: small values in many containers can take
///   20 times their text, which a witness never needs. The memory is estimated from what has been parsed
///   so far (each container, member, array element and string as the standard library allocates them),
///   so a refused text costs no more than the bound.
/// Throws std::runtime_error for a refused text, or the JSON library's parse error for a short one that is
/// not JSON. Thread-safe.
nlohmann::json parse_witness_text(const std::string& text);

}  // namespace pelm::server

#endif  // PROVER_SERVER_WITNESS_TEXT_HPP_
