#ifndef TOOLS_ROLLUP_MODEL_RANDOM_BLOCK_HPP_
#define TOOLS_ROLLUP_MODEL_RANDOM_BLOCK_HPP_

#include <cstdint>

#include "tools/rollup_model/block_builder.hpp"

namespace rollup_model {

/// A consistent block of `num_slots` slots of mixed transactions, drawn from `seed`: the same seed and
/// size always give the same block, byte for byte.
///
/// The state before the block holds five genesis accounts at random 32-bit ids, each with an EdDSA key,
/// an owner address, a small nonce and balances in three tokens (token 0 and two random ones); the first
/// is the operator. The timestamp is a random 31-bit time. Its first N − floor(N/4) slots cycle, from
/// a random starting point, through: a deposit (into a genesis account, or into a new account that it
/// takes over), a transfer paying its fee in the transferred token, a withdrawal (sometimes of conditional
/// type 1, the whole balance, or 2, nothing), a transfer paying its fee in another token, and a
/// public-key update (whose key then signs that account's later transactions). Transfers go to genesis
/// accounts, the sender itself included, or to new accounts, sometimes are conditional (no signature) and
/// sometimes publish both addresses. Amounts and fees are random and rounded in their floats; every
/// transaction is valid. The remaining slots are no-ops.
///
/// num_slots must be at least 1 (std::invalid_argument). The curve set-up must have run. Any thread.
BuiltBlock random_block(unsigned num_slots, uint64_t seed);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_RANDOM_BLOCK_HPP_
