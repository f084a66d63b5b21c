#ifndef TOOLS_ROLLUP_MODEL_ROLLUP_STATE_HPP_
#define TOOLS_ROLLUP_MODEL_ROLLUP_STATE_HPP_

#include <cstdint>
#include <unordered_map>

#include "circuit/utils/block_witness.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "tools/rollup_model/quaternary_tree.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// Levels of the account tree (32-bit account ids) and of every account's balance tree (16-bit token
/// ids).
constexpr unsigned account_tree_depth = 16;
constexpr unsigned balance_tree_depth = 8;

/// The leaf of a balance tree: width-5 Poseidon of the balance alone.
FieldT balance_leaf(const FieldT& balance);

/// The leaf of the account tree: width-6 Poseidon of address (owner), public key x, public key y, nonce
/// and balances root, in that order.
FieldT account_leaf(const pelm::AccountLeaf& account);

// The circuit has no notion of an empty leaf, so every party must build unused leaves the same way. The
// convention of this system: an unused balance is a balance of 0, and an unused account has owner 0,
// public key (0, 0), nonce 0 and only unused balances.

/// balance_leaf(0).
const FieldT& unused_balance_leaf();
/// The root of a balance tree all of whose leaves are unused.
const FieldT& unused_balances_root();
/// account_leaf of owner 0, key (0, 0), nonce 0 and unused_balances_root().
const FieldT& unused_account_leaf();

/// The values of an account besides its balances.
struct AccountValues {
    FieldT owner;
    FieldT public_key_x;
    FieldT public_key_y;
    FieldT nonce;
};

/// The rollup state as the block circuit sees it: an account tree whose leaves commit to each account's
/// values and balance tree. A change of a balance touches only the account's balance tree; the account
/// tree learns the new balances root when the account leaf is next updated, exactly as a slot first
/// proves its balance updates and then the account update that carries their root. Each operation
/// returns the record the block witness carries for it. A value type; one thread at a time may change
/// it. The curve set-up must have run.
class RollupState {
  public:
    RollupState();

    /// The root of the account tree.
    FieldT root() const { return accounts_.root(); }

    /// The account leaf as the account tree holds it now (all zero with unused_balances_root() for an
    /// unused account).
    pelm::AccountLeaf account(uint32_t account_id) const;

    /// The account's current balance of `token_id` (0 when never set).
    FieldT balance(uint32_t account_id, uint16_t token_id) const;

    /// The root of the account's current balance tree, which may be ahead of account(id).balance_root.
    FieldT balances_root(uint32_t account_id) const;

    /// Sets the account's balance of `token_id` and returns the update against its balance tree: the 24
    /// siblings, the balance tree's roots before and after, the balances before and after.
    pelm::BalanceUpdate update_balance(uint32_t account_id, uint16_t token_id, const FieldT& balance);

    /// Writes the account leaf with `values` and the account's current balances root and returns the
    /// update against the account tree: the 48 siblings, the roots before and after and the leaf before.
    pelm::AccountUpdate update_account(uint32_t account_id, const AccountValues& values);

  private:
    struct Account {
        pelm::AccountLeaf leaf;  // as the account tree holds it
        QuaternaryTree balances;
        std::unordered_map<uint16_t, FieldT> balance_values;  // the balances set, by token id
    };
    // The account's entry, created unused on first use.
    Account& entry(uint32_t account_id);

    QuaternaryTree accounts_;
    std::unordered_map<uint32_t, Account> touched_;
};

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_ROLLUP_STATE_HPP_
