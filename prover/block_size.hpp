#ifndef PROVER_BLOCK_SIZE_HPP_
#define PROVER_BLOCK_SIZE_HPP_

#include <nlohmann/json_fwd.hpp>

namespace pelm {

/// The largest block the engine proves: the largest size the node client serves.
constexpr unsigned long kMaxBlockSize = 64;

/// The block size of a block witness: the number of entries of its member "tx_witness" (the elements of
/// an array, the members of an object, 0 for null, 1 for any other value). Throws std::invalid_argument
/// when the witness is not a JSON object or has no "tx_witness". Pure.
unsigned long block_size_of(const nlohmann::json& witness);

/// Throws std::invalid_argument unless 1 <= block_size <= kMaxBlockSize: a block circuit needs a slot,
/// and a larger one would cost a circuit and keys that no node asks for. Signed, so that a negative size
/// from an embedding host is named as it was given. Pure.
void check_block_size(long long block_size);

}  // namespace pelm

#endif  // PROVER_BLOCK_SIZE_HPP_
