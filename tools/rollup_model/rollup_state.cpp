/*
 * Implements RollupState as an account tree plus per-account entries that are created on first
 * write, each holding the leaf as the tree holds it, a balance tree and the plain balance values.
 * The unused leaf, root and tree are built once as function-local statics on first use and then
 * shared. Both update methods record the proof and root before writing and the root after, so
 * their records chain when the same leaf is touched again.
 */
#include "tools/rollup_model/rollup_state.hpp"

#include "tools/rollup_model/native_poseidon.hpp"

namespace rollup_model {

namespace {

// Only the balance root is set; the other fields keep the AccountLeaf defaults.
pelm::AccountLeaf unused_account() {
    pelm::AccountLeaf leaf;
    leaf.balance_root = unused_balances_root();
    return leaf;
}

// Built once; each new entry copies this tree rather than rebuilding it.
const QuaternaryTree& unused_balance_tree() {
    static const QuaternaryTree tree(balance_tree_depth, unused_balance_leaf());
    return tree;
}

}  // namespace

FieldT balance_leaf(const FieldT& balance) {
    return poseidon<PoseidonBalanceLeaf>({balance});
}

FieldT account_leaf(const pelm::AccountLeaf& account) {
    return poseidon<PoseidonWidth6>(
        {account.address, account.public_key_x, account.public_key_y, account.nonce, account.balance_root});
}

const FieldT& unused_balance_leaf() {
    static const FieldT leaf = balance_leaf(FieldT::zero());
    return leaf;
}

const FieldT& unused_balances_root() {
    // Depends on unused_balance_tree, which in turn depends on unused_balance_leaf, so the first
    // call builds all three in order.
    static const FieldT root = unused_balance_tree().root();
    return root;
}

const FieldT& unused_account_leaf() {
    static const FieldT leaf = account_leaf(unused_account());
    return leaf;
}

// Every account slot starts at the unused account leaf.
RollupState::RollupState() : accounts_(account_tree_depth, unused_account_leaf()) {}

RollupState::Account& RollupState::entry(uint32_t account_id) {
    const auto found = touched_.find(account_id);
    if (found != touched_.end()) {
        return found->second;
    }
    // A new entry starts as an unused account with a copy of the empty balance tree and no
    // recorded values.
    return touched_.emplace(account_id, Account{unused_account(), unused_balance_tree(), {}}).first->second;
}

pelm::AccountLeaf RollupState::account(uint32_t account_id) const {
    const auto found = touched_.find(account_id);
    // A const lookup never creates an entry; an untouched id reads as unused.
    return found == touched_.end() ? unused_account() : found->second.leaf;
}

FieldT RollupState::balance(uint32_t account_id, uint16_t token_id) const {
    const auto account = touched_.find(account_id);
    if (account == touched_.end()) {
        return FieldT::zero();
    }
    const auto found = account->second.balance_values.find(token_id);
    return found == account->second.balance_values.end() ? FieldT::zero() : found->second;
}

FieldT RollupState::balances_root(uint32_t account_id) const {
    const auto found = touched_.find(account_id);
    return found == touched_.end() ? unused_balances_root() : found->second.balances.root();
}

pelm::BalanceUpdate RollupState::update_balance(uint32_t account_id, uint16_t token_id,
                                                const FieldT& balance) {
    pelm::BalanceUpdate update;
    // Read before entry() is called, so an untouched account reports balance 0.
    update.before.balance = this->balance(account_id, token_id);
    Account& account = entry(account_id);
    update.token_id = FieldT(token_id);
    // The proof is taken before the leaf is set, matching root_before.
    update.proof.data = account.balances.proof(token_id);
    update.root_before = account.balances.root();
    account.balances.set(token_id, balance_leaf(balance));
    account.balance_values[token_id] = balance;
    update.root_after = account.balances.root();
    update.after.balance = balance;
    return update;
}

// account_before is the leaf as the tree last held it, while balance_root is taken from the live
// balance tree, so any balance updates since the last account update are committed here.
pelm::AccountUpdate RollupState::update_account(uint32_t account_id, const AccountValues& values) {
    Account& account = entry(account_id);
    pelm::AccountUpdate update;
    update.account_id = FieldT(account_id);
    update.proof.data = accounts_.proof(account_id);
    update.root_before = accounts_.root();
    update.account_before = account.leaf;
    account.leaf.address = values.owner;
    account.leaf.public_key_x = values.public_key_x;
    account.leaf.public_key_y = values.public_key_y;
    account.leaf.nonce = values.nonce;
    account.leaf.balance_root = account.balances.root();
    accounts_.set(account_id, account_leaf(account.leaf));
    update.root_after = accounts_.root();
    return update;
}

}  // namespace rollup_model
