#ifndef CIRCUIT_GADGETS_ACCOUNT_GADGET_HPP_
#define CIRCUIT_GADGETS_ACCOUNT_GADGET_HPP_

// The account and balance leaves of the rollup state and the gadgets that prove one leaf change, each in
// its own header under circuit/gadgets/account/.

#include "circuit/gadgets/account/account_gadget.hpp"
#include "circuit/gadgets/account/account_state.hpp"
#include "circuit/gadgets/account/balance_gadget.hpp"
#include "circuit/gadgets/account/update_account_gadget.hpp"
#include "circuit/gadgets/account/update_balance_gadget.hpp"
#include "circuit/gadgets/account/update_leaf_gadget.hpp"

#endif  // CIRCUIT_GADGETS_ACCOUNT_GADGET_HPP_
