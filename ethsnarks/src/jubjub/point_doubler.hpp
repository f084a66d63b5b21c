#ifndef ETHSNARKS_JUBJUB_POINT_DOUBLER_HPP_
#define ETHSNARKS_JUBJUB_POINT_DOUBLER_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// (x3, y3) = 2·(x, y) by x3 = 2·x·y/(1 + d·x²·y²), y3 = (a·x² − y²)/(d·x²·y² − 1). Allocates xx, yy,
/// dxxyy, two_xy, x3, y3 in this order; adds 6 constraints. Both denominators are non-zero for any input
/// values, since ±1/d is not a square.
///
/// Holds `params` by reference (it must outlive the gadget) and the input by index; movable.
class PointDoubler : public libsnark::gadget<FieldT> {
  public:
    const Params& params;
    const VariableT x;
    const VariableT y;
    VariableT xx;
    VariableT yy;
    VariableT dxxyy;
    VariableT two_xy;
    VariableT x3;
    VariableT y3;

    PointDoubler(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                 const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Computes every owned value from the input's values; a zero denominator, which a non-square d rules
    /// out, would be inverted as zero and leave the constraint unsatisfied.
    void generate_r1cs_witness();

    const VariableT& result_x() const { return x3; }
    const VariableT& result_y() const { return y3; }
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_POINT_DOUBLER_HPP_
