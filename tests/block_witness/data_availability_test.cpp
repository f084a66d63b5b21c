/*
 * Checks the bit layout that rollup_model writes into data availability for each transaction type.
 * Fixed-width fields are packed most significant bit first, amounts and fees are re-encoded as
 * floats, and public keys are compressed to a sign bit and y. slot_record pads a record into a
 * 68-byte slot behind a type byte. field_at reads one field back out of a bit vector, so each test
 * checks the offsets one by one. Values wider than their fields, and flags outside their range,
 * are refused with invalid_argument.
 */
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/float_encoding.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/block_witness/field_printing.hpp"
#include "tools/rollup_model/data_availability.hpp"

namespace {

using rollup_model::FieldT;

FieldT F(long x) {
    return FieldT(x);
}

// Parses decimal text for values beyond the range of long, such as 2^96 − 1.
FieldT dec(const char* text) {
    return FieldT(libff::bigint<4>(text));
}

// The field of `width` bits at `start`, most significant bit first, as a field element.
FieldT field_at(const std::vector<bool>& bits, size_t start, size_t width) {
    FieldT value = FieldT::zero();
    for (size_t i = start; i < start + width; ++i) {
        // Doubles the value and adds each bit in turn. For example, bits 1, 0, 1 give ((0·2 + 1)·2
        // + 0)·2 + 1 = 5.
        value = value * F(2) + (bits.at(i) ? FieldT::one() : FieldT::zero());
    }
    return value;
}

TEST(DataAvailability, DepositRecordFieldsMostSignificantFirst) {
    pelm::Deposit deposit;
    deposit.to_address = F(1);
    deposit.account_id = F(2);
    deposit.token_id = F(3);
    deposit.amount = F(4);
    // The layout is 160 bits of to_address, 32 of account, 16 of token and 96 of amount: 304 bits.
    // A value of 4 sets bit 93 of the amount field, 2 bits above its last bit.
    std::vector<bool> expected(304, false);
    expected[159] = true;       // to_address 1
    expected[160 + 30] = true;  // account 2
    expected[192 + 14] = true;  // token 3
    expected[192 + 15] = true;
    expected[208 + 93] = true;  // amount 4
    EXPECT_EQ(rollup_model::deposit_record(deposit), expected);
}

TEST(DataAvailability, TransferPublishesAddressesByOwnerConditionAndFlag) {
    pelm::Transfer transfer;
    // A default transfer with zero owner, nonce and recipient owner is 496 zero bits: 8 + 32 + 32
    // + 16 + 24 + 16 + 16 + 32 + 160 + 160.
    EXPECT_EQ(rollup_model::transfer_record(transfer, F(0), F(0), F(0)), std::vector<bool>(496, false));

    transfer.account_id = F(7);
    transfer.to_account_id = F(8);
    transfer.token_id = F(9);
    transfer.amount = F(524288);  // Float24 576716
    transfer.fee_token_id = F(10);
    transfer.fee = F(2048);  // Float16 2252
    transfer.to_address = F(0xabc);
    const FieldT owner = F(0xdef);
    const FieldT nonce = F(41);
    struct Case {
        long recipient_owner;
        long cond_type;
        long put_address_in_da;
        bool to_published;
        bool from_published;
    };
    // In these cases the recipient's address is published when the recipient's leaf has no owner
    // yet. Both addresses are published when cond_type is nonzero or put_address_in_da is 1.
    // Otherwise both 160-bit fields stay zero.
    for (const Case& c :
         {Case{0, 0, 0, true, false}, Case{0xabc, 0, 0, false, false}, Case{0xabc, 1, 0, true, true},
          Case{0xabc, 255, 0, true, true}, Case{0xabc, 0, 1, true, true}}) {
        SCOPED_TRACE(std::to_string(c.recipient_owner) + " " + std::to_string(c.cond_type) + " " +
                     std::to_string(c.put_address_in_da));
        transfer.cond_type = F(c.cond_type);
        transfer.put_address_in_da = F(c.put_address_in_da);
        const std::vector<bool> bits =
            rollup_model::transfer_record(transfer, owner, nonce, F(c.recipient_owner));
        ASSERT_EQ(bits.size(), 496u);
        // Fields follow in order: cond_type, from, to, token, Float24 amount, fee token, Float16
        // fee, the nonce argument, to_address and the sender's owner.
        EXPECT_EQ(field_at(bits, 0, 8), F(c.cond_type));
        EXPECT_EQ(field_at(bits, 8, 32), F(7));
        EXPECT_EQ(field_at(bits, 40, 32), F(8));
        EXPECT_EQ(field_at(bits, 72, 16), F(9));
        EXPECT_EQ(field_at(bits, 88, 24), F(576716));
        EXPECT_EQ(field_at(bits, 112, 16), F(10));
        EXPECT_EQ(field_at(bits, 128, 16), F(2252));
        EXPECT_EQ(field_at(bits, 144, 32), nonce);
        EXPECT_EQ(field_at(bits, 176, 160), c.to_published ? F(0xabc) : F(0));
        EXPECT_EQ(field_at(bits, 336, 160), c.from_published ? owner : F(0));
    }
    // put_address_in_da may only be 0 or 1.
    transfer.put_address_in_da = F(2);
    EXPECT_THROW(rollup_model::transfer_record(transfer, owner, nonce, F(0)), std::invalid_argument);
}

TEST(DataAvailability, WithdrawalFillsTheWholeRecord) {
    pelm::Withdrawal withdrawal;
    withdrawal.cond_type = F(1);
    withdrawal.account_id = F(0xffffffffL);
    withdrawal.token_id = F(0xffff);
    withdrawal.amount = dec("79228162514264337593543950335");  // 2^96 - 1, exact
    withdrawal.fee_token_id = F(3);
    withdrawal.fee = F(123456789);                                                 // Float16 11474
    const FieldT hash = dec("1461501637330902918203684832716283019655932542975");  // 2^160 - 1
    withdrawal.onchain_data_hash = hash;
    // The second argument fills the 160-bit field after cond_type and the third the 32-bit field
    // before the hash. Unlike a transfer, the amount keeps all 96 bits and is not re-encoded.
    const std::vector<bool> bits = rollup_model::withdrawal_record(withdrawal, F(5), F(6));
    ASSERT_EQ(bits.size(), 536u);
    EXPECT_EQ(field_at(bits, 0, 8), F(1));
    EXPECT_EQ(field_at(bits, 8, 160), F(5));
    EXPECT_EQ(field_at(bits, 168, 32), F(0xffffffffL));
    EXPECT_EQ(field_at(bits, 200, 16), F(0xffff));
    EXPECT_EQ(field_at(bits, 216, 96), withdrawal.amount);
    EXPECT_EQ(field_at(bits, 312, 16), F(3));
    EXPECT_EQ(field_at(bits, 328, 16), F(11474));
    EXPECT_EQ(field_at(bits, 344, 32), F(6));
    EXPECT_EQ(field_at(bits, 376, 160), hash);
}

TEST(DataAvailability, PublicKeyUpdateCompressesTheNewKey) {
    pelm::PubkeyUpdate update;
    update.address = F(77);
    update.account_id = F(12);
    update.fee_token_id = F(4);
    update.fee = F(2047);
    std::vector<bool> bits = rollup_model::pubkey_update_record(update, F(99));
    // Layout: 8 bits before a 160-bit address, 32 of account, 16 of fee token, 16 of fee, 256 of
    // compressed key and 32 of the second argument.
    ASSERT_EQ(bits.size(), 520u);
    EXPECT_EQ(field_at(bits, 8, 160), F(77));
    EXPECT_EQ(field_at(bits, 168, 32), F(12));
    EXPECT_EQ(field_at(bits, 200, 16), F(4));
    EXPECT_EQ(field_at(bits, 216, 16), F(2047));
    EXPECT_EQ(field_at(bits, 232, 256), F(0)) << "the empty key (0, 0)";
    EXPECT_EQ(field_at(bits, 488, 32), F(99));

    // The base point: x above (r - 1)/2, so the sign bit is set above y's 254 bits.
    update.public_key_x =
        dec("16540640123574156134436876038791482806971768689494387082833631921987005038935");
    update.public_key_y =
        dec("20819045374670962167435360035096875258406992893633759881276124905556507972311");
    bits = rollup_model::pubkey_update_record(update, F(99));
    // The key field starts at bit 232 with the sign, then a 0 bit, then the 254 bits of y.
    EXPECT_TRUE(bits[232]);
    EXPECT_FALSE(bits[233]);
    EXPECT_EQ(field_at(bits, 234, 254), update.public_key_y);
}

TEST(DataAvailability, SignOfACompressedKey) {
    // The empty key (0, 0) has sign 0, while x = 0 with any nonzero y has sign 1. For other x the
    // sign is whether x is above (r − 1)/2, so 1 gives 0 and −1 gives 1.
    EXPECT_FALSE(rollup_model::public_key_sign(F(0), F(0)));
    EXPECT_TRUE(rollup_model::public_key_sign(F(0), F(1)));
    EXPECT_TRUE(rollup_model::public_key_sign(F(0), -F(1)));
    EXPECT_FALSE(rollup_model::public_key_sign(F(1), F(5)));
    EXPECT_TRUE(rollup_model::public_key_sign(-F(1), F(5)));
    // (r - 1)/2 is the largest x of sign 0.
    const FieldT half = dec("10944121435919637611123202872628637544274182200208017171849102093287904247808");
    EXPECT_FALSE(rollup_model::public_key_sign(half, F(5)));
    EXPECT_TRUE(rollup_model::public_key_sign(half + F(1), F(5)));
}

TEST(DataAvailability, SlotRecordIsTheTypeAndThePaddedRecord) {
    const std::vector<uint8_t> noop = rollup_model::slot_record(pelm::TransactionType::Noop, {});
    // A no-op with an empty record is 68 zero bytes, its type byte included.
    EXPECT_EQ(noop, std::vector<uint8_t>(68, 0));
    // A 9-bit record with its first and last bits set fills the top bits of bytes 1 and 2 behind
    // the Transfer type byte 3, and the rest is zero padding.
    std::vector<bool> record(9, false);
    record[0] = true;
    record[8] = true;
    std::vector<uint8_t> expected(68, 0);
    expected[0] = 3;
    expected[1] = 0x80;
    expected[2] = 0x80;
    EXPECT_EQ(rollup_model::slot_record(pelm::TransactionType::Transfer, record), expected);
    // 537 bits is one more than the 67 bytes (536 bits) that follow the type byte.
    EXPECT_THROW(rollup_model::slot_record(pelm::TransactionType::Withdraw, std::vector<bool>(537, false)),
                 std::invalid_argument);
}

TEST(DataAvailability, ValuesWiderThanTheirFieldsAreRefused) {
    pelm::Deposit deposit;
    // 2^32 does not fit the 32-bit account field.
    deposit.account_id = F(1L << 32);
    EXPECT_THROW(rollup_model::deposit_record(deposit), std::invalid_argument);
    deposit.account_id = F(1);
    // 2^96 does not fit the 96-bit amount field.
    deposit.amount = dec("79228162514264337593543950336");  // 2^96
    EXPECT_THROW(rollup_model::deposit_record(deposit), std::invalid_argument);
    pelm::Withdrawal withdrawal;
    // 256 does not fit the 8-bit cond_type field, and 2^32 passed as the nonce does not fit its 32
    // bits.
    withdrawal.cond_type = F(256);
    EXPECT_THROW(rollup_model::withdrawal_record(withdrawal, F(0), F(0)), std::invalid_argument);
    EXPECT_THROW(rollup_model::withdrawal_record(pelm::Withdrawal{}, F(0), F(1L << 32)),
                 std::invalid_argument);
}

}  // namespace
