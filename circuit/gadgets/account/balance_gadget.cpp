/*
 * Allocates one unconstrained balance variable and copies a witness leaf's balance into it.
 */
#include "circuit/gadgets/account/balance_gadget.hpp"

#include "ethsnarks/src/utils.hpp"

namespace pelm {

BalanceGadget::BalanceGadget(ProtoboardT& pb, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), state{ethsnarks::make_variable(pb, "")} {}

void BalanceGadget::generate_r1cs_witness(const BalanceLeaf& leaf) {
    pb.val(state.balance) = leaf.balance;
}

}  // namespace pelm
