/*
 * Derives a block's size from its witness and bounds a size to 1 .. kMaxBlockSize. Both report bad
 * input as std::invalid_argument and keep no state.
 */
#include "prover/block_size.hpp"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace pelm {

unsigned long block_size_of(const nlohmann::json& witness) {
    if (!witness.is_object()) {
        throw std::invalid_argument(std::string("block witness is not a JSON object but ") +
                                    witness.type_name());
    }
    // A missing key is an error of its own rather than a size of 0.
    const auto transactions = witness.find("tx_witness");
    if (transactions == witness.end()) {
        throw std::invalid_argument("block witness has no \"tx_witness\"");
    }
    // size() counts the entries of arrays and objects, 0 for null and 1 for any single value.
    return transactions->size();
}

void check_block_size(long long block_size) {
    // The bound is cast to signed so that a negative size such as -3 compares as -3 < 1 instead of
    // wrapping to a huge unsigned value.
    if (block_size < 1 || block_size > static_cast<long long>(kMaxBlockSize)) {
        throw std::invalid_argument("invalid block size " + std::to_string(block_size) +
                                    ": a block holds 1 to " + std::to_string(kMaxBlockSize) +
                                    " transactions");
    }
}

}  // namespace pelm
