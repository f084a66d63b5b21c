#ifndef ETHSNARKS_JUBJUB_SCALAR_MULT_HPP_
#define ETHSNARKS_JUBJUB_SCALAR_MULT_HPP_

#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/conditional_point.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/point_adder.hpp"
#include "ethsnarks/src/jubjub/point_doubler.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// k·P for a point P = (x, y) held in variables and a scalar k given as n bit variables, least significant
/// first: n − 1 doublers give 2^i·P, n conditionals keep 2^i·P or the identity by bit i, and n − 1 adders
/// sum the conditionals. 15·n − 13 variables and as many constraints (3797 for n = 254).
///
/// Variables in the order: conditional 0, then for each i ≥ 1 doubler i − 1, conditional i, adder i − 1.
/// Constraints: all doublers, then all conditionals, then all adders. Neither the bits nor the point are
/// checked. Holds `params` by reference through its parts; movable.
class ScalarMult : public libsnark::gadget<FieldT> {
  public:
    std::vector<PointDoubler> doublers;
    std::vector<ConditionalPoint> conditionals;
    std::vector<PointAdder> adders;

    /// Requires at least two bits (process-ending check "in_scalar.size() > 1": circuit code chooses the
    /// width).
    ScalarMult(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
               const VariableArrayT& in_scalar, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Computes every owned value from the point's and the bits' values. Off-curve points and bits other
    /// than 0 or 1 complete and leave constraints unsatisfied.
    void generate_r1cs_witness();

    const VariableT& result_x() const { return adders.back().result_x(); }
    const VariableT& result_y() const { return adders.back().result_y(); }
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_SCALAR_MULT_HPP_
