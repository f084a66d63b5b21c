#ifndef ETHSNARKS_JUBJUB_CONDITIONAL_POINT_HPP_
#define ETHSNARKS_JUBJUB_CONDITIONAL_POINT_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// The point (x, y) when `bit` is 1 and the identity (0, 1) when it is 0: out_x = x·bit and
/// out_y = y·bit + 1 − bit. Allocates out_x, then out_y; adds 2 constraints. `bit` is not constrained to
/// be 0 or 1: the caller does that (or, as the scalar multiplications do, relies on a bit decomposition).
class ConditionalPoint : public libsnark::gadget<FieldT> {
  public:
    const VariableT x;
    const VariableT y;
    VariableT out_x;
    VariableT out_y;
    const VariableT bit;

    ConditionalPoint(ProtoboardT& pb, VariableT x, VariableT y, VariableT bit,
                     const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// out_x := bit·x; out_y := 1 when bit is 0, else y. A bit value other than 0 or 1 completes and
    /// leaves the second constraint unsatisfied (unless y = 1).
    void generate_r1cs_witness();

    const VariableT& result_x() const { return out_x; }
    const VariableT& result_y() const { return out_y; }
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_CONDITIONAL_POINT_HPP_
