#ifndef CIRCUIT_CIRCUITS_TX_VARIABLE_HPP_
#define CIRCUIT_CIRCUITS_TX_VARIABLE_HPP_

namespace pelm {

/// The outputs through which a transaction-type circuit tells its slot which leaves to update and how.
/// Array outputs (bits, least significant first): FROM_TOKEN_ADDRESS (16), FEE_TOKEN_ADDRESS (16),
/// FROM_ACCOUNT_ADDRESS (32), TO_ACCOUNT_ADDRESS (32); every other key is one variable. The integer values
/// order the outputs, and that order fixes the layout of the slot's type selector.
enum TxVariable : int {
    FROM_TOKEN_ADDRESS = 0,
    FROM_BALANCE_AFTER = 1,
    FEE_TOKEN_ADDRESS = 2,
    FROM_FEE_BALANCE_AFTER = 3,
    FROM_ACCOUNT_ADDRESS = 4,
    FROM_OWNER_AFTER = 5,
    FROM_PUBKEY_X_AFTER = 6,
    FROM_PUBKEY_Y_AFTER = 7,
    FROM_NONCE_AFTER = 8,
    TO_BALANCE_AFTER = 9,
    TO_ACCOUNT_ADDRESS = 10,
    TO_OWNER_AFTER = 11,
    TO_PUBKEY_X_AFTER = 12,
    TO_PUBKEY_Y_AFTER = 13,
    TO_NONCE_AFTER = 14,
    OPERATOR_BALANCE_AFTER = 15,
    SIGNED_MESSAGE_HASH = 16,
    SIGNER_PUBKEY_X = 17,
    SIGNER_PUBKEY_Y = 18,
    SIGNATURE_REQUIRED = 19,
    NUM_CONDITIONAL_TRANSACTIONS_AFTER = 20,
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_TX_VARIABLE_HPP_
