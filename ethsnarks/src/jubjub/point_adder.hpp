#ifndef ETHSNARKS_JUBJUB_POINT_ADDER_HPP_
#define ETHSNARKS_JUBJUB_POINT_ADDER_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// (x3, y3) = (x1, y1) + (x2, y2) by x3 = (x1·y2 + y1·x2)/(1 + d·t), y3 = (y1·y2 − a·x1·x2)/(1 − d·t) with
/// t = x1·x2·y1·y2. For points on the curve the denominators never vanish, so the same gadget doubles and
/// adds the identity (0, 1). Allocates x1y2, y1x2, y1y2, x1x2, t, x3, y3 in this order; adds 7 constraints.
///
/// Holds `params` by reference (it must outlive the gadget) and the inputs by index, so the gadget may be
/// moved. The inputs are not required to lie on the curve.
class PointAdder : public libsnark::gadget<FieldT> {
  public:
    const Params& params;
    const VariableT x1;
    const VariableT y1;
    const VariableT x2;
    const VariableT y2;
    VariableT x1y2;
    VariableT y1x2;
    VariableT y1y2;
    VariableT x1x2;
    VariableT t;
    VariableT x3;
    VariableT y3;

    PointAdder(ProtoboardT& pb, const Params& params, VariableT x1, VariableT y1, VariableT x2, VariableT y2,
               const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Computes every owned value from the inputs' values. A denominator that is zero (possible only off
    /// the curve) is inverted as zero: the result then violates the last two constraints instead of
    /// ending the process.
    void generate_r1cs_witness();

    const VariableT& result_x() const { return x3; }
    const VariableT& result_y() const { return y3; }
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_POINT_ADDER_HPP_
