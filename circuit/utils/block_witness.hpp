#ifndef CIRCUIT_UTILS_BLOCK_WITNESS_HPP_
#define CIRCUIT_UTILS_BLOCK_WITNESS_HPP_

#include <cstddef>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace pelm {

// The records of one block witness, filled from the job's JSON (witness_reader.hpp). Each field carries
// the name of its JSON key. They are plain values: default construction makes every field element zero
// and every list empty; copies and moves are ordinary. Field elements are only usable once the curve
// set-up has run.

/// The code a slot publishes for its transaction type; the order is also the order of the slot's
/// one-hot type selector.
enum class TransactionType : unsigned int {
    Noop = 0,
    Deposit = 1,
    Withdraw = 2,
    Transfer = 3,
    PubkeyUpdate = 4,
};

/// Siblings on the path of one leaf: three per level of a quaternary tree, the account tree having 16
/// levels and every balance tree 8.
constexpr std::size_t accountProofSiblings = 3 * 16;
constexpr std::size_t balanceProofSiblings = 3 * 8;

/// Merkle siblings of one leaf, level by level from the leaf up, three per level in ascending position.
struct Proof {
    std::vector<libff::mcl_bn128_Fr> data;
};

struct AccountLeaf {
    libff::mcl_bn128_Fr address;
    libff::mcl_bn128_Fr public_key_x;
    libff::mcl_bn128_Fr public_key_y;
    libff::mcl_bn128_Fr nonce;
    libff::mcl_bn128_Fr balance_root;
};

/// One change of an account leaf: `account_before` is the leaf before, at `account_id`, under `root_before`.
struct AccountUpdate {
    libff::mcl_bn128_Fr account_id;
    Proof proof;
    libff::mcl_bn128_Fr root_before;
    libff::mcl_bn128_Fr root_after;
    AccountLeaf account_before;
};

struct BalanceLeaf {
    libff::mcl_bn128_Fr balance;
};

/// One change of a balance leaf of some account's balance tree, at `token_id`.
struct BalanceUpdate {
    libff::mcl_bn128_Fr token_id;
    Proof proof;
    libff::mcl_bn128_Fr root_before;
    libff::mcl_bn128_Fr root_after;
    BalanceLeaf before;
    BalanceLeaf after;
};

/// An EdDSA signature: the point R = (Rx, Ry) on Baby-Jubjub and the scalar s.
struct Signature {
    libff::mcl_bn128_Fr Rx;
    libff::mcl_bn128_Fr Ry;
    libff::mcl_bn128_Fr s;
};

struct Transfer {
    libff::mcl_bn128_Fr account_id;
    libff::mcl_bn128_Fr to_account_id;
    libff::mcl_bn128_Fr to_address;
    libff::mcl_bn128_Fr token_id;
    libff::mcl_bn128_Fr amount;
    libff::mcl_bn128_Fr fee_token_id;
    libff::mcl_bn128_Fr fee;
    libff::mcl_bn128_Fr max_fee;
    libff::mcl_bn128_Fr valid_until;
    libff::mcl_bn128_Fr put_address_in_da;
    libff::mcl_bn128_Fr cond_type;
};

struct Withdrawal {
    libff::mcl_bn128_Fr account_id;
    libff::mcl_bn128_Fr token_id;
    libff::mcl_bn128_Fr amount;
    libff::mcl_bn128_Fr fee_token_id;
    libff::mcl_bn128_Fr fee;
    libff::mcl_bn128_Fr onchain_data_hash;
    libff::mcl_bn128_Fr valid_until;
    libff::mcl_bn128_Fr max_fee;
    libff::mcl_bn128_Fr cond_type;
};

struct Deposit {
    libff::mcl_bn128_Fr to_address;
    libff::mcl_bn128_Fr account_id;
    libff::mcl_bn128_Fr token_id;
    libff::mcl_bn128_Fr amount;
};

struct PubkeyUpdate {
    libff::mcl_bn128_Fr address;
    libff::mcl_bn128_Fr account_id;
    libff::mcl_bn128_Fr public_key_x;
    libff::mcl_bn128_Fr public_key_y;
    libff::mcl_bn128_Fr fee_token_id;
    libff::mcl_bn128_Fr fee;
    libff::mcl_bn128_Fr max_fee;
    libff::mcl_bn128_Fr valid_until;
    libff::mcl_bn128_Fr cond_type;
};

/// The seven Merkle updates of one slot, its signature and the block's count of conditional transactions
/// after the slot.
struct Witness {
    BalanceUpdate balance_update_from;
    BalanceUpdate balance_update_fee_from;
    AccountUpdate account_update_from;
    BalanceUpdate balance_update_to;
    AccountUpdate account_update_to;
    BalanceUpdate balance_update_operator;
    AccountUpdate account_update_operator;
    Signature signature_from;
    libff::mcl_bn128_Fr num_conditional_transaction_after;
};

/// One slot: its witness, its type and all four payloads. Every slot evaluates every type circuit, so
/// the payloads its type does not use hold the defaults (witness_defaults.hpp).
struct UniversalTransaction {
    Witness witness;
    TransactionType type = TransactionType::Noop;
    Transfer transfer;
    Withdrawal withdrawal;
    Deposit deposit;
    PubkeyUpdate pubkeyUpdate;
};

struct Block {
    libff::mcl_bn128_Fr merkle_root_before;
    libff::mcl_bn128_Fr merkle_root_after;
    libff::mcl_bn128_Fr timestamp;
    libff::mcl_bn128_Fr operator_account_id;
    AccountUpdate account_update_operator;
    /// In "tx_witness" order.
    std::vector<UniversalTransaction> transactions;
};

}  // namespace pelm

#endif  // CIRCUIT_UTILS_BLOCK_WITNESS_HPP_
