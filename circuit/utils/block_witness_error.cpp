/*
 * Builds a BlockWitnessError's text from its path: "witness: reason" at the root, otherwise
 * "witness key "<path>": reason".
 */
#include "circuit/utils/block_witness_error.hpp"

namespace pelm {

namespace {

std::string message(const JsonPath& at, const std::string& reason) {
    if (at.is_root()) {
        return "witness: " + reason;
    }
    return "witness key \"" + at.text() + "\": " + reason;
}

}  // namespace

BlockWitnessError::BlockWitnessError(const JsonPath& at, const std::string& reason)
    : std::invalid_argument(message(at, reason)) {}

}  // namespace pelm
