#ifndef PROVER_UTILS_HPP_
#define PROVER_UTILS_HPP_

#include <string>

#include <nlohmann/json.hpp>

namespace pelm::utils {

/// The JSON value at the start of the file `path`; whatever follows that value is not read. A file that
/// cannot be opened gives the null value and the ERROR line "Cannot open json file: " + path. Empty or
/// malformed content throws the JSON library's parse error. Thread-safe.
nlohmann::json loadJSON(const std::string& path);

}  // namespace pelm::utils

#endif  // PROVER_UTILS_HPP_
