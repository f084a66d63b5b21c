/*
 * Builds a deterministic random block for tests: a Mersenne-twister wrapper supplies every draw,
 * and a generator first writes a random genesis state into its own RollupState, then feeds a
 * BlockBuilder one transaction per slot from a fixed cycle of kinds before padding with no-ops.
 * Accounts, tokens and signers drawn at genesis are kept in the generator and reused when choosing
 * senders, recipients and fee tokens. Each value comes from the single engine in a fixed order, so
 * reordering any draw changes the block produced by a seed.
 */
#include "tools/rollup_model/random_block.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "circuit/utils/jubjub_params.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tools/rollup_model/amount.hpp"

namespace rollup_model {

namespace {

// Draws only raw outputs of the 64-bit Mersenne twister, whose sequence the standard fixes, so a seed
// gives the same block with every standard library.
class Random {
  public:
    // The engine is seeded directly from the 64-bit seed, so a fresh Random repeats the same
    // sequence for the same seed.
    explicit Random(uint64_t seed) : engine_(seed) {}

    // Uniform enough in [0, n) for test data; n > 0.
    uint64_t below(uint64_t n) { return engine_() % n; }

    // Joins two 64-bit draws into one wide value and reduces it modulo n, so n must be nonzero;
    // callers pass a bound plus one for this reason.
    Amount below_amount(Amount n) {
        const Amount high = engine_();  // drawn first: the operands of | have no fixed order
        return ((high << 64) | engine_()) % n;
    }

    // True with probability about 1/n; one_in(4) holds when the draw is a multiple of 4.
    bool one_in(uint64_t n) { return below(n) == 0; }

    // A value of at most `bits` (below 254) bits, not zero.
    libff::bigint<FieldT::num_limbs> bits(unsigned bits) {
        // Fills limbs from the lowest up: a limb wholly below `bits` takes a full draw, the limb
        // that straddles `bits` keeps only its low bits, and higher limbs stay zero without
        // drawing. For bits = 250, limbs 0 to 2 take full draws and limb 3 keeps 250 − 192 = 58
        // bits.
        libff::bigint<FieldT::num_limbs> n;
        for (unsigned limb = 0; limb < FieldT::num_limbs; ++limb) {
            const unsigned low = 64 * limb;
            n.data[limb] = bits <= low        ? 0
                           : bits - low >= 64 ? engine_()
                                              : engine_() & ((uint64_t{1} << (bits - low)) - 1);
        }
        // A zero result becomes 1, so the value is never zero.
        if (n.is_zero()) {
            n.data[0] = 1;
        }
        return n;
    }

    FieldT field(unsigned bits) { return FieldT(this->bits(bits)); }

  private:
    std::mt19937_64 engine_;
};

// The number of genesis accounts that genesis() creates; the first becomes the operator.
constexpr unsigned kAccounts = 5;
constexpr unsigned kAddressBits = 160;
// Private keys below 2^250 lie below the subgroup order l (about 2^250.6).
constexpr unsigned kKeyBits = 250;
constexpr Amount kGenesisBalance = Amount{1000000000000} * 1000000000000;  // 10^24
constexpr Amount kDepositAmount = Amount{10000000000} * 1000000000000;     // 10^22
constexpr Amount kFee = 1000000000000000;                                  // 10^15

// kCycle lists the kinds in the order block() visits them.
enum class Kind { Deposit, TransferSameFeeToken, Withdraw, TransferOtherFeeToken, PubkeyUpdate };
constexpr std::array<Kind, 5> kCycle{Kind::Deposit, Kind::TransferSameFeeToken, Kind::Withdraw,
                                     Kind::TransferOtherFeeToken, Kind::PubkeyUpdate};

class Generator {
  public:
    explicit Generator(uint64_t seed) : random_(seed), params_(pelm::makeJubjubParams()) {}

    // genesis() must run before the builder is made, since the builder receives the state, the
    // first account as operator and the timestamp. A quarter of the slots, rounded down, is left
    // for no-ops: 10 slots give 8 transactions and 2 no-ops, while 1 slot gives 1 transaction.
    BuiltBlock block(unsigned num_slots) {
        genesis();
        // The timestamp lies below 2^31, so valid_until() adds at most about 10^6 to it without
        // leaving 32 bits.
        timestamp_ = static_cast<uint32_t>(random_.below(uint64_t{1} << 31));
        BlockBuilder builder(state_, accounts_.front(), timestamp_);
        const unsigned transactions = num_slots - num_slots / 4;
        const uint64_t start = random_.below(kCycle.size());
        for (unsigned i = 0; i < transactions; ++i) {
            // The cycle starts at a random kind and wraps: with start 3, i = 0 is
            // TransferOtherFeeToken and i = 2 is (3 + 2) % 5 = 0, a Deposit.
            switch (kCycle[(start + i) % kCycle.size()]) {
                case Kind::Deposit:
                    deposit(builder);
                    break;
                case Kind::TransferSameFeeToken:
                    transfer(builder, true);
                    break;
                case Kind::Withdraw:
                    withdraw(builder);
                    break;
                case Kind::TransferOtherFeeToken:
                    transfer(builder, false);
                    break;
                case Kind::PubkeyUpdate:
                    pubkey_update(builder);
                    break;
            }
        }
        // Adds no-ops until the builder holds num_slots slots.
        while (builder.size() < num_slots) {
            builder.noop();
        }
        return builder.finish();
    }

  private:
    // Token 0 plus two distinct draws from 1 to 65535, so all three tokens are distinct and
    // other_token() always terminates.
    void genesis() {
        tokens_ = {0};
        while (tokens_.size() < 3) {
            const auto token = static_cast<uint16_t>(1 + random_.below(UINT16_MAX));
            if (std::find(tokens_.begin(), tokens_.end(), token) == tokens_.end()) {
                tokens_.push_back(token);
            }
        }
        // The balances are set before update_account so that the account leaf commits to the
        // balance tree's filled root, since update_account reads the current balances root.
        while (accounts_.size() < kAccounts) {
            const uint32_t id = new_account_id();
            const EdDSASigner signer(params_, random_.bits(kKeyBits));
            for (const uint16_t token : tokens_) {
                state_.update_balance(id, token, to_field(random_.below_amount(kGenesisBalance)));
            }
            state_.update_account(id,
                                  {random_.field(kAddressBits), signer.public_key().x, signer.public_key().y,
                                   FieldT(static_cast<long>(random_.below(1000)))});
            accounts_.push_back(id);
            // Keeps each account's signer so its transactions can be signed; pubkey_update
            // replaces it.
            signers_.emplace(id, signer);
        }
    }

    // An id no account has used yet.
    uint32_t new_account_id() {
        // Draws ids from 1 to 2^32 − 1, so 0 never comes out, and retries while the state shows a
        // nonzero address for the id or it is already a genesis account.
        for (;;) {
            const auto id = static_cast<uint32_t>(1 + random_.below(UINT32_MAX));
            if (state_.account(id).address.is_zero() &&
                std::find(accounts_.begin(), accounts_.end(), id) == accounts_.end()) {
                return id;
            }
        }
    }

    uint32_t genesis_account() { return accounts_[random_.below(accounts_.size())]; }
    uint16_t token() { return tokens_[random_.below(tokens_.size())]; }
    // Retries until the draw differs from `token`.
    uint16_t other_token(uint16_t token) {
        for (;;) {
            const uint16_t other = this->token();
            if (other != token) {
                return other;
            }
        }
    }
    // Reads the field balance back as an Amount through to_amount with a width of 96 bits.
    Amount balance(uint32_t account, uint16_t token) const {
        return to_amount(state_.balance(account, token), 96, "balance");
    }
    // Up to a quarter of the balance, so that an amount of up to half of it in the same token fits too.
    FieldT fee(uint32_t account, uint16_t token) {
        // The bound plus one keeps below_amount's modulus nonzero for an empty balance. For a
        // balance of 100 the cap is min(25, 10^15) = 25, so the fee lies in [0, 25].
        return to_field(random_.below_amount(std::min(balance(account, token) / 4, kFee) + 1));
    }
    // Always at least one second after the block timestamp and at most 10^6 after it.
    FieldT valid_until() { return FieldT(static_cast<long>(timestamp_ + 1 + random_.below(1000000))); }
    // Leaves max_fee at the fee or up to 999 above it, so the fee never exceeds max_fee.
    FieldT max_fee(const FieldT& fee) { return fee + FieldT(static_cast<long>(random_.below(1000))); }

    // One deposit in four goes to a fresh id with a random owner address; the rest go to a genesis
    // account under its current address.
    void deposit(BlockBuilder& builder) {
        pelm::Deposit deposit;
        uint32_t account = genesis_account();
        if (random_.one_in(4)) {
            account = new_account_id();
            deposit.to_address = random_.field(kAddressBits);
        } else {
            deposit.to_address = state_.account(account).address;
        }
        deposit.account_id = FieldT(static_cast<long>(account));
        deposit.token_id = FieldT(static_cast<long>(token()));
        deposit.amount = to_field(random_.below_amount(kDepositAmount));
        builder.deposit(deposit);
    }

    void transfer(BlockBuilder& builder, bool same_fee_token) {
        pelm::Transfer transfer;
        // The sender and recipient are drawn separately, so a transfer may go to the sender
        // itself.
        const uint32_t from = genesis_account();
        uint32_t to = genesis_account();
        if (random_.one_in(4)) {
            to = new_account_id();
            transfer.to_address = random_.field(kAddressBits);
        } else {
            transfer.to_address = state_.account(to).address;
        }
        const uint16_t token = this->token();
        const uint16_t fee_token = same_fee_token ? token : other_token(token);
        transfer.account_id = FieldT(static_cast<long>(from));
        transfer.to_account_id = FieldT(static_cast<long>(to));
        transfer.token_id = FieldT(static_cast<long>(token));
        // Up to half of the sender's balance, so with a fee of at most a quarter in the same token
        // both still fit.
        transfer.amount = to_field(random_.below_amount(balance(from, token) / 2 + 1));
        transfer.fee_token_id = FieldT(static_cast<long>(fee_token));
        transfer.fee = fee(from, fee_token);
        transfer.max_fee = max_fee(transfer.fee);
        transfer.valid_until = valid_until();
        transfer.put_address_in_da = random_.one_in(2) ? FieldT::one() : FieldT::zero();
        transfer.cond_type = random_.one_in(5) ? FieldT::one() : FieldT::zero();
        builder.transfer(transfer, &signers_.at(from));
    }

    void withdraw(BlockBuilder& builder) {
        pelm::Withdrawal withdrawal;
        const uint32_t from = genesis_account();
        const uint16_t token = this->token();
        // Draws 0 to 5: 0 gives conditional type 1, 1 gives type 2, and the other four give type
        // 0.
        const uint64_t kind = random_.below(6);
        const long cond = kind == 0 ? 1 : kind == 1 ? 2 : 0;
        // The whole balance leaves nothing to pay a fee from in the same token.
        const uint16_t fee_token = cond == 1 ? other_token(token) : this->token();
        withdrawal.account_id = FieldT(static_cast<long>(from));
        withdrawal.token_id = FieldT(static_cast<long>(token));
        // Type 1 withdraws the exact field balance and type 2 nothing; only type 0 draws an
        // amount, up to half the balance.
        withdrawal.amount = cond == 1   ? state_.balance(from, token)
                            : cond == 2 ? FieldT::zero()
                                        : to_field(random_.below_amount(balance(from, token) / 2 + 1));
        withdrawal.fee_token_id = FieldT(static_cast<long>(fee_token));
        withdrawal.fee = fee(from, fee_token);
        withdrawal.max_fee = max_fee(withdrawal.fee);
        withdrawal.onchain_data_hash = random_.field(kAddressBits);
        withdrawal.valid_until = valid_until();
        withdrawal.cond_type = FieldT(cond);
        builder.withdraw(withdrawal, &signers_.at(from));
    }

    void pubkey_update(BlockBuilder& builder) {
        pelm::PubkeyUpdate update;
        const uint32_t from = genesis_account();
        // The new key is drawn before the update is built; the current signer still signs the
        // update itself.
        const EdDSASigner next(params_, random_.bits(kKeyBits));
        const uint16_t fee_token = token();
        update.address = state_.account(from).address;
        update.account_id = FieldT(static_cast<long>(from));
        update.public_key_x = next.public_key().x;
        update.public_key_y = next.public_key().y;
        update.fee_token_id = FieldT(static_cast<long>(fee_token));
        update.fee = fee(from, fee_token);
        update.max_fee = max_fee(update.fee);
        update.valid_until = valid_until();
        update.cond_type = random_.one_in(5) ? FieldT::one() : FieldT::zero();
        builder.pubkey_update(update, &signers_.at(from));
        // Replaced only after the builder call, so the old key signs this update and the new key
        // signs the account's later transactions.
        signers_.insert_or_assign(from, next);
    }

    // Declared before params_ and the state, so the engine exists before any member that follows
    // it is built.
    Random random_;
    const ethsnarks::jubjub::Params params_;
    RollupState state_;
    std::vector<uint16_t> tokens_;
    std::vector<uint32_t> accounts_;
    std::map<uint32_t, EdDSASigner> signers_;
    uint32_t timestamp_ = 0;
};

}  // namespace

// A fresh Generator per call keeps the draws tied to the seed alone.
BuiltBlock random_block(unsigned num_slots, uint64_t seed) {
    if (num_slots == 0) {
        throw std::invalid_argument("a block has at least one slot");
    }
    return Generator(seed).block(num_slots);
}

}  // namespace rollup_model
