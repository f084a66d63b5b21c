#ifndef CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_SELECTOR_4_HPP_
#define CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_SELECTOR_4_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/and_gadget.hpp"
#include "circuit/gadgets/math/or_gadget.hpp"
#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// One level of a quaternary Merkle path: places the level's node `input` at position
/// p = bit0 + 2 · bit1 among the four children of its parent and its three siblings, in ascending order,
/// at the other three positions.
///
/// Allocates eight variables: the or of the two bits, their and, then the results of six ternaries
/// (child 0, an intermediate, child 1, an intermediate, child 2, child 3). The bits are not constrained to
/// be bits here; with a non-boolean bit the constraints still hold but select nothing, so callers pass
/// bits constrained elsewhere. A copyable value: copies name the same variables and allocate nothing.
class merkle_path_selector_4 : public GadgetT {
  public:
    OrGadget bitOr;
    AndGadget bitAnd;
    /// In construction order; children 0 to 3 are the results of entries 0, 2, 4 and 5.
    std::vector<TernaryGadget> ternaries;

    /// `sideNodes` must hold three siblings, else a "Check Failed" report (std::logic_error) after the or
    /// and and variables are allocated.
    merkle_path_selector_4(ProtoboardT& pb, const VariableT& input, std::vector<VariableT> sideNodes,
                           const VariableT& bit0, const VariableT& bit1,
                           const std::string& annotation_prefix);

    /// The four children in position order.
    VariableArrayT children() const;

    /// Eight constraints: the or's, the and's (bit0 × bit1 = and), then the six ternaries' without a
    /// booleanity check of their selector bits.
    void generate_r1cs_constraints();

    /// From the values of the bits, the node and its siblings.
    void generate_r1cs_witness();
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MERKLE_MERKLE_PATH_SELECTOR_4_HPP_
