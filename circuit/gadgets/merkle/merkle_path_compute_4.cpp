#include "circuit/gadgets/merkle/merkle_path_compute_4.hpp"

#include "circuit/gadgets/merkle/merkle_path_authenticator_4.hpp"

namespace pelm {

// The trees of the rollup hash their inner nodes with one hasher type only; build its path gadgets once.
template class merkle_path_compute_4<MerkleNodeHashT>;
template class merkle_path_authenticator_4<MerkleNodeHashT>;

}  // namespace pelm
