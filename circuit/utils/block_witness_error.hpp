#ifndef CIRCUIT_UTILS_BLOCK_WITNESS_ERROR_HPP_
#define CIRCUIT_UTILS_BLOCK_WITNESS_ERROR_HPP_

#include <stdexcept>
#include <string>

#include "circuit/utils/json_path.hpp"

namespace pelm {

/// A block witness that cannot be read exactly as written. The text names where the reader stopped,
/// `witness key "tx_witness[3].witness.signature_from": key is missing`, or `witness: ...` for the
/// document itself, and quotes input only as a short prefix. It fails that job alone.
class BlockWitnessError : public std::invalid_argument {
  public:
    BlockWitnessError(const JsonPath& at, const std::string& reason);
};

}  // namespace pelm

#endif  // CIRCUIT_UTILS_BLOCK_WITNESS_ERROR_HPP_
