/*
 * Allocates an account leaf's five variables in leaf order, without constraints, and copies a
 * witness leaf's values into them. print_account dumps those values in decimal when a witness
 * check fails.
 */
#include "circuit/gadgets/account/account_gadget.hpp"

#include <iostream>

#include "circuit/utils/field_report.hpp"
#include "ethsnarks/src/utils.hpp"

namespace pelm {

namespace {

// This allocation order fixes the variables' indices, and it matches the leaf-hash order of
// hashInputs.
AccountState allocateAccount(ProtoboardT& pb) {
    AccountState state;
    state.owner = ethsnarks::make_variable(pb, "");
    state.publicKeyX = ethsnarks::make_variable(pb, "");
    state.publicKeyY = ethsnarks::make_variable(pb, "");
    state.nonce = ethsnarks::make_variable(pb, "");
    state.balancesRoot = ethsnarks::make_variable(pb, "");
    return state;
}

}  // namespace

AccountGadget::AccountGadget(ProtoboardT& pb, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), state(allocateAccount(pb)) {}

void AccountGadget::generate_r1cs_witness(const AccountLeaf& leaf) {
    // Plain copies with no range check; only constraints built elsewhere restrict these values.
    pb.val(state.owner) = leaf.address;
    pb.val(state.publicKeyX) = leaf.public_key_x;
    pb.val(state.publicKeyY) = leaf.public_key_y;
    pb.val(state.nonce) = leaf.nonce;
    pb.val(state.balancesRoot) = leaf.balance_root;
}

void print_account(const ProtoboardT& pb, const AccountState& state) {
    std::cout << "- owner: " << decimalText(pb.val(state.owner)) << "\n"
              << "- publicKeyX: " << decimalText(pb.val(state.publicKeyX)) << "\n"
              << "- publicKeyY: " << decimalText(pb.val(state.publicKeyY)) << "\n"
              << "- nonce: " << decimalText(pb.val(state.nonce)) << "\n"
              << "- balancesRoot: " << decimalText(pb.val(state.balancesRoot)) << std::endl;
}

}  // namespace pelm
