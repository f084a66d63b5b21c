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

/// Parses the witness text `text` as nlohmann::json::parse does, but refuses, while it parses, a text whose
/// value would take more than kWitnessMemoryPerByte bytes of memory per byte of text (beyond
/// kWitnessMemoryFloor): small values in many containers can take 20 times their text, which a witness
/// never needs. The memory is estimated from what has been parsed so far (each container, member, array
/// element and string as the standard library allocates them), so a refused text costs no more than the
/// bound. Throws std::runtime_error for a refused text, and the JSON library's parse error for one that is
/// not JSON. Thread-safe.
nlohmann::json parse_witness_text(const std::string& text);

}  // namespace pelm::server

#endif  // PROVER_SERVER_WITNESS_TEXT_HPP_
