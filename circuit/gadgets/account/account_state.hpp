#ifndef CIRCUIT_GADGETS_ACCOUNT_ACCOUNT_STATE_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_ACCOUNT_STATE_HPP_

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// The circuit's view of one account leaf. Its hash, width-6 Poseidon of the five in this order, is the
/// leaf of the account tree. Plain variable indices: copies name the same variables.
struct AccountState {
    VariableT owner;
    VariableT publicKeyX;
    VariableT publicKeyY;
    VariableT nonce;
    VariableT balancesRoot;

    /// The five in leaf-hash order.
    VariableArrayT hashInputs() const { return {owner, publicKeyX, publicKeyY, nonce, balancesRoot}; }
};

/// The circuit's view of one balance leaf, whose hash (width-5 Poseidon of the balance alone) is the
/// leaf of a balance tree.
struct BalanceState {
    VariableT balance;

    VariableArrayT hashInputs() const { return {balance}; }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_ACCOUNT_ACCOUNT_STATE_HPP_
