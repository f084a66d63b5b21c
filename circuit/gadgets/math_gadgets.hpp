#ifndef CIRCUIT_GADGETS_MATH_GADGETS_HPP_
#define CIRCUIT_GADGETS_MATH_GADGETS_HPP_

// The circuit constants, the logic gadgets, the arithmetic and comparison gadgets and the one-hot
// select gadgets of the rollup circuits, each in its own header under circuit/gadgets/math/.

#include "circuit/gadgets/math/accuracy.hpp"
#include "circuit/gadgets/math/add_gadget.hpp"
#include "circuit/gadgets/math/and_gadget.hpp"
#include "circuit/gadgets/math/array_select_gadget.hpp"
#include "circuit/gadgets/math/array_ternary_gadget.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/dual_variable_gadget.hpp"
#include "circuit/gadgets/math/dynamic_variable_gadget.hpp"
#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/math/if_then_require_gadget.hpp"
#include "circuit/gadgets/math/if_then_require_not_equal_gadget.hpp"
#include "circuit/gadgets/math/int2_index_array_expander_gadget.hpp"
#include "circuit/gadgets/math/leq_gadget.hpp"
#include "circuit/gadgets/math/lt_field_gadget.hpp"
#include "circuit/gadgets/math/not_gadget.hpp"
#include "circuit/gadgets/math/or_gadget.hpp"
#include "circuit/gadgets/math/owner_valid_gadget.hpp"
#include "circuit/gadgets/math/require_accuracy_gadget.hpp"
#include "circuit/gadgets/math/require_canonical_gadget.hpp"
#include "circuit/gadgets/math/require_equal_gadget.hpp"
#include "circuit/gadgets/math/require_leq_gadget.hpp"
#include "circuit/gadgets/math/require_lt_gadget.hpp"
#include "circuit/gadgets/math/require_not_zero_gadget.hpp"
#include "circuit/gadgets/math/select_gadget.hpp"
#include "circuit/gadgets/math/sub_gadget.hpp"
#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/gadgets/math/transfer_gadget.hpp"
#include "circuit/gadgets/math/unsafe_add_gadget.hpp"
#include "circuit/gadgets/math/unsafe_sub_gadget.hpp"

#endif  // CIRCUIT_GADGETS_MATH_GADGETS_HPP_
