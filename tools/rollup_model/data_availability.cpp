/*
 * Builds the data-availability records of the four transaction types with a BitWriter, checking
 * each field against its width and writing it most significant bit first, and frames a record with
 * its type byte into a fixed-size slot record. Fees and transfer amounts pass through float_of
 * first, so a record holds their float encoding, not the exact value. The owner and nonce written
 * are the ones the caller passes in.
 */
#include "tools/rollup_model/data_availability.hpp"

#include <stdexcept>
#include <string>

#include "circuit/utils/float_encoding.hpp"
#include "circuit/utils/public_data_layout.hpp"
#include "ethsnarks/src/utils.hpp"
#include "tools/rollup_model/bit_writer.hpp"

namespace rollup_model {

namespace {

// Bits left for the record after the 8-bit type code: with 68-byte slots, 67 × 8 = 536, exactly
// the width of a withdrawal record.
constexpr std::size_t kRecordBits = (pelm::TX_DATA_AVAILABILITY_SIZE - 1) * 8;

FieldT float_of(const FieldT& value, const pelm::FloatEncoding& encoding) {
    // toFloat's result is narrowed to long and rebuilt as a field element, so BitWriter checks it
    // against the 16- or 24-bit field width.
    return FieldT(static_cast<long>(pelm::toFloat(value, encoding)));
}

// put_address_in_da is a flag; anything but 0 and 1 is not a transfer the circuit accepts.
bool is_set(const FieldT& flag) {
    if (flag != FieldT::zero() && flag != FieldT::one()) {
        throw std::invalid_argument("put_address_in_da must be 0 or 1");
    }
    return flag == FieldT::one();
}

}  // namespace

std::vector<bool> deposit_record(const pelm::Deposit& deposit) {
    BitWriter w;
    w.put(deposit.to_address, 160, "to_address");
    w.put(deposit.account_id, 32, "account_id");
    w.put(deposit.token_id, 16, "token_id");
    w.put(deposit.amount, 96, "amount");
    return w.bits();
}

std::vector<bool> withdrawal_record(const pelm::Withdrawal& withdrawal, const FieldT& owner,
                                    const FieldT& nonce) {
    BitWriter w;
    w.put(withdrawal.cond_type, 8, "cond_type");
    w.put(owner, 160, "owner");
    w.put(withdrawal.account_id, 32, "account_id");
    w.put(withdrawal.token_id, 16, "token_id");
    w.put(withdrawal.amount, 96, "amount");
    w.put(withdrawal.fee_token_id, 16, "fee_token_id");
    w.put(float_of(withdrawal.fee, pelm::Float16Encoding), 16, "fee");
    w.put(nonce, 32, "nonce");
    w.put(withdrawal.onchain_data_hash, 160, "onchain_data_hash");
    return w.bits();
}

std::vector<bool> transfer_record(const pelm::Transfer& transfer, const FieldT& owner, const FieldT& nonce,
                                  const FieldT& recipient_owner) {
    // When cond_type is not 0 the flag is not read, so is_set's 0-or-1 check runs only for
    // cond_type 0.
    const bool published = !transfer.cond_type.is_zero() || is_set(transfer.put_address_in_da);
    BitWriter w;
    w.put(transfer.cond_type, 8, "cond_type");
    w.put(transfer.account_id, 32, "account_id");
    w.put(transfer.to_account_id, 32, "to_account_id");
    w.put(transfer.token_id, 16, "token_id");
    w.put(float_of(transfer.amount, pelm::Float24Encoding), 24, "amount");
    w.put(transfer.fee_token_id, 16, "fee_token_id");
    w.put(float_of(transfer.fee, pelm::Float16Encoding), 16, "fee");
    w.put(nonce, 32, "nonce");
    // to_address is written whenever the recipient leaf's owner is still 0, as well as whenever
    // the transfer is published.
    w.put(published || recipient_owner.is_zero() ? transfer.to_address : FieldT::zero(), 160, "to_address");
    w.put(published ? owner : FieldT::zero(), 160, "owner");
    return w.bits();
}

std::vector<bool> pubkey_update_record(const pelm::PubkeyUpdate& update, const FieldT& nonce) {
    BitWriter w;
    w.put(update.cond_type, 8, "cond_type");
    w.put(update.address, 160, "address");
    w.put(update.account_id, 32, "account_id");
    w.put(update.fee_token_id, 16, "fee_token_id");
    w.put(float_of(update.fee, pelm::Float16Encoding), 16, "fee");
    w.put(public_key_sign(update.public_key_x, update.public_key_y) ? FieldT::one() : FieldT::zero(), 1,
          "sign");
    // With the sign bit and y's 254 bits, this zero bit makes the compressed key 256 bits.
    w.zeros(1);
    w.put(update.public_key_y, FieldT::num_bits, "public_key_y");
    w.put(nonce, 32, "nonce");
    return w.bits();
}

bool public_key_sign(const FieldT& x, const FieldT& y) {
    if (x.is_zero()) {
        // For x = 0 the bit tells y ≠ 0 apart from the empty key (0, 0), whose sign is 0.
        return !y.is_zero();
    }
    return !ethsnarks::is_negative(x);
}

std::vector<uint8_t> slot_record(pelm::TransactionType type, const std::vector<bool>& record) {
    if (record.size() > kRecordBits) {
        throw std::invalid_argument("a slot record holds at most " + std::to_string(kRecordBits) +
                                    " bits, not " + std::to_string(record.size()));
    }
    BitWriter w;
    w.put(FieldT(static_cast<long>(type)), 8, "type");
    w.append(record);
    // Example: a 304-bit deposit record gets 232 zero bits, so type and record fill 8 + 536 = 544
    // bits, 68 bytes.
    w.zeros(kRecordBits - record.size());
    return w.bytes();
}

}  // namespace rollup_model
