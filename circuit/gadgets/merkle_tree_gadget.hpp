#ifndef CIRCUIT_GADGETS_MERKLE_TREE_GADGET_HPP_
#define CIRCUIT_GADGETS_MERKLE_TREE_GADGET_HPP_

// The quaternary Merkle path gadgets of the account and balance trees, each in its own header under
// circuit/gadgets/merkle/.

#include "circuit/gadgets/merkle/merkle_path_authenticator_4.hpp"
#include "circuit/gadgets/merkle/merkle_path_compute_4.hpp"
#include "circuit/gadgets/merkle/merkle_path_selector_4.hpp"

#endif  // CIRCUIT_GADGETS_MERKLE_TREE_GADGET_HPP_
