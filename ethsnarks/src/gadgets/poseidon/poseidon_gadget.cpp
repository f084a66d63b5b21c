#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"

namespace ethsnarks {

// The five instance types of the rollup circuits, compiled once here rather than in every user.
template class Poseidon_gadget_T<5, 1, 6, 52, 1, 1, true>;
template class Poseidon_gadget_T<5, 1, 6, 52, 4, 1, true>;
template class Poseidon_gadget_T<6, 1, 6, 52, 5, 1, true>;
template class Poseidon_gadget_T<8, 1, 6, 53, 7, 1, true>;
template class Poseidon_gadget_T<9, 1, 6, 53, 8, 1, true>;

}  // namespace ethsnarks
