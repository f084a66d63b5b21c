#include "tools/rollup_model/witness_json.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "circuit/utils/field_report.hpp"

namespace rollup_model {

namespace {

using json = nlohmann::json;
using FieldT = libff::mcl_bn128_Fr;

// The magnitude of `x` when it fits 64 bits.
bool fits_u64(const FieldT& x, uint64_t& magnitude) {
    const auto n = x.as_bigint();
    magnitude = n.as_ulong();
    return n.num_bits() <= 64;
}

json number(const FieldT& x) {
    constexpr uint64_t limit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    if (fits_u64(x, magnitude) && magnitude < limit) {
        return static_cast<int64_t>(magnitude);
    }
    if (fits_u64(-x, magnitude) && magnitude <= limit) {
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    }
    throw std::invalid_argument("witness JSON: " + pelm::decimalText(x) + " is no signed 64-bit number");
}

json decimal(const FieldT& x) {
    return pelm::decimalText(x);
}

json proof(const pelm::Proof& proof) {
    json siblings = json::array();
    for (const FieldT& sibling : proof.data) {
        siblings.push_back(decimal(sibling));
    }
    return siblings;
}

}  // namespace

json balance_update_json(const pelm::BalanceUpdate& update) {
    return {{"token_id", number(update.token_id)},
            {"proof", proof(update.proof)},
            {"root_before", decimal(update.root_before)},
            {"root_after", decimal(update.root_after)},
            {"before", {{"balance", decimal(update.before.balance)}}},
            {"after", {{"balance", decimal(update.after.balance)}}}};
}

json account_update_json(const pelm::AccountUpdate& update) {
    const pelm::AccountLeaf& leaf = update.account_before;
    return {{"account_id", number(update.account_id)},
            {"proof", proof(update.proof)},
            {"root_before", decimal(update.root_before)},
            {"root_after", decimal(update.root_after)},
            {"account_before",
             {{"address", decimal(leaf.address)},
              {"public_key_x", decimal(leaf.public_key_x)},
              {"public_key_y", decimal(leaf.public_key_y)},
              {"nonce", number(leaf.nonce)},
              {"balance_root", decimal(leaf.balance_root)}}}};
}

}  // namespace rollup_model
