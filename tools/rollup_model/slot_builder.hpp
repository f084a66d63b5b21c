#ifndef TOOLS_ROLLUP_MODEL_SLOT_BUILDER_HPP_
#define TOOLS_ROLLUP_MODEL_SLOT_BUILDER_HPP_

#include <cstdint>

#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/float_encoding.hpp"
#include "tools/rollup_model/eddsa_signer.hpp"
#include "tools/rollup_model/rollup_state.hpp"

namespace rollup_model {

/// Builds the records of block slots natively, one slot after the other on a rollup state, as the block
/// circuit's slots apply them: each transaction's effects as its type circuit computes them (floats
/// rounded down by pelm::toFloat, fees and transferred amounts moved at their decoded value, nonces,
/// owners, public keys, the count of conditional transactions), then the seven updates in slot order
/// against the state as it is at each step, so that leaves touched twice chain. The payloads a slot's
/// type does not use hold the block witness defaults with the current addresses put in, as the witness
/// reader fills them.
///
/// Nothing is checked: a transaction that breaks a rule of its type (an overdraft, an expired
/// valid_until, a fee above max_fee, a wrong owner) is built all the same, with its balances computed in
/// the field, so tests can see the circuit refuse it. The signed message is the one the type circuit
/// publishes; a slot signed by `signer` carries its signature of it, an unsigned one the default
/// signature. Ids must fit their widths (std::invalid_argument otherwise). A value type over a
/// borrowed state; one thread at a time.
class SlotBuilder {
  public:
    /// `state` must outlive the builder; the operator's account receives every fee.
    SlotBuilder(RollupState& state, uint32_t operator_account);

    /// A slot of type 0: every leaf unchanged, sender and recipient account 1, token 0.
    pelm::UniversalTransaction noop();

    /// Credits `amount` of the token to the account, whose owner becomes `to_address`.
    pelm::UniversalTransaction deposit(const pelm::Deposit& deposit);

    /// The amount leaves the sender's leaf exactly; the decoded Float16 fee goes to the operator; the
    /// nonce grows unless cond_type is 1 or 2.
    pelm::UniversalTransaction withdrawal(const pelm::Withdrawal& withdrawal, const EdDSASigner* signer);

    /// The decoded Float24 amount goes to the recipient's leaf of the same token, the decoded Float16 fee
    /// to the operator; the recipient's owner becomes to_address; the sender's nonce grows.
    pelm::UniversalTransaction transfer(const pelm::Transfer& transfer, const EdDSASigner* signer);

    /// The sender's owner and public key are set, the decoded Float16 fee of fee_token_id goes to the
    /// operator, the nonce grows. The sender's main leaf proven unchanged is that of the fee token.
    pelm::UniversalTransaction pubkey_update(const pelm::PubkeyUpdate& update, const EdDSASigner* signer);

    /// The count of conditional transactions after the slots built so far.
    const FieldT& num_conditional_transactions() const { return num_conditional_; }

  private:
    struct Changes;
    pelm::UniversalTransaction apply(const Changes& changes, pelm::TransactionType type,
                                     const FieldT& message, const EdDSASigner* signer);

    RollupState& state_;
    uint32_t operator_account_;
    FieldT num_conditional_ = FieldT::zero();
};

/// The value of the float `encoding` gives for `value` (pelm::toFloat), decoded: mantissa ×
/// base^exponent, at most `value`.
FieldT decoded_float(const FieldT& value, const pelm::FloatEncoding& encoding);

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_SLOT_BUILDER_HPP_
