#ifndef TESTS_BLOCK_CIRCUIT_FORGED_BLOCK_HPP_
#define TESTS_BLOCK_CIRCUIT_FORGED_BLOCK_HPP_

#include <cstdint>

#include <nlohmann/json.hpp>

#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "tools/rollup_model/block_builder.hpp"
#include "tools/rollup_model/rollup_state.hpp"
#include "tools/rollup_model/witness_json.hpp"

namespace block_circuit_test {

// A one-slot block whose transfer moves the whole balance of an account with the public key (0, 1), the
// identity. Under that key H·A is the identity for every challenge H, so R = B and s = 1 satisfy
// s·B = R + H·A: a signature anyone can make. The block is built as a conditional transfer (cond_type 1),
// which needs no signature; `forged` makes it an ordinary one carrying that signature. The curve set-up
// must have run.
inline nlohmann::json identityKeyTransfer(bool forged) {
    using ethsnarks::FieldT;
    constexpr uint32_t kVictim = 2;
    constexpr uint32_t kThief = 3;
    constexpr uint32_t kOperator = 4;
    constexpr long kTimestamp = 1000;
    constexpr long kBalance = 1000000;

    rollup_model::RollupState state;
    state.update_balance(kVictim, 0, FieldT(kBalance));
    state.update_account(kVictim, {FieldT(0xA11CE), FieldT::zero(), FieldT::one(), FieldT(5)});
    state.update_account(kOperator, {FieldT(0x0FE2), FieldT::zero(), FieldT::zero(), FieldT::zero()});
    rollup_model::BlockBuilder builder(state, kOperator, kTimestamp);
    pelm::Transfer transfer;
    transfer.account_id = FieldT(kVictim);
    transfer.to_account_id = FieldT(kThief);
    transfer.to_address = FieldT(0x7E1F);
    transfer.token_id = FieldT::zero();
    transfer.amount = FieldT(kBalance);
    transfer.fee_token_id = FieldT::zero();
    transfer.fee = FieldT::zero();
    transfer.max_fee = FieldT::zero();
    transfer.valid_until = FieldT(kTimestamp + 1);
    transfer.put_address_in_da = FieldT::zero();
    transfer.cond_type = FieldT::one();
    builder.transfer(transfer, nullptr);
    nlohmann::json block = builder.finish().witness;
    if (forged) {
        const ethsnarks::jubjub::Params params = pelm::makeJubjubParams();
        pelm::Signature signature;
        signature.Rx = params.base_x;
        signature.Ry = params.base_y;
        signature.s = FieldT::one();
        nlohmann::json& slot = block["tx_witness"][0];
        slot["tx"]["cond_type"] = 0;
        slot["witness"]["signature_from"] = rollup_model::signature_json(signature);
    }
    return block;
}

}  // namespace block_circuit_test

#endif  // TESTS_BLOCK_CIRCUIT_FORGED_BLOCK_HPP_
