#ifndef CIRCUIT_GADGETS_ACCOUNT_ACCOUNT_GADGET_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_ACCOUNT_GADGET_HPP_

#include <string>

#include "circuit/gadgets/account/account_state.hpp"
#include "circuit/utils/block_witness.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// One account leaf as fresh variables, filled from a block witness record. Allocates the five variables
/// of `state` in leaf order; adds no constraint. A copyable value: copies name the same variables.
class AccountGadget : public GadgetT {
  public:
    const AccountState state;

    AccountGadget(ProtoboardT& pb, const std::string& annotation_prefix);

    /// owner := the leaf's address, then public key x and y, nonce and balances root.
    void generate_r1cs_witness(const AccountLeaf& leaf);
};

/// Writes to standard output, for the five variables in order, "- owner: ", "- publicKeyX: ",
/// "- publicKeyY: ", "- nonce: ", "- balancesRoot: " and the variable's value in decimal, one line each,
/// then flushes. A diagnostic of failed witness checks.
void print_account(const ProtoboardT& pb, const AccountState& state);

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_ACCOUNT_ACCOUNT_GADGET_HPP_
