#ifndef TOOLS_ROLLUP_MODEL_NATIVE_POSEIDON_HPP_
#define TOOLS_ROLLUP_MODEL_NATIVE_POSEIDON_HPP_

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"

namespace rollup_model {

using ethsnarks::FieldT;

/// The Poseidon instance types of the rollup circuits.
using PoseidonNode = ethsnarks::Poseidon_gadget_T<5, 1, 6, 52, 4, 1, true>;         // Merkle node, 4 children
using PoseidonBalanceLeaf = ethsnarks::Poseidon_gadget_T<5, 1, 6, 52, 1, 1, true>;  // balance leaf
using PoseidonWidth6 = ethsnarks::Poseidon_gadget_T<6, 1, 6, 52, 5, 1, true>;       // account leaf, challenge
using PoseidonWidth8 = ethsnarks::Poseidon_gadget_T<8, 1, 6, 53, 7, 1, true>;  // public-key update message
using PoseidonWidth9 = ethsnarks::Poseidon_gadget_T<9, 1, 6, 53, 8, 1, true>;  // transfer, withdrawal message

/// The hash that an instance of `Gadget` computes in a circuit for these input values, computed by the
/// gadget itself on a scratch protoboard of the calling thread, so that the model and the circuit cannot
/// disagree. Throws std::invalid_argument when the input count is not the gadget's. Any number of threads
/// may call it at once; the curve set-up must have run.
template <typename Gadget>
FieldT poseidon(const std::vector<FieldT>& inputs) {
    struct Scratch {
        ethsnarks::ProtoboardT pb;
        ethsnarks::VariableArrayT vars;
        std::unique_ptr<Gadget> gadget;
    };
    thread_local std::unique_ptr<Scratch> scratch;
    if (!scratch) {
        auto fresh = std::make_unique<Scratch>();
        fresh->vars.allocate(fresh->pb, Gadget::num_inputs);
        fresh->gadget = std::make_unique<Gadget>(fresh->pb, fresh->vars, "model");
        scratch = std::move(fresh);
    }
    if (inputs.size() != scratch->vars.size()) {
        throw std::invalid_argument("poseidon: expected " + std::to_string(scratch->vars.size()) +
                                    " inputs, got " + std::to_string(inputs.size()));
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        scratch->pb.val(scratch->vars[i]) = inputs[i];
    }
    scratch->gadget->generate_r1cs_witness();
    return scratch->pb.val(scratch->gadget->result());
}

}  // namespace rollup_model

#endif  // TOOLS_ROLLUP_MODEL_NATIVE_POSEIDON_HPP_
