/*
 * Instantiates both leaf-update widths once, matching the header's extern declarations.
 */
#include "circuit/gadgets/account/update_leaf_gadget.hpp"

namespace pelm {

template class UpdateLeafGadget<BalanceLeafHashT, 8>;
template class UpdateLeafGadget<AccountLeafHashT, 16>;

}  // namespace pelm
