#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuits/pubkey_update_circuit.hpp"
#include "circuit/utils/witness_defaults.hpp"
#include "circuit/utils/witness_reader.hpp"
#include "tests/transaction_circuits/case_slot.hpp"
#include "tests/transaction_circuits/withdraw_pubkey_update_cases.hpp"

namespace transaction_circuits_test {
namespace {

using withdraw_pubkey_update_cases::kPubkeyUpdates;
using UpdateCase = withdraw_pubkey_update_cases::Case<withdraw_pubkey_update_cases::PubkeyUpdate>;

// The sizes fix the proving key of every block.
constexpr size_t kPubkeyUpdateVariables = 4423;
constexpr size_t kPubkeyUpdateConstraints = 4637;

pelm::PubkeyUpdate record(const withdraw_pubkey_update_cases::PubkeyUpdate& u) {
    pelm::PubkeyUpdate out;
    out.address = F(u.address);
    out.account_id = F(u.account_id);
    out.public_key_x = F(u.public_key_x);
    out.public_key_y = F(u.public_key_y);
    out.fee_token_id = F(u.fee_token_id);
    out.fee = F(u.fee);
    out.valid_until = F(u.valid_until);
    out.cond_type = F(u.cond_type);
    out.max_fee = F(u.max_fee);
    return out;
}

using UpdateSlot = CaseSlot<pelm::PubkeyUpdateCircuit>;
using Change = std::function<void(pelm::PubkeyUpdate&, UpdateSlot&)>;

TEST(PubkeyUpdateCircuit, SizesAndAllocationOrder) {
    UpdateSlot slot;
    EXPECT_EQ(slot.variables, kPubkeyUpdateVariables);
    EXPECT_EQ(slot.constraints, kPubkeyUpdateConstraints);
    const pelm::PubkeyUpdateCircuit& c = slot.circuit;
    // Offsets from the circuit's first variable, summed from the members' sizes in member order. The
    // sender's nonce is bits over the leaf's variable: no packed variable of its own.
    const std::vector<std::pair<VariableT, uint32_t>> layout{
        {c.address.packed, 0},
        {c.accountID.packed, 161},
        {c.validUntil.packed, 194},
        {c.nonce.bits[0], 227},
        {c.publicKeyX, 259},
        {c.publicKeyY, 260},
        {c.feeTokenID.packed, 261},
        {c.fee.packed, 278},
        {c.maxFee.packed, 375},
        {c.condType.packed, 472},
        {VariableT(c.hash.first_var), 481},
        {c.ownerValid.addressEqualsOwner.result(), 788},
        {c.requireValidUntil.leq.lt(), 794},
        {c.requireValidFee.leq.lt(), 834},
        {c.isConditional.result(), 938},
        {c.needsSignature.result(), 940},
        {c.compressPublicKey.ySquared, 941},
        {c.fFee.f[0], 3815},
        {c.requireAccuracyFee.valueRange.bits[0], 3857},
        {c.feePayment.subFrom.result(), 4195},
        {c.nonceAfter.result(), 4389},
        {c.numConditionalTransactionsAfter.result(), 4422},
    };
    for (const auto& [variable, offset] : layout) {
        EXPECT_EQ(variable.index, slot.firstVariable + offset) << "offset " << offset;
    }
    EXPECT_EQ(c.nonce.packed.index, slot.state.fromState.account.state.nonce.index);
    EXPECT_EQ(c.getPublicData().size(), 520u);
}

TEST(PubkeyUpdateCircuit, ProvesWhatTheIndependentModelComputes) {
    UpdateSlot slot;
    for (const UpdateCase& c : kPubkeyUpdates) {
        SCOPED_TRACE(c.name);
        slot.prove(c.slot, record(c.record));
        EXPECT_EQ(slot.failing(), std::vector<size_t>{});
        slot.expectOutputs(c.expected);
        EXPECT_EQ(slot.number(pelm::FROM_ACCOUNT_ADDRESS), c.record.account_id);
        EXPECT_EQ(slot.scalar(pelm::FROM_OWNER_AFTER), c.record.address);
        EXPECT_EQ(slot.scalar(pelm::FROM_PUBKEY_X_AFTER), c.record.public_key_x);
        EXPECT_EQ(slot.scalar(pelm::FROM_PUBKEY_Y_AFTER), c.record.public_key_y);
        // The main leaf proven unchanged and both fee leaves are those of the fee token.
        EXPECT_EQ(slot.number(pelm::FROM_TOKEN_ADDRESS), c.record.fee_token_id);
        EXPECT_EQ(slot.number(pelm::FEE_TOKEN_ADDRESS), c.record.fee_token_id);
    }
}

// Broken rules that fit the fields' widths: the witness completes and a constraint fails.
TEST(PubkeyUpdateCircuit, BrokenRulesLeaveItUnsatisfied) {
    const UpdateCase& base = kPubkeyUpdates[0];
    struct Broken {
        const char* name;
        Change change;
    };
    const Broken cases[] = {
        {"an owner that is neither 0 nor the address",
         [](pelm::PubkeyUpdate& u, UpdateSlot&) { u.address = u.address + FieldT::one(); }},
        {"valid_until equal to the timestamp",
         [](pelm::PubkeyUpdate& u, UpdateSlot&) { u.valid_until = F("999"); }},
        {"fee above max_fee", [](pelm::PubkeyUpdate& u, UpdateSlot&) { u.max_fee = F("776"); }},
        {"an x that does not belong to y",
         [](pelm::PubkeyUpdate& u, UpdateSlot&) { u.public_key_x = u.public_key_x + FieldT::one(); }},
        {"x = 0 beside the y of a point",
         [](pelm::PubkeyUpdate& u, UpdateSlot&) { u.public_key_x = FieldT::zero(); }},
    };
    UpdateSlot slot;
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.name);
        slot.prove(base.slot, record(base.record), broken.change);
        EXPECT_NE(slot.failing(), std::vector<size_t>{});
    }
    // The other root of the same y is the same point negated: a key as good as the first.
    slot.prove(base.slot, record(base.record),
               [](pelm::PubkeyUpdate& u, UpdateSlot&) { u.public_key_x = -u.public_key_x; });
    EXPECT_EQ(slot.failing(), std::vector<size_t>{});
    EXPECT_EQ(slot.publicDataHex().substr(58, 1), "2") << "the key's first digit loses its sign bit";
}

// Values that cannot be written into their bits, and a key of no curve point, fail the job with a text
// naming the cause; the circuit then proves the next witness as before.
TEST(PubkeyUpdateCircuit, ValuesBeyondTheirWidthsFailTheJob) {
    const UpdateCase& base = kPubkeyUpdates[0];
    struct Failure {
        Change change;
        std::string message;
    };
    const Failure cases[] = {
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.address = pow2(160); },
         "public-key update address: value does not fit in 160 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.account_id = pow2(32); },
         "public-key update account_id: value does not fit in 32 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.valid_until = pow2(32); },
         "public-key update valid_until: value does not fit in 32 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.fee_token_id = pow2(16); },
         "public-key update fee_token_id: value does not fit in 16 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.fee = pow2(96); },
         "public-key update fee: value does not fit in 96 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.max_fee = -FieldT::one(); },
         "public-key update max_fee: value does not fit in 96 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) { u.cond_type = FieldT(256); },
         "public-key update cond_type: value does not fit in 8 bits"},
        {[](pelm::PubkeyUpdate&, UpdateSlot& s) {
             s.pb.val(s.state.fromState.account.state.nonce) = pow2(32);
         },
         "public-key update sender nonce: value does not fit in 32 bits"},
        {[](pelm::PubkeyUpdate& u, UpdateSlot&) {
             u.public_key_x = FieldT::zero();
             u.public_key_y = F(signature_cases::kYWithoutPoint);
         },
         "public key: no curve point has the y coordinate of the key"},
        // A fee above the fee balance, an operator balance beyond 96 bits and a nonce that would pass
        // 2^32 - 1 fail in the range checks of the arithmetic.
        {[](pelm::PubkeyUpdate&, UpdateSlot& s) {
             s.pb.val(s.state.fromState.feeBalance.state.balance) = F("776");
         },
         "SubGadget"},
        {[](pelm::PubkeyUpdate&, UpdateSlot& s) {
             s.pb.val(s.state.operatorState.balance.state.balance) = pow2(96) - FieldT(777);
         },
         "AddGadget"},
        {[](pelm::PubkeyUpdate&, UpdateSlot& s) {
             s.pb.val(s.state.fromState.account.state.nonce) = pow2(32) - FieldT::one();
         },
         "AddGadget"},
    };
    UpdateSlot slot;
    for (const Failure& failure : cases) {
        SCOPED_TRACE(failure.message);
        expectJobError([&] { slot.prove(base.slot, record(base.record), failure.change); }, failure.message);
    }
    slot.prove(base.slot, record(base.record));
    EXPECT_EQ(slot.failing(), std::vector<size_t>{});
}

// Every slot of another type fills its public-key update circuit from the default payload, whose address
// the block witness reader sets to the sender's owner.
TEST(PubkeyUpdateCircuit, TheDefaultPayloadHoldsInSlotsOfOtherTypes) {
    UpdateSlot slot;
    for (const char* type : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(type);
        withdraw_pubkey_update_cases::Slot values = kPubkeyUpdates[0].slot;
        values.tx_type = type;
        slot.assign(values);
        pelm::PubkeyUpdate u = pelm::dummyPubkeyUpdate.get<pelm::PubkeyUpdate>();
        u.address = F(values.owner);
        slot.circuit.generate_r1cs_witness(u);
        EXPECT_EQ(slot.failing(), std::vector<size_t>{});
        EXPECT_EQ(slot.scalar(pelm::FROM_FEE_BALANCE_AFTER), values.fee_balance);
        EXPECT_EQ(slot.scalar(pelm::OPERATOR_BALANCE_AFTER), values.operator_balance);
    }
}

}  // namespace
}  // namespace transaction_circuits_test
